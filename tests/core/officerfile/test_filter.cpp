// The search field's words against records built for each case: officers sitting on a bound and
// either side of it, so that every operator is told from its neighbours.
#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerFilter.h"
#include "core/officerfile/OfficerNames.h"
#include "support/CodeTableFixtures.h"

using namespace veltrane;

namespace {

using Record = std::array<std::uint8_t, kRecordSize>;

// What a filter is matched against. The list name is given by hand and not made from the record,
// so a test that needs a named officer must also set the family name in the record.
struct Officer
{
    int number;
    QString listName;
    // Starts as zeros, so a field the test does not write reads 0.
    Record rec{};
};

// The numbers of the officers `text` keeps, in their order.
std::vector<int> kept(const QString& text, const std::vector<Officer>& officers)
{
    const OfficerFilter filter = OfficerFilter::parse(text);
    // ASSERT_TRUE would not compile here, as it returns without a value. An unreadable text is
    // reported with the filter's own error and the loop still runs.
    EXPECT_TRUE(filter.valid()) << filter.error().toStdString();
    std::vector<int> numbers;
    for (const Officer& o : officers) {
        if (filter.matches({o.number, o.listName, o.rec})) {
            numbers.push_back(o.number);
        }
    }
    return numbers;
}

// Three named officers whose `field` holds bound - 1, bound and bound + 1.
std::vector<Officer> aroundBound(const Field& field, int bound)
{
    std::vector<Officer> officers;
    for (int d = -1; d <= 1; ++d) {
        // The number follows the value: 850 holds bound - 1, 851 the bound and 852 bound + 1, so
        // the numbers kept tell which side an operator let through.
        Officer o{851 + d, QStringLiteral("秦岚  子衡")};
        // Any byte but zero makes the officer a named one; a zero here would make it an empty
        // slot.
        o.rec[familyName.offset] = 0x90;
        // The value must fit the field on both sides of the bound. 300 needs the two-byte branch:
        // cast to a byte, it would become 44.
        if (field.kind == Kind::U16) {
            writeU16(o.rec, field, std::uint16_t(bound + d));
        } else {
            writeU8(o.rec, field, std::uint8_t(bound + d));
        }
        officers.push_back(o);
    }
    return officers;
}

} // namespace

TEST(OfficerFilter, EveryOperatorInEverySpellingAgainstTheBoundAndItsNeighbours)
{
    // 850 sits one below the bound, 851 on it, 852 one above.
    const std::vector<int> below{850}, on{851}, above{852};
    // With the three above, these are the six answers a comparison can give. Every operator has
    // its own set, so one taken for another fails on at least one officer.
    const std::vector<int> notAbove{850, 851}, notBelow{851, 852}, off{850, 852};
    const struct
    {
        const char* op;
        std::vector<int> rows;
    } cases[] = {
        {"<", below},  {"＜", below}, {"<=", notAbove}, {"＜＝", notAbove}, {"≤", notAbove},
        {"=", on},     {"＝", on},    {"!=", off},      {"！＝", off},      {"<>", off},
        {"＜＞", off}, {"≠", off},    {">=", notBelow}, {"＞＝", notBelow}, {"≥", notBelow},
        {">", above},  {"＞", above},
    };
    // One field of each width. 300 does not fit a byte, so the second also shows that both bytes
    // are compared.
    const struct
    {
        const char* label;
        const Field& field;
        int bound;
    } fields[] = {{"武力", war, 90}, {"出生年", birthYear, 300}};
    for (const auto& f : fields) {
        const std::vector<Officer> officers = aroundBound(f.field, f.bound);
        for (const auto& c : cases) {
            const QString op = QString::fromUtf8(c.op);
            const QString label = QString::fromUtf8(f.label);
            const QString bound = QString::number(f.bound);
            // Spaces on either side, one side or none read the same.
            for (const QString& text :
                 {label + op + bound, label + u' ' + op + u' ' + bound, label + op + u' ' + bound,
                  QChar(0x3000) + label + QChar(0x3000) + op + bound + u' '}) {
                // The text itself is the trace, since a failure may depend on the spacing as much
                // as on the operator.
                SCOPED_TRACE(text.toStdString());
                EXPECT_EQ(kept(text, officers), c.rows);
            }
        }
    }
}

TEST(OfficerFilter, AnOperatorTakesTheNearestWordOnEachSideAndOtherWordsStandAlone)
{
    std::vector<Officer> officers(3);
    // Assigning a whole Officer resets its record to zeros, so every write to a record has to come
    // after these three lines.
    officers[0] = {850, QStringLiteral("秦岚  子衡")};
    // The only number of the three with the digits 90 in it, which is what the lone word "90" has
    // to find.
    officers[1] = {890, QStringLiteral("秦朗  ")};
    officers[2] = {860, QStringLiteral("张铁  ")};
    for (Officer& o : officers) {
        o.rec[familyName.offset] = 0x90;
    }
    // Officer 890 has leadership exactly 90, which tells > from >=, and officer 860 has
    // intelligence 49, just inside <50.
    writeU8(officers[0].rec, leadership, 95);
    writeU8(officers[0].rec, intelligence, 40);
    writeU8(officers[1].rec, leadership, 90);
    writeU8(officers[1].rec, intelligence, 80);
    writeU8(officers[2].rec, leadership, 92);
    writeU8(officers[2].rec, intelligence, 49);
    // Finds the skill by its text and asks for the value its item stores, so the test does not
    // depend on the skill's place in the list. The text must be in the list, or the index would
    // point past its end.
    const auto shenSuan = [] {
        const FieldMeaning& m = meaningOf(skill);
        const auto item = std::find(m.items.begin(), m.items.end(), u"神算");
        return std::uint8_t(valueOfItem(m, int(item - m.items.begin())));
    }();
    for (Officer& o : officers) {
        writeU8(o.rec, skill, 0);
    }
    writeU8(officers[2].rec, skill, shenSuan);

    const struct
    {
        const char* tag;
        const char* text;
        std::vector<int> rows;
    } cases[] = {
        {"two spaced comparisons", "统率 >= 90 智力<50", {850, 860}},
        {"a spaced comparison, then a word", "统率 > 90 秦", {850}},
        {"a word, then a spaced comparison", "秦 统率 >= 90", {850, 890}},
        {"two words without an operator stand alone", "秦 90", {890}},
        {"a number alone is a word", "90", {890}},
        {"skill, spaced", "特技 = 神算", {860}},
        {"skill, not", "特技≠神算 统率>=90", {850, 890}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(kept(QString::fromUtf8(c.text), officers), c.rows);
    }
}

TEST(OfficerFilter, AComparisonItCannotReadNamesItAsTyped)
{
    const struct
    {
        const char* text;
        // The comparison is quoted with its spaces as typed, but the operator quoted after it is
        // normalised: ≥= becomes >==, because ≥ is read as >=. Words beside the comparison are
        // left out, as 秦 is in the last case.
        const char* message;
    } cases[] = {
        {"统率>>9", "“统率>>9”：无法识别的比较“>>”"},
        {"武力 > > 9", "“武力 > > 9”：无法识别的比较“> >”"},
        {"武力 > = 9", "“武力 > = 9”：无法识别的比较“> =”"},
        {"武力≥=9", "“武力≥=9”：无法识别的比较“>==”"},
        {"武力 >", "“武力 >”：比较的两边都要写出"},
        {"秦 >= 90", "“秦 >= 90”：没有名为“秦”的能力"},
        {"≥ 90", "“≥ 90”：比较的两边都要写出"},
        {"武力 >= 高", "“武力 >= 高”：“高”不是整数"},
        {"特技 > 神算", "“特技 > 神算”：特技只能用 = 或 ≠ 查找"},
        {"秦 特技 = 无敌", "“特技 = 无敌”：没有名为“无敌”的特技"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const OfficerFilter filter = OfficerFilter::parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(filter.valid());
        // This holds for readable words too: 秦 in the last case is not kept as a filter of its
        // own.
        EXPECT_TRUE(filter.empty()) << "a filter it cannot read keeps no word";
        // Only the start is compared, so the error may go on after it.
        EXPECT_TRUE(filter.error().startsWith(QString::fromUtf8(c.message)))
            << filter.error().toStdString();
    }
}

TEST(OfficerFilter, EmptyIsWhatTheListShowsAsANewOfficer)
{
    // The list names a slot 新武将N by its family name alone: an officer with only a given name
    // is listed, and found, as empty; one with only a family name is not.
    const struct
    {
        const char* tag;
        std::uint8_t family;
        std::uint8_t given;
        bool unnamed;
    } cases[] = {
        {"no name at all", 0, 0, true},
        {"a given name only", 0, 0x90, true},
        {"a family name only", 0x90, 0, false},
        {"both names", 0x90, 0x90, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Record rec{};
        rec[familyName.offset] = c.family;
        rec[givenName.offset] = c.given;
        // Gives the given name a full two-byte code, 90 60, or leaves it all zero. The family name
        // has just its first byte, which is enough to count as named.
        rec[givenName.offset + 1] = c.given ? 0x60 : 0;
        const OfficerNames names = officerNames(rec, 5, test::shippedTables());
        // The placeholder in the list and the word 空 must agree on every row, so both are held
        // against the same flag. The slot number 5 goes into the placeholder; 854 is only the
        // number the filter sees.
        EXPECT_EQ(names.list == QStringLiteral("新武将5"), c.unnamed);
        EXPECT_EQ(OfficerFilter::parse(QStringLiteral("空")).matches({854, names.list, rec}),
                  c.unnamed);
    }
}
