// The change rows: each kind of field in the form's words, references by each side's roster,
// bytes the form never shows, and the count of changed officers.
#include <functional>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/document/Changes.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"

using namespace veltrane;

namespace {

// Gives each test a code table of two characters and a helper that writes one of them into a text
// field. Records are reached by slot while the rows carry officer numbers: slot 1 is officer 850,
// slot 2 is 851, slot 150 is 999.
class ChangesTest : public ::testing::Test
{
protected:
    // The table is written to the temporary folder and loaded back from there, so the names these
    // tests expect rest on two known codes instead of a full table.
    void SetUp() override
    {
        // 0x889F is 张, 0x88A0 is 飞.
        test::TableFiles().main(0x889F, 0xD5C5).main(0x88A0, 0xB7C9).writeTo(dir.path());
        tables.loadCodeTables(dir.path());
    }
    // Writes one two-byte code at the start of a text field, lead byte first, and leaves the bytes
    // behind it alone. The tests call it on fields nothing else has written, so the field then
    // reads as that single character.
    static void name(OfficerRecord rec, const Field& f, std::uint8_t lead, std::uint8_t trail)
    {
        rec[f.offset] = lead;
        rec[f.offset + 1u] = trail;
    }

    QTemporaryDir dir;
    CodeTables tables;
};

} // namespace

TEST_F(ChangesTest, EachKindOfFieldReadsAsTheFormShowsIt)
{
    // Each case gives the state both sides start from and the one edit made to the after side. An
    // empty before leaves the field as a new OfficerFile has it, which reads as zero: 男 for sex,
    // officer 0 for a liked officer. A value outside the list or roster shows as its bare number,
    // like sex 7 or liked officer 1200, while spouse 1000 reads as 无.
    const struct
    {
        const char* tag;
        std::function<void(OfficerRecord)> before;
        std::function<void(OfficerRecord)> after;
        const char* label;
        const char* was;
        const char* now;
    } cases[] = {
        {"byte number", [](OfficerRecord r) { writeU8(r, leadership, 50); },
         [](OfficerRecord r) { writeU8(r, leadership, 91); }, "统率", "50", "91"},
        {"16-bit number", [](OfficerRecord r) { writeU16(r, birthYear, 190); },
         [](OfficerRecord r) { writeU16(r, birthYear, 1234); }, "出生年", "190", "1234"},
        {"choice", [](OfficerRecord) {}, [](OfficerRecord r) { writeU8(r, sex, 1); }, "性别", "男",
         "女"},
        {"choice outside its list", [](OfficerRecord) {},
         [](OfficerRecord r) { writeU8(r, sex, 7); }, "性别", "男", "7"},
        {"skill none", [](OfficerRecord r) { writeU8(r, skill, kNoSkill); },
         [](OfficerRecord r) { writeU8(r, skill, 1); }, "特技", "无", "遁走"},
        {"aptitude", [](OfficerRecord r) { writeU8(r, navyAptitude, 3); },
         [](OfficerRecord r) { writeU8(r, navyAptitude, 0); }, "水军", "S", "C"},
        {"growth type", [](OfficerRecord) {}, [](OfficerRecord r) { writeU8(r, warGrowth, 8); },
         "武力成长类型", "超持续型", "张飞型"},
        {"debate bit", [](OfficerRecord) {},
         [](OfficerRecord r) { writeU8(r, debateSkills, 0x80); }, "逆上", "无", "有"},
        {"name", [](OfficerRecord) {}, [](OfficerRecord r) { name(r, givenName, 0x88, 0xA0); },
         "名", "", "飞"},
        {"biography", [](OfficerRecord) {}, [](OfficerRecord r) { name(r, biography, 0x88, 0x9F); },
         "列传", "", "张"},
        {"reference from none to a fixed officer",
         [](OfficerRecord r) { writeU16(r, father, kNoOfficer); },
         [](OfficerRecord r) { writeU16(r, father, 0); }, "父亲", "无", "0 阿会喃"},
        {"reference to a custom officer", [](OfficerRecord r) { writeU16(r, spouse, 1000); },
         [](OfficerRecord r) { writeU16(r, spouse, 851); }, "配偶", "无", "851 张飞"},
        {"liked officer outside the roster", [](OfficerRecord) {},
         [](OfficerRecord r) { writeU16(r, relationEntry(likedOfficers, 4), 1200); }, "亲近武将5",
         "0 阿会喃", "1200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        OfficerFile was;
        c.before(was.record(1));
        // The copy is taken after the before edit, so the two sides differ in the after edit alone
        // and one row is expected.
        OfficerFile now = was;
        c.after(now.record(1));
        // Officer 851 is named in the roster of both sides.
        for (OfficerFile* f : {&was, &now}) {
            // Naming 851 on one side only would add rows for his own name fields and break the
            // count of one.
            name(f->record(2), familyName, 0x88, 0x9F);
            name(f->record(2), givenName, 0x88, 0xA0);
        }
        const std::vector<FieldChange> rows = fileChanges(was, now, tables);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].number, 850);
        EXPECT_EQ(rows[0].label, QString::fromUtf8(c.label));
        EXPECT_EQ(rows[0].before, QString::fromUtf8(c.was));
        EXPECT_EQ(rows[0].after, QString::fromUtf8(c.now));
    }
}

TEST_F(ChangesTest, ReferencesAreNamedByTheRosterOfTheirOwnSide)
{
    OfficerFile was;
    writeU16(was.record(1), mother, 851);
    OfficerFile now = was;
    name(now.record(2), familyName, 0x88, 0x9F); // officer 851 gets a name
    writeU16(now.record(1), mother, 852);
    writeU16(now.record(3), mother, 851);

    const std::vector<FieldChange> rows = fileChanges(was, now, tables);
    ASSERT_EQ(rows.size(), 3u);
    // Slot order: 850's mother, 851's family name, 852's mother.
    EXPECT_EQ(rows[0].number, 850);
    // The before side has 851 unnamed, so the reference shows the placeholder made from slot 2,
    // even though the after side names him.
    EXPECT_EQ(rows[0].before, QStringLiteral("851 新武将2"));
    EXPECT_EQ(rows[0].after, QStringLiteral("852 新武将3"));
    EXPECT_EQ(rows[1].number, 851);
    EXPECT_EQ(rows[1].label, QStringLiteral("姓"));
    EXPECT_EQ(rows[2].number, 852);
    EXPECT_EQ(rows[2].after, QStringLiteral("851 张"));
    EXPECT_EQ(changedOfficerCount(was, now), 3);
    // Slots are listed here, not officer numbers: 1, 2 and 3 stand for 850, 851 and 852.
    EXPECT_EQ(changedSlots(was, now), (std::vector<int>{1, 2, 3}));
}

TEST_F(ChangesTest, BytesTheFormNeverShowsMakeOneRow)
{
    OfficerFile was;
    OfficerFile now = was;
    OfficerRecord rec = now.record(150);
    rec[30] = 1; // between the names and the portrait
    writeU8(rec, commitMarker, kCommitted);
    rec[kRecordSize - 1] = 9;         // the record's last byte
    // The same byte holds shown skills too: 0x80 gave a row of its own in the cases above. Here
    // only unshown bits change, so the byte joins the three written before it and the row counts
    // 4.
    writeU8(rec, debateSkills, 0x07); // bits that carry no debate skill

    const std::vector<FieldChange> rows = fileChanges(was, now, tables);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, 999);
    EXPECT_EQ(rows[0].label, unshownBytesLabel());
    EXPECT_EQ(rows[0].after, QStringLiteral("4 个字节不同"));
    EXPECT_EQ(changedOfficerCount(was, now), 1);

    EXPECT_TRUE(fileChanges(was, was, tables).empty());
    EXPECT_EQ(changedOfficerCount(was, was), 0);
}
