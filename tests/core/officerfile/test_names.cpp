// The display and list names made from a record, with tables whose every entry is known.
#include <random>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/OfficerText.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"

using namespace veltrane;

namespace {

// Game code 0x889F shows as 张 (GBK D5C5), 0x88A0 as 飞 (B7C9).
CodeTables knownTables()
{
    QTemporaryDir dir;
    test::TableFiles().main(0x889F, 0xD5C5).main(0x88A0, 0xB7C9).writeTo(dir.path());
    CodeTables tables;
    tables.loadCodeTables(dir.path());
    return tables;
}

struct Case
{
    const char* what;
    std::array<std::uint8_t, 4> family, given, style;
    const char* display;
    const char* list;
};

} // namespace

TEST(OfficerNames, AreBuiltFromTheNameFieldsUpToTheirFirstZero)
{
    const CodeTables tables = knownTables();
    const Case cases[] = {
        {"two characters and a style",
         {0x88, 0x9F, 0x88, 0xA0},
         {'A', 0, 0, 0},
         {'B', 'C', 0, 0},
         "张飞A",
         "张飞A  BC"},
        {"empty given and style names end the list name in two spaces",
         {0x88, 0x9F, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         "张",
         "张  "},
        {"four non-zero bytes are all used",
         {'a', 'b', 'c', 'd'},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         "abcd",
         "abcd  "},
        {"a load stops at the first zero byte",
         {'a', 0, 'b', 'c'},
         {'d', 0, 'e', 0},
         {0, 'f', 0, 0},
         "ad",
         "ad  "},
        {"a zero first byte makes the placeholder whatever follows",
         {0, 'x', 0, 0},
         {'y', 0, 0, 0},
         {'z', 0, 0, 0},
         "新武将7",
         "新武将7"},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, kRecordSize> bytes{};
        OfficerRecord rec(bytes);
        std::copy(c.family.begin(), c.family.end(), bytesOf(rec, familyName).begin());
        std::copy(c.given.begin(), c.given.end(), bytesOf(rec, givenName).begin());
        std::copy(c.style.begin(), c.style.end(), bytesOf(rec, styleName).begin());
        const OfficerNames names = officerNames(rec, 7, tables);
        EXPECT_EQ(names.display, QString::fromUtf8(c.display)) << c.what;
        EXPECT_EQ(names.list, QString::fromUtf8(c.list)) << c.what;
        EXPECT_EQ(officerDisplayName(rec, 7, tables), names.display) << c.what;
    }
}

// The display name alone, as a check makes it for every officer it names, against the display
// name of the whole set, on names of random bytes (pairs, zeros, ASCII and lone lead bytes) with
// the shipped tables, some of whose entries hold a zero or blanks.
TEST(OfficerNames, TheDisplayNameAloneIsTheOneOfAllNames)
{
    CodeTables tables;
    tables.loadCodeTables();
    ASSERT_TRUE(tables.complete());
    std::mt19937_64 random(27);
    const std::uint8_t bytes[] = {0,    0,    'A',  ' ',  0x7F, 0x80, 0x81,
                                  0x88, 0x9F, 0xA0, 0xE0, 0xF0, 0xFE};
    std::array<std::uint8_t, kRecordSize> record{};
    OfficerRecord rec(record);
    for (int n = 0; n < 20000; ++n) {
        for (const Field* f : {&familyName, &givenName, &styleName}) {
            for (std::uint8_t& b : bytesOf(rec, *f)) {
                b = random() % 2 ? bytes[random() % std::size(bytes)] : std::uint8_t(random());
            }
        }
        // Named but now and then: an unnamed slot shows its placeholder.
        std::uint8_t& first = bytesOf(rec, familyName)[0];
        first = n % 50 == 0 ? 0 : first == 0 ? 0x88 : first;
        ASSERT_EQ(officerDisplayName(rec, 1 + n % kSlotCount, tables),
                  officerNames(rec, 1 + n % kSlotCount, tables).display)
            << QByteArray(reinterpret_cast<const char*>(record.data()), 16).toHex().toStdString();
    }
}

TEST(OfficerNames, ListNameBytesAreTheGbkOfTheName)
{
    const CodeTables tables = knownTables();
    std::array<std::uint8_t, kRecordSize> bytes{};
    OfficerRecord rec(bytes);
    bytes[familyName.offset] = 0x88;
    bytes[familyName.offset + 1] = 0x9F;
    const OfficerNames names = officerNames(rec, 1, tables);
    EXPECT_EQ(names.listGbk, QByteArray("\xD5\xC5  "));
    EXPECT_EQ(names.displayGbk, QByteArray("\xD5\xC5"));
}

// The two readings of one name field side by side: the list stops at the first zero byte, the
// edit box leaves zeros out and goes on.
TEST(OfficerNames, TheListStopsAtAZeroWhereTheEditBoxSkipsIt)
{
    const CodeTables tables = knownTables();
    const std::array<std::uint8_t, 4> field{'a', 0, 0x88, 0x9F};
    EXPECT_EQ(listNameBytes(field), QByteArray("a"));
    EXPECT_EQ(showName(field, tables), QStringLiteral("a张"));
}
