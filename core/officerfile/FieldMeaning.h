// What each field of a record means to the people who edit it: the label the form shows beside
// it, what kind of value it holds (a number, a choice from a list, an aptitude, a skill, an
// officer, a debate bit, a name, the biography), and the rules that turn the stored value into
// what is shown and what is typed or picked back into the stored value. One table, in the order
// a commit stores the fields; the editor's show and commit, and any tool that wants "男" for sex 0,
// read it.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringView>

#include "core/officerfile/OfficerRecord.h"
#include "core/officerfile/Vocabularies.h"

namespace veltrane {

enum class Meaning : std::uint8_t {
    CommitMarker, // never shown; a commit stores kCommitted
    Portrait,     // the portrait number: shown as the picture, stored from the current portrait
    Number8,      // an unsigned byte, shown in decimal
    Number16,     // an unsigned 16-bit number, shown in decimal
    Choice,       // the index of an item of `items`
    Skill,        // as Choice over kSkills, whose last item "无" stands for 255
    Aptitude,     // S, A, B, C: the stored value is 3 - index
    Officer,      // an officer number, an item of the roster; its last item "无" is 0xFFFF
    DebateBit,    // one bit (`mask`) of debateSkills
    Name,         // a name in the game's code (core/officerfile/OfficerText.h)
    Biography,    // the biography in the game's code (core/officerfile/OfficerText.h)
};

// The field's name in the record layout ("leadership"), as JSON keys, CSV headers and the
// command line's reports spell it.
inline QString fieldName(const Field& f)
{
    return QString::fromLatin1(f.name.data(), qsizetype(f.name.size()));
}

struct FieldMeaning
{
    QStringView label; // as the form shows it; the commit's messages name the field by it
    Field field;
    Meaning kind;
    ItemList items = {};   // Choice, Skill, Aptitude
    std::uint8_t mask = 0; // DebateBit
};

// What a commit stores in commitMarker.
inline constexpr std::uint8_t kCommitted = 8;
// What a cleared aptitude box stores.
inline constexpr std::uint8_t kNoAptitude = 4;
// The stored value of the skill list's "无" and of a cleared choice box.
inline constexpr std::uint8_t kNoSkill = 255;
inline constexpr int kSkillNoneItem = 100;

// The normalisations, the only bytes a commit of an untouched form may change: commitMarker
// becomes kCommitted; bits 0..2 of debateSkills, which carry no skill, are cleared; a skill of
// 100 is stored as 255 and an officer reference of 1000 as 0xFFFF (both are their list's "无").
inline constexpr std::uint8_t kDebateSkillBits = 0xF8;

// clang-format off
inline constexpr FieldMeaning kFieldMeanings[] = {
    {u"",             commitMarker,       Meaning::CommitMarker},
    {u"性别",         sex,                Meaning::Choice,   kSexes},
    {u"头像",         portrait,           Meaning::Portrait},
    {u"世代",         generation,         Meaning::Number8},
    {u"帽子",         hat,                Meaning::Number8},
    {u"脸部",         face,               Meaning::Number8},
    {u"上衣",         coat,               Meaning::Number8},
    {u"披风",         cloak,              Meaning::Number8},
    {u"护腕",         bracer,             Meaning::Number8},
    {u"鞋裤",         boots,              Meaning::Number8},
    {u"箭袋",         quiver,             Meaning::Number8},
    {u"形象8",        look8,              Meaning::Number8},
    {u"武器（左）",   weaponLeft,         Meaning::Number8},
    {u"武器（右）",   weaponRight,        Meaning::Number8},
    {u"马",           horse,              Meaning::Number8},
    {u"统率",         leadership,         Meaning::Number8},
    {u"武力",         war,                Meaning::Number8},
    {u"智力",         intelligence,       Meaning::Number8},
    {u"政治",         politics,           Meaning::Number8},
    {u"魅力",         charm,              Meaning::Number8},
    {u"特技",         skill,              Meaning::Skill,    kSkills},
    {u"统率成长类型", leadershipGrowth,   Meaning::Choice,   kGrowthTypes},
    {u"武力成长类型", warGrowth,          Meaning::Choice,   kGrowthTypes},
    {u"智力成长类型", intelligenceGrowth, Meaning::Choice,   kGrowthTypes},
    {u"政治成长类型", politicsGrowth,     Meaning::Choice,   kGrowthTypes},
    {u"魅力成长类型", charmGrowth,        Meaning::Choice,   kGrowthTypes},
    {u"枪兵",         spearAptitude,      Meaning::Aptitude, kAptitudes},
    {u"戟兵",         halberdAptitude,    Meaning::Aptitude, kAptitudes},
    {u"弩兵",         crossbowAptitude,   Meaning::Aptitude, kAptitudes},
    {u"骑兵",         cavalryAptitude,    Meaning::Aptitude, kAptitudes},
    {u"器械",         siegeAptitude,      Meaning::Aptitude, kAptitudes},
    {u"水军",         navyAptitude,       Meaning::Aptitude, kAptitudes},
    {u"姓",           familyName,         Meaning::Name},
    {u"名",           givenName,          Meaning::Name},
    {u"字",           styleName,          Meaning::Name},
    {u"出生年",       birthYear,          Meaning::Number16},
    {u"登场年",       debutYear,          Meaning::Number16},
    {u"死亡年",       deathYear,          Meaning::Number16},
    {u"列传",         biography,          Meaning::Biography},
    {u"舌战",         debateTopic,        Meaning::Choice,   kDebateTopics},
    {u"义理",         righteousness,      Meaning::Choice,   kRighteousness},
    {u"野望",         ambition,           Meaning::Choice,   kAmbition},
    {u"启用",         recruitPreference,  Meaning::Choice,   kRecruiting},
    {u"性格",         personality,        Meaning::Choice,   kPersonalities},
    {u"音声",         voice,              Meaning::Choice,   kVoices},
    {u"口调",         tone,               Meaning::Choice,   kTones},
    {u"拥汉",         hanAttitude,        Meaning::Choice,   kHanAttitudes},
    {u"战略",         strategy,           Meaning::Choice,   kStrategies},
    {u"地元执着",     homeAttachment,     Meaning::Choice,   kHomeAttachments},
    // Shown and stored from the highest bit down, as the form always has.
    {u"逆上",         debateSkills,       Meaning::DebateBit, {}, 0x80},
    {u"镇静",         debateSkills,       Meaning::DebateBit, {}, 0x40},
    {u"无视",         debateSkills,       Meaning::DebateBit, {}, 0x20},
    {u"诡辩",         debateSkills,       Meaning::DebateBit, {}, 0x10},
    {u"大喝",         debateSkills,       Meaning::DebateBit, {}, 0x08},
    {u"父亲",         father,             Meaning::Officer},
    {u"母亲",         mother,             Meaning::Officer},
    {u"配偶",         spouse,             Meaning::Officer},
    {u"血缘",         bloodline,          Meaning::Number16},
    {u"相性相同武将", compatibleOfficer,  Meaning::Officer},
    {u"义兄弟1",      swornSibling1,      Meaning::Officer},
    {u"义兄弟2",      swornSibling2,      Meaning::Officer},
    {u"亲近武将1",    relationEntry(likedOfficers, 0),    Meaning::Officer},
    {u"亲近武将2",    relationEntry(likedOfficers, 1),    Meaning::Officer},
    {u"亲近武将3",    relationEntry(likedOfficers, 2),    Meaning::Officer},
    {u"亲近武将4",    relationEntry(likedOfficers, 3),    Meaning::Officer},
    {u"亲近武将5",    relationEntry(likedOfficers, 4),    Meaning::Officer},
    {u"厌恶武将1",    relationEntry(dislikedOfficers, 0), Meaning::Officer},
    {u"厌恶武将2",    relationEntry(dislikedOfficers, 1), Meaning::Officer},
    {u"厌恶武将3",    relationEntry(dislikedOfficers, 2), Meaning::Officer},
    {u"厌恶武将4",    relationEntry(dislikedOfficers, 3), Meaning::Officer},
    {u"厌恶武将5",    relationEntry(dislikedOfficers, 4), Meaning::Officer},
    {u"相性",         compatibility,      Meaning::Number8},
};
// clang-format on

// The form shows the five debate bits in one group under this caption; where the byte is named
// as a whole (a column of an export), it goes by the same text.
inline constexpr QStringView kDebateSkillsLabel = u"舌战特技";

// The row of kFieldMeanings for `field` (and, for debateSkills, the bit `mask`). Used in constant
// expressions, where a field without a row fails to compile.
constexpr const FieldMeaning& meaningOf(const Field& field, std::uint8_t mask = 0)
{
    for (const FieldMeaning& m : kFieldMeanings) {
        if (m.field.offset == field.offset && m.mask == mask) {
            return m;
        }
    }
    throw "no meaning for this field";
}

namespace detail {
constexpr bool meaningsAreConsistent()
{
    std::uint8_t bits = 0;
    for (const FieldMeaning& m : kFieldMeanings) {
        const bool u16 = m.kind == Meaning::Number16 || m.kind == Meaning::Officer ||
                         m.kind == Meaning::Portrait;
        const bool u8 = m.kind == Meaning::Number8 || m.kind == Meaning::Choice ||
                        m.kind == Meaning::Skill || m.kind == Meaning::Aptitude ||
                        m.kind == Meaning::CommitMarker || m.kind == Meaning::DebateBit;
        if ((u16 && m.field.size != 2) || (u8 && m.field.size != 1)) {
            return false;
        }
        const bool listed =
            m.kind == Meaning::Choice || m.kind == Meaning::Skill || m.kind == Meaning::Aptitude;
        if (listed == m.items.empty()) {
            return false;
        }
        if (m.kind == Meaning::DebateBit) {
            bits |= m.mask;
        }
    }
    return bits == kDebateSkillBits;
}
} // namespace detail
static_assert(detail::meaningsAreConsistent(),
              "each meaning fits its field's size, lists where it chooses, and the debate bits "
              "are the five skill bits");

// The field's stored number (a byte or a little-endian 16-bit value).
int storedValue(ConstOfficerRecord rec, const FieldMeaning& m);
// Stores `value`, cut to the field's size.
void storeValue(OfficerRecord rec, const FieldMeaning& m, int value);

// How many items a choice of this meaning offers: its list, or the roster for an officer.
int itemCount(const FieldMeaning& m);
// The item a stored value selects, or -1 when it lies outside the list.
int itemOfValue(const FieldMeaning& m, int value);
// The value the item `item` (0 or more) stores.
int valueOfItem(const FieldMeaning& m, int item);
// What a cleared choice stores, when the stored value was one of its items.
int valueOfNoItem(const FieldMeaning& m);

// The largest number the field holds (255 or 65535); the smallest is 0. The one range of a
// number that the form, the import and a batch change take.
constexpr int largestNumber(const FieldMeaning& m)
{
    return m.field.size == 2 ? 0xFFFF : 0xFF;
}

// A typed number for a Number8 / Number16 field: an integer (core/officerfile/NumberText.h) from 0
// to largestNumber(m). Throws StoreError naming the field's label otherwise.
int numberOfText(const FieldMeaning& m, const QString& text);

// What a commit refuses text in a choice box with when it begins none of the box's items.
QString noItemNamed(const FieldMeaning& m, const QString& text);

// `bits` with the debate bit of `m` set or cleared, and bits 0..2 cleared.
std::uint8_t withDebateBit(std::uint8_t bits, const FieldMeaning& m, bool on);

} // namespace veltrane
