// The widget-free roster: fixed names, the custom officers of a file, and the "no officer" forms.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/officerfile/RosterNames.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"

using namespace veltrane;

// Names two custom officers in an otherwise fresh file and asks both RosterNames and RosterLookup
// for the same numbers, so that the prepared and the on-demand texts cannot drift apart.
TEST(RosterNames, NameFixedAndCustomOfficersAndNone)
{
    QTemporaryDir dir;
    // Two entries are enough for both names: 889F shows as 张 and 88A0 as 飞.
    test::TableFiles().main(0x889F, 0xD5C5).main(0x88A0, 0xB7C9).writeTo(dir.path());
    CodeTables tables;
    tables.loadCodeTables(dir.path());

    OfficerFile file;
    const OfficerRecord rec = file.record(2); // officer 851
    rec[0] = 0x88, rec[1] = 0x9F, rec[givenName.offset] = 0x88, rec[givenName.offset + 1] = 0xA0;
    // The same two characters in reverse order, so a name read from the wrong slot is noticed.
    const OfficerRecord last = file.record(kSlotCount); // officer 999, the roster's last slot
    last[0] = 0x88, last[1] = 0xA0, last[givenName.offset] = 0x88,
    last[givenName.offset + 1] = 0x9F;
    const RosterNames roster(file, tables);
    const RosterLookup lookup(file, tables); // the same texts, made as they are asked for

    // Unnamed officers fall back to their number less 849, as 998 does to 149. Both "none" numbers
    // give an empty numbered text, and 1234, beyond the roster, comes back as plain digits.
    const struct
    {
        int number;
        const char* name;
        const char* numbered;
    } cases[] = {
        {0, "阿会喃", "0 阿会喃"}, {850, "新武将1", "850 新武将1"},
        {851, "张飞", "851 张飞"}, {998, "新武将149", "998 新武将149"},
        {999, "飞张", "999 飞张"}, {1000, "无", ""},
        {kNoOfficer, "无", ""},    {1234, "1234", "1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(roster.name(c.number), QString::fromUtf8(c.name));
        EXPECT_EQ(roster.numbered(c.number), QString::fromUtf8(c.numbered));
        EXPECT_EQ(lookup.name(c.number), QString::fromUtf8(c.name));
        EXPECT_EQ(lookup.numbered(c.number), QString::fromUtf8(c.numbered));
    }
    // Without a file, officer 851 has only the fallback, 851 - 849 = 2.
    EXPECT_EQ(RosterNames().name(851), QStringLiteral("新武将2"));
}
