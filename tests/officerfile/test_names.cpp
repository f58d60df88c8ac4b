// The display and list names made from a record, with tables whose every entry is known.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "officerfile/OfficerNames.h"
#include "support/CodeTableFixtures.h"
#include "textconv/CodeTables.h"

using namespace veltrane;

namespace {

// Game code 0x889F shows as 张 (GBK D5C5), 0x88A0 as 飞 (B7C9).
CodeTables knownTables()
{
    // The folder is deleted on return, so loadCodeTables() has to have read the files into memory
    // by then.
    QTemporaryDir dir;
    test::TableFiles().main(0x889F, 0xD5C5).main(0x88A0, 0xB7C9).writeTo(dir.path());
    CodeTables tables;
    tables.loadCodeTables(dir.path());
    return tables;
}

// The raw bytes of the three name fields, the rule for their zero bytes and the two names wanted.
// The list name is the display name, two spaces and the style name, except for the placeholder,
// which stands alone.
struct Case
{
    const char* what;
    std::array<std::uint8_t, 4> family, given, style;
    NameBytes rule;
    const char* display;
    const char* list;
};

} // namespace

TEST(OfficerNames, AreBuiltFromTheNameFieldsAsTheRuleSays)
{
    const CodeTables tables = knownTables();
    // With the same bytes a 0 b c and d 0 e 0, the one rule stops in each field by itself and
    // gives ad, while the other drops the zeros and gives abcde.
    const Case cases[] = {
        {"two characters and a style",
         {0x88, 0x9F, 0x88, 0xA0},
         {'A', 0, 0, 0},
         {'B', 'C', 0, 0},
         NameBytes::UpToFirstZero,
         "张飞A",
         "张飞A  BC"},
        {"empty given and style names end the list name in two spaces",
         {0x88, 0x9F, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         NameBytes::UpToFirstZero,
         "张",
         "张  "},
        {"four non-zero bytes are all used",
         {'a', 'b', 'c', 'd'},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         NameBytes::UpToFirstZero,
         "abcd",
         "abcd  "},
        {"a load stops at the first zero byte",
         {'a', 0, 'b', 'c'},
         {'d', 0, 'e', 0},
         {0, 'f', 0, 0},
         NameBytes::UpToFirstZero,
         "ad",
         "ad  "},
        {"after a commit zero bytes are left out",
         {'a', 0, 'b', 'c'},
         {'d', 0, 'e', 0},
         {0, 'f', 0, 0},
         NameBytes::SkipZeros,
         "abcde",
         "abcde  f"},
        {"a zero first byte makes the placeholder whatever follows",
         {0, 'x', 0, 0},
         {'y', 0, 0, 0},
         {'z', 0, 0, 0},
         NameBytes::SkipZeros,
         "新武将7",
         "新武将7"},
    };
    for (const Case& c : cases) {
        // Zeroed for each case so that nothing carries over. The record is a view of these bytes,
        // and the 7 passed below is the number in the placeholder.
        std::array<std::uint8_t, kRecordSize> bytes{};
        OfficerRecord rec(bytes);
        std::copy(c.family.begin(), c.family.end(), bytesOf(rec, familyName).begin());
        std::copy(c.given.begin(), c.given.end(), bytesOf(rec, givenName).begin());
        std::copy(c.style.begin(), c.style.end(), bytesOf(rec, styleName).begin());
        const OfficerNames names = officerNames(rec, 7, tables, c.rule);
        EXPECT_EQ(names.display, QString::fromUtf8(c.display)) << c.what;
        EXPECT_EQ(names.list, QString::fromUtf8(c.list)) << c.what;
    }
}

TEST(OfficerNames, ListNameBytesAreTheGbkOfTheName)
{
    const CodeTables tables = knownTables();
    std::array<std::uint8_t, kRecordSize> bytes{};
    OfficerRecord rec(bytes);
    // The record holds the game code 0x889F, high byte first; the result must hold GBK D5 C5
    // instead. The empty style name still leaves the two spaces in the list name.
    bytes[familyName.offset] = 0x88;
    bytes[familyName.offset + 1] = 0x9F;
    const OfficerNames names = officerNames(rec, 1, tables, NameBytes::UpToFirstZero);
    EXPECT_EQ(names.listGbk, QByteArray("\xD5\xC5  "));
    EXPECT_EQ(names.displayGbk, QByteArray("\xD5\xC5"));
}
