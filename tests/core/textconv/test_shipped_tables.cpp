// The code tables we ship, loaded the way the program loads them: from the folder of the
// running executable.
#include <cstdint>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "support/CodeTableFixtures.h"
#include "support/TempDir.h"

namespace veltrane {
namespace {

// Takes the shipped tables through every code of the main file and through typed text. Typed text
// goes by toGbk and gbkToJis to the bytes the game stores, and by jisToGbk and fromGbk back to
// what is shown; tests compare the stored side with code page 932 and the shown side with what was
// typed. The codes come from rows 0x81 to 0x9F and 0xE0 to 0xF6, each with second bytes 0x40 to
// 0xFC except 0x7F. Tests that need Qt's windows-31j converter are skipped on Windows.
std::vector<std::uint16_t> mainFileCodes()
{
    std::vector<std::uint16_t> codes;
    for (int row = 0x81; row <= 0xF6; ++row) {
        if (row >= 0xA0 && row < 0xE0) {
            continue;
        }
        for (int second = 0x40; second <= 0xFC; ++second) {
            if (second != 0x7F) {
                codes.push_back(std::uint16_t(row << 8 | second));
            }
        }
    }
    return codes;
}

// Puts the high byte first, as it stands in a text: 0xB0A1 becomes B0 A1.
QByteArray pair(std::uint16_t code)
{
    const char b[2] = {char(code >> 8), char(code & 0xFF)};
    return QByteArray(b, 2);
}

// Rows 0x85 to 0x87 and those above 0xEA are left out; the tests below treat them as vendor and
// user rows.
bool isJisX0208Row(int row)
{
    return (row >= 0x81 && row <= 0x84) || (row >= 0x88 && row <= 0x9F) ||
           (row >= 0xE0 && row <= 0xEA);
}

// Code page 932, the game's own code, as ICU knows it.
QString fromGame(const QByteArray& bytes)
{
    return QStringDecoder("windows-31j").decode(bytes);
}

// A character GBK cannot hold fails the running test but does not stop it; the bytes are returned
// all the same.
QByteArray gbk(const QString& text)
{
    const GbkEncoding e = toGbk(text);
    EXPECT_TRUE(e.ok()) << text.toStdString();
    return e.bytes;
}

// What a typed text turns into in the game's code, and what it shows as after that.
struct Typed
{
    QByteArray game;
    QString shownAgain;
};

// For 刘备 the stored bytes read 劉備 in the game's code, while the text shown again is 刘备.
Typed type(const QString& text)
{
    const QByteArray game = test::shippedTables().gbkToJis(gbk(text));
    return {game, fromGbk(test::shippedTables().jisToGbk(game))};
}

// Having a game code is not enough: that code must also show as the same GBK character, or the
// user would see another one after the commit.
bool typable(std::uint16_t gbkCode)
{
    const CodeTables& t = test::shippedTables();
    return t.canStore(gbkCode) && t.forward(t.reverse(gbkCode)) == gbkCode;
}

TEST(ShippedTables, LoadCompletelyFromTheProgramFolder)
{
    EXPECT_TRUE(test::shippedTables().complete());
    const QDir bin(QCoreApplication::applicationDirPath());
    // 31 rows up to 0x9F and 23 from 0xE0 make 54, each with 188 codes of two bytes, 20304 bytes
    // in all.
    EXPECT_EQ(QFile(bin.filePath(QLatin1String(kMainTableFile))).size(), 54 * 188 * 2);
    EXPECT_EQ(QFile(bin.filePath(QLatin1String(kAddonTableFile))).size(), 3 * 188 * 2);
}

TEST(ShippedTables, EveryStoredCharacterSurvivesShowingAndCommitting)
{
    const CodeTables& t = test::shippedTables();
    QByteArray text;
    int mapped = 0;
    for (const std::uint16_t code : mainFileCodes()) {
        const std::uint16_t shown = t.forward(code);
        // Codes without a character share the blank entry, so the reverse table could not give
        // each of them back.
        if (shown == kBlankEntry) {
            continue;
        }
        ++mapped;
        // One reverse entry per display code: a second game code showing as it would lose.
        EXPECT_EQ(t.reverse(shown), code) << std::hex << code << " shows as " << shown;
        // Collects the mapped pairs into one long text, so that the conversion loop is tested
        // across pair boundaries and not just the single lookups.
        text += pair(code);
    }
    // Keeps the test from passing on tables that are mostly blank.
    EXPECT_GT(mapped, 8000);
    EXPECT_EQ(t.gbkToJis(t.jisToGbk(text)), text);
}

TEST(ShippedTables, CommonChineseIsTypable)
{
    int hanzi = 0;
    int typableHanzi = 0;
    // 72 rows of 94 codes are 6768; without the five private-use codes at the end of row D7 that
    // leaves the 6763 expected below.
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int second = 0xA1; second <= 0xFE; ++second) {
            const auto code = std::uint16_t(lead << 8 | second);
            const QString ch = fromGbk(pair(code));
            if (ch.size() != 1 || ch[0].category() != QChar::Letter_Other) {
                continue; // D7FA..D7FE lie in the private use area
            }
            ++hanzi;
            typableHanzi += typable(code);
        }
    }
    EXPECT_EQ(hanzi, 6763);
    EXPECT_GE(typableHanzi, 4880) << "GB2312 hanzi that can be typed, stored and shown again";

    const QString source = test::sourceTree();
    ASSERT_FALSE(source.isEmpty()) << "source tree not found; set VELTRANE_SOURCE_DIR";
    const QString path = source + QStringLiteral("/tools/codetables/officer-names.txt");
    const QStringList names =
        QString::fromUtf8(test::readFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fixes the size of the list, so that the floor of 572 below keeps its meaning.
    ASSERT_EQ(names.size(), 670);
    int survive = 0;
    for (const QString& name : names) {
        survive += type(name).shownAgain == name;
    }
    EXPECT_GE(survive, 572) << "historical officer names that round-trip";
}

TEST(ShippedTables, NonKanjiLandOnTheSameCharacter)
{
#ifdef _WIN32
    GTEST_SKIP() << "Qt for Windows has no Shift_JIS decoder (no ICU) to hold the tables against";
#endif
    QString text;
    const auto add = [&text](char16_t first, char16_t last) {
        for (char16_t c = first; c <= last; ++c) {
            if (c != u'\u03A2' && c != u'\u03C2') { // no capital final sigma; ς not in JIS
                text += QChar(c);
            }
        }
    };
    add(u'\u3041', u'\u3093'); // hiragana
    add(u'\u30A1', u'\u30F6'); // katakana
    add(u'\uFF10', u'\uFF19'); // full-width digits
    add(u'\uFF21', u'\uFF3A');
    add(u'\uFF41', u'\uFF5A');
    add(u'\u0391', u'\u03A9'); // Greek
    add(u'\u03B1', u'\u03C9');
    add(u'\u0410', u'\u044F'); // Cyrillic
    text += QStringLiteral("Ёё─│┌┐┘└├┬┤┴┼━┃┏┓┛┗┣┳┫┻╋┠┯┨┷┿┝┰┥┸╂");
    for (const QChar ch : text) {
        const Typed typed = type(ch);
        // These characters have to be stored as themselves, unlike hanzi, which may be stored in
        // another form.
        EXPECT_EQ(fromGame(typed.game), QString(ch)) << QString(ch).toStdString();
        EXPECT_EQ(typed.shownAgain, QString(ch)) << QString(ch).toStdString();
        // The cast matters where char is signed: a lead byte such as 0x82 would otherwise arrive
        // as a negative row.
        EXPECT_TRUE(isJisX0208Row(std::uint8_t(typed.game[0]))) << QString(ch).toStdString();
    }
}

TEST(ShippedTables, TypedPunctuationLandsOnJapanesePunctuation)
{
#ifdef _WIN32
    GTEST_SKIP() << "Qt for Windows has no Shift_JIS decoder (no ICU) to hold the tables against";
#endif
    // Where the two codes draw a mark differently, the game's own form; the rest are equal.
    const QString typed = QStringLiteral("、。，．·：；？！「」『』（）【】《》“”‘’…—～");
    // Matched to the typed marks by position. Two differ: the middle dot · is stored as ・ and the
    // dash — as ―.
    const QString game = QStringLiteral("、。，．・：；？！「」『』（）【】《》“”‘’…―～");
    ASSERT_EQ(typed.size(), game.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const Typed t = type(typed.mid(i, 1));
        EXPECT_EQ(fromGame(t.game), game.mid(i, 1)) << typed.mid(i, 1).toStdString();
        // The typed mark comes back even where the stored one is drawn differently.
        EXPECT_EQ(t.shownAgain, typed.mid(i, 1));
    }
}

TEST(ShippedTables, NamesLandOnTheirJapaneseForms)
{
#ifdef _WIN32
    GTEST_SKIP() << "Qt for Windows has no Shift_JIS decoder (no ICU) to hold the tables against";
#endif
    // The stored form is not one uniform style: 关 becomes the Japanese 関, while 龙 becomes 龍.
    const struct
    {
        const char16_t* typed;
        const char16_t* game;
    } cases[] = {
        {u"刘备", u"劉備"}, {u"关羽", u"関羽"}, {u"张飞", u"張飛"}, {u"诸葛亮", u"諸葛亮"},
        {u"赵云", u"趙云"}, {u"孙权", u"孫権"}, {u"龙", u"龍"},     {u"勋", u"勳"},
        {u"历史", u"歴史"}, {u"发", u"発"},     {u"鲁肃", u"魯粛"}, {u"步骘", u"歩隲"},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        const Typed t = type(typed);
        EXPECT_EQ(fromGame(t.game), QString::fromUtf16(c.game)) << typed.toStdString();
        EXPECT_EQ(t.shownAgain, typed);
    }
}

TEST(ShippedTables, VendorAndUserRowsHoldNoCharacterOfTheStandardRows)
{
#ifdef _WIN32
    GTEST_SKIP() << "Qt for Windows has no Shift_JIS decoder (no ICU) to hold the tables against";
#endif
    // A typed character must land on a JIS X 0208 code whenever one draws it.
    QStringEncoder toGame("windows-31j");
    int checked = 0;
    for (const std::uint16_t code : mainFileCodes()) {
        const int row = code >> 8;
        const std::uint16_t shown = test::shippedTables().forward(code);
        // Only vendor and user codes that show something are of interest here.
        if (isJisX0208Row(row) || shown == kBlankEntry) {
            continue;
        }
        const QString ch = fromGbk(pair(shown));
        // The encoder is shared by all turns of the loop, and an error left from one character
        // would make hasError() reject those after it.
        toGame.resetState();
        const QByteArray game = toGame.encode(ch);
        // Code page 932 has no code at all for this character, so no standard row can draw it.
        if (toGame.hasError()) {
            continue;
        }
        ++checked;
        EXPECT_FALSE(isJisX0208Row(std::uint8_t(game[0])))
            << std::hex << code << " shows as " << ch.toStdString() << ", which "
            << std::uint16_t(std::uint8_t(game[0]) << 8 | std::uint8_t(game[1])) << " draws";
    }
    // Shows that enough characters got past the two skips above for the check to mean something.
    EXPECT_GT(checked, 1000);
}

TEST(ShippedTables, UserRowsMapThroughThePrivateUseArea)
{
#ifdef _WIN32
    GTEST_SKIP() << "Qt for Windows has no Shift_JIS decoder (no ICU) to hold the tables against";
#endif
    for (const std::uint16_t code : mainFileCodes()) {
        // Leaves rows 0xF0 to 0xF6, 7 * 188 = 1316 codes.
        if (code < 0xF040) {
            continue;
        }
        const QString game = fromGame(pair(code));
        EXPECT_EQ(game.size(), 1) << std::hex << code;
        if (game.size() != 1) {
            continue;
        }
        EXPECT_EQ(game[0].category(), QChar::Other_PrivateUse);
        // Both code pages must reach the same private-use character: F040 is U+E000 in the game's
        // code, and GBK writes U+E000 as AAA1, so F040 has to show as AAA1.
        EXPECT_EQ(fromGbk(pair(test::shippedTables().forward(code))), game) << std::hex << code;
    }
    // The add-on file ships with the same rows the main file has.
    const QDir bin(QCoreApplication::applicationDirPath());
    const QByteArray main = test::readFile(bin.filePath(QLatin1String(kMainTableFile)));
    const QByteArray addon = test::readFile(bin.filePath(QLatin1String(kAddonTableFile)));
    // A row takes 188 * 2 = 376 bytes, and 31 + 16 rows, 0x81 to 0x9F and 0xE0 to 0xEF, come
    // before row 0xF0. The three rows from there are the add-on's 0xF0 to 0xF2.
    EXPECT_EQ(main.mid((31 + 16) * 376, 3 * 376), addon);
}

TEST(ShippedTables, ReportWhatCannotBeStored)
{
    const CodeTables& t = test::shippedTables();
    EXPECT_EQ(t.unstorableCharacters(gbk(QStringLiteral("刘备"))), QString());
    // Each character is reported once, in the order of first appearance, and the storable 刘 is
    // left out. The euro sign is a single byte in GBK, so single bytes are checked as well as
    // pairs.
    EXPECT_EQ(t.unstorableCharacters(gbk(QStringLiteral("邬刘€邬"))), QStringLiteral("邬€"));
    const QByteArray wu = gbk(QStringLiteral("邬"));
    EXPECT_FALSE(t.canStore(std::uint16_t(std::uint8_t(wu[0]) << 8 | std::uint8_t(wu[1]))));
    // A pair that cannot be stored turns into two spaces, which keeps the text's length in bytes.
    EXPECT_EQ(t.gbkToJis(wu), QByteArray("  "));
}

} // namespace
} // namespace veltrane
