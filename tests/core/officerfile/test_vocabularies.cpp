// The fixed texts of the roster and the skill list, held against the game's own numbering: an
// entry one place off names the wrong officer in every reference the user edits.
#include <QHash>
#include <QString>
#include <gtest/gtest.h>

#include "core/officerfile/Vocabularies.h"

namespace veltrane {
namespace {

struct Entry
{
    int index;
    const char16_t* text;
};

TEST(OfficerRosterTexts, HasOneEntryPerOfficerNumberAndNoneLast)
{
    const QStringList roster = initialRosterTexts();
    ASSERT_EQ(roster.size(), 1001);
    EXPECT_EQ(roster[1000], u"无");
}

TEST(OfficerRosterTexts, EntriesSitAtTheirOfficerNumbers)
{
    const Entry entries[] = {
        // historical officers, with the game's Japanese character forms
        {0, u"阿会喃"},
        {1, u"韦昭"},
        {5, u"尹黙"},
        {66, u"楽就"},
        {86, u"夏侯覇"},
        {98, u"関羽"},
        {343, u"曹操"},
        {394, u"张允"},
        {427, u"张特"},
        {430, u"张邈"},
        {512, u"马岱"},
        {515, u"马超"},
        {610, u"李孚"},
        {614, u"刘焉"},
        {669, u"卢植"},
        // numbered historical officers
        {670, u"史实０１"},
        {679, u"史实１０"},
        {699, u"史实３０"},
        // named characters and roles
        {700, u"霊帝"},
        {717, u"男"},
        {718, u"女"},
        {762, u"学者"},
        // event officers: the tens place runs on from ９ to Ａ
        {763, u"イベ６４"},
        {798, u"イベ９９"},
        {799, u"イベＡ０"},
        // other eras
        {800, u"孔丘"},
        {806, u"赢政"},
        {831, u"萧何"},
        {832, u"いに３３"},
        {849, u"いに５０"},
        // custom officers before a load: ASCII digits, no leading zeros
        {850, u"新武将1"},
        {858, u"新武将9"},
        {859, u"新武将10"},
        {999, u"新武将150"},
    };
    const QStringList roster = initialRosterTexts();
    ASSERT_EQ(roster.size(), 1001);
    for (const Entry& e : entries) {
        EXPECT_EQ(roster[e.index], QString::fromUtf16(e.text)) << "index " << e.index;
    }
}

TEST(OfficerRosterTexts, NumberedEntriesUseFullWidthCharacters)
{
    const QStringList roster = initialRosterTexts();
    ASSERT_EQ(roster.size(), 1001);
    EXPECT_EQ(roster[670].at(2).unicode(), 0xFF10); // ０
    EXPECT_EQ(roster[670].at(3).unicode(), 0xFF11); // １
    EXPECT_EQ(roster[799].at(2).unicode(), 0xFF21); // Ａ
    EXPECT_EQ(roster[799].at(3).unicode(), 0xFF10);
    EXPECT_EQ(roster[849].at(2).unicode(), 0xFF15); // ５
}

// The game's roster names some officers twice; any other repeat would be a copying slip.
TEST(OfficerRosterTexts, OnlyTheGamesOwnNamesRepeat)
{
    const QStringList roster = initialRosterTexts();
    QHash<QString, QList<int>> where;
    for (int k = 0; k < roster.size(); ++k) {
        where[roster[k]].append(k);
    }
    QHash<QString, QList<int>> repeated;
    for (auto it = where.cbegin(); it != where.cend(); ++it) {
        if (it.value().size() > 1) {
            repeated.insert(it.key(), it.value());
        }
    }
    const QHash<QString, QList<int>> expected{
        {QStringLiteral("张南"), {428, 429}},
        {QStringLiteral("马忠"), {513, 514}},
        {QStringLiteral("李豊"), {611, 612, 613}},
    };
    EXPECT_EQ(repeated, expected);
}

TEST(SkillList, Has101SkillsWithNoneLast)
{
    const QStringList skills = itemTexts(kSkills);
    ASSERT_EQ(skills.size(), 101);
    const Entry entries[] = {
        {0, u"飞将"},  {1, u"遁走"},  {25, u"白马"}, {48, u"霸王"},
        {73, u"沈著"}, {88, u"米道"}, {99, u"内助"}, {100, u"无"},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(skills[e.index], QString::fromUtf16(e.text)) << "index " << e.index;
    }
    EXPECT_EQ(skills.indexOf(QStringLiteral("无")), 100);
}

} // namespace
} // namespace veltrane
