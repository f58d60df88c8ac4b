// The conversion loop against small tables whose every entry the test chose.
#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"

namespace veltrane {
namespace {

// Converts short byte strings in both directions through a handful of table entries and compares
// the resulting bytes. The fixture writes those entries to table files in a temporary folder and
// loads them from there; each edge case then goes through run(), which converts in place and
// returns bytes lying after an early terminator as well. Texts are built with an explicit size
// because some of them contain zero bytes. The last test uses tables that were never loaded.
QByteArray bytes(const char* text, qsizetype size)
{
    return QByteArray(text, size);
}

// Runs a conversion over a buffer that holds the text, its terminator and a guard byte, and
// returns the whole buffer: what lies past an early terminator matters too.
QByteArray run(const CodeTables& tables, bool toGbk, QByteArray text)
{
    // The converter is given only a pointer, so this zero is what ends the text. A lead byte at
    // the very end meets the zero as its second byte and has to stay as it is.
    text.append('\0').append('\x7A');
    if (toGbk) {
        tables.jisToGbk(text.data());
    } else {
        tables.gbkToJis(text.data());
    }
    // Cuts by position, not at the first zero, so the result is as long as the input even when a
    // converted pair put a zero in the middle.
    return text.chopped(2);
}

class ConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no case is tried without
        // its tables.
        ASSERT_TRUE(dir.isValid());
        test::TableFiles files;
        // The entry for 9F89 serves the case where the text falls out of step: after 8892 has
        // become 41 A1, the next 88 stays single and 9F 89 is read as a pair.
        files.main(0x889F, 0xB0A1)
            .main(0x88A0, 0xB0A2)
            .main(0x9F89, 0xB0A3)
            .main(0x8890, 0x0041) // zero first byte
            .main(0x8891, 0x4100) // zero second byte
            .main(0x8892, 0x41A1) // first byte outside the lead set, second inside
            .main(0xF040, 0xAAA1) // overridden by the add-on file
            .main(0xF340, 0xF8A1) // beyond the add-on's rows
            .addon(0xF040, 0xAAA2)
            .main(0x8140, 0xC0C0) // three game codes show as C0C0
            .main(0x9F40, 0xC0C0)
            .main(0xE040, 0xC0C0);
        // The files must be written before the load, which reads them from this folder.
        files.writeTo(dir.path());
        tables.loadCodeTables(dir.path());
    }

    // Declared before the tables and so destroyed after them; the folder is removed with the
    // fixture.
    QTemporaryDir dir;
    CodeTables tables;
};

struct Case
{
    const char* name;
    // True converts from the game's code to GBK, false the other way.
    bool toGbk;
    QByteArray in;
    QByteArray out;
};

TEST_F(ConversionTest, EdgeCases)
{
    // Some letters are written as escapes, such as \x42 for B, because a hex escape takes in every
    // hex digit that follows: "\x9FB" would be one oversized character.
    const Case cases[] = {
        {"single bytes stay, game to GBK", true, bytes("\x01 AZaz~\x7F\x80\xFF", 10),
         bytes("\x01 AZaz~\x7F\x80\xFF", 10)},
        {"single bytes stay, GBK to game", false, bytes("\x01 AZaz~\x7F\x80\xFF", 10),
         bytes("\x01 AZaz~\x7F\x80\xFF", 10)},
        {"pairs between single bytes", true, bytes("A\x88\x9F\x42\x88\xA0", 6),
         bytes("A\xB0\xA1\x42\xB0\xA2", 6)},
        {"half-width katakana swallows the next byte", true, bytes("\xB1\x41", 2), bytes("  ", 2)},
        {"row 0xA0 is in neither file", true, bytes("\xA0\x40", 2), bytes("  ", 2)},
        {"row 0xDF swallows a lead byte", true, bytes("\xDF\x88\x9F", 3), bytes("  \x9F", 3)},
        {"row 0xF7 is in neither file", true, bytes("\xF7\x40", 2), bytes("  ", 2)},
        {"row 0xFE is in neither file", true, bytes("\xFE\xFE", 2), bytes("  ", 2)},
        {"second byte 0x3F has no entry", true, bytes("\x88\x3F", 2), bytes("  ", 2)},
        {"second byte 0x7F has no entry", true, bytes("\x88\x7F", 2), bytes("  ", 2)},
        {"second byte 0xFD has no entry", true, bytes("\x88\xFD", 2), bytes("  ", 2)},
        {"second byte 0x01 has no entry", true, bytes("\x88\x01", 2), bytes("  ", 2)},
        {"rows 0xF0..0xF2 come from the add-on file", true, bytes("\xF0\x40", 2),
         bytes("\xAA\xA2", 2)},
        {"row 0xF3 comes from the main file", true, bytes("\xF3\x40", 2), bytes("\xF8\xA1", 2)},
        {"zero first byte ends the text at the pair", true, bytes("A\x88\x90\x88\x9F", 5),
         bytes("A\x00\x41\x88\x9F", 5)},
        {"zero second byte ends the text after it", true, bytes("A\x88\x91\x88\x9F", 5),
         bytes("A\x41\x00\x88\x9F", 5)},
        {"0x41 0xA1 keeps the next lead byte single", true, bytes("\x88\x92\x88\x9F\x89\x40", 6),
         bytes("\x41\xA1\x88\xB0\xA3\x40", 6)},
        {"dangling last lead byte stays", true, bytes("A\x88", 2), bytes("A\x88", 2)},
        {"dangling lead byte after a pair stays", true, bytes("\x88\x9F\x88", 3),
         bytes("\xB0\xA1\x88", 3)},
        {"empty text", true, QByteArray(), QByteArray()},
        {"display pair back to its game code", false, bytes("\xB0\xA1\x61\xB0\xA3", 5),
         bytes("\x88\x9F\x61\x9F\x89", 5)},
        {"display pair no game code shows as", false, bytes("\xB0\xB0", 2), bytes("  ", 2)},
        {"highest of several game codes wins", false, bytes("\xC0\xC0", 2), bytes("\xE0\x40", 2)},
        {"add-on entry inverts, main entry it replaced does not", false,
         bytes("\xAA\xA2\xAA\xA1", 4), bytes("\xF0\x40  ", 4)},
        {"dangling lead byte stays, GBK to game", false, bytes("\xB0\xA1\xB0", 3),
         bytes("\x88\x9F\xB0", 3)},
    };
    for (const Case& c : cases) {
        // Compared as spaced hex so that zeros and control bytes can be read in a failure message.
        EXPECT_EQ(run(tables, c.toGbk, c.in).toHex(' '), c.out.toHex(' ')) << c.name;
    }
}

TEST_F(ConversionTest, TextAfterTheTerminatorIsNotTouched)
{
    // The second 88 9F has an entry too, so it would turn into B0 A1 if the loop ran past the
    // zero.
    QByteArray buffer("\x88\x9F\0\x88\x9F", 5);
    tables.jisToGbk(buffer.data());
    EXPECT_EQ(buffer.toHex(' '), QByteArray("\xB0\xA1\0\x88\x9F", 5).toHex(' '));
}

TEST_F(ConversionTest, ByteArrayOverloadsConvertACopy)
{
    const QByteArray game("\x88\x9F\x41", 3);
    const QByteArray shown = tables.jisToGbk(game);
    EXPECT_EQ(shown, QByteArray("\xB0\xA1\x41", 3));
    EXPECT_EQ(game, QByteArray("\x88\x9F\x41", 3));
    // The way back restores the text because 889F is the one game code here that shows as B0A1;
    // the single byte 41 passes through both ways.
    EXPECT_EQ(tables.gbkToJis(shown), game);
}

TEST(UnloadedTables, HoldZerosSoTheFirstPairEndsTheText)
{
    const CodeTables tables;
    EXPECT_FALSE(tables.complete());
    EXPECT_EQ(tables.forward(0x889F), 0);
    // The pair turns into two zeros, the first of which ends the text, so the B after them is left
    // alone.
    EXPECT_EQ(run(tables, true, bytes("A\x88\x9F\x42", 4)).toHex(' '),
              bytes("A\0\0B", 4).toHex(' '));
    EXPECT_FALSE(tables.canStore(0xB0A1));
}

} // namespace
} // namespace veltrane
