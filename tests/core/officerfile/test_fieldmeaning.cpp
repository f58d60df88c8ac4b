// What a stored value means without any widget: the item it selects in its list, the value an
// item stores, what a cleared choice stores, and the typed numbers a field takes.
#include <gtest/gtest.h>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/StoreError.h"

namespace veltrane {
namespace {

// One stored value checked both ways, from value to item and from item back to value.
struct ChoiceCase
{
    const char* tag;
    const FieldMeaning& meaning;
    int stored;
    int item;         // -1: outside the list
    const char* text; // the item's text, when inside
};

TEST(FieldMeaning, AStoredValueSelectsItsItemAndTheItemStoresItAgain)
{
    const ChoiceCase cases[] = {
        {"sex 0 is 男", meaningOf(sex), 0, 0, "男"},
        {"sex 2 lies outside the list", meaningOf(sex), 2, -1, nullptr},
        {"skill 255 is 无", meaningOf(skill), 255, kSkillNoneItem, "无"},
        {"skill 100 is 无 too", meaningOf(skill), 100, kSkillNoneItem, "无"},
        {"aptitude 3 is S", meaningOf(spearAptitude), 3, 0, "S"},
        {"aptitude 0 is C", meaningOf(navyAptitude), 0, 3, "C"},
        {"aptitude 4 lies outside", meaningOf(navyAptitude), 4, -1, nullptr},
        {"officer 0xFFFF is the roster's 无", meaningOf(father), 0xFFFF, kNoOfficerItem, nullptr},
        {"officer 1000 is 无 too", meaningOf(spouse), 1000, kNoOfficerItem, nullptr},
        {"officer 1001 lies outside", meaningOf(mother), 1001, -1, nullptr},
        {"the last tone", meaningOf(tone), 15, 15, "男普通"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.tag);
        const int item = itemOfValue(c.meaning, c.stored);
        EXPECT_EQ(item, c.item);
        // A value outside the list has no item to read or store. Going on would index the items
        // with -1 turned into a huge unsigned number.
        if (item < 0) {
            continue;
        }
        if (c.text) {
            EXPECT_EQ(c.meaning.items[std::size_t(item)].toString(), QString::fromUtf8(c.text));
        }
        // 无 is stored as 255 / 0xFFFF whatever value selected it.
        const int again = valueOfItem(c.meaning, item);
        // Compared by item because the value itself may change: skill 100 selects 无, which stores
        // 255, and 255 selects 无 again.
        EXPECT_EQ(itemOfValue(c.meaning, again), item);
        // The two values allowed to change are 100 and 1000, each to the usual value for none. Any
        // other must come back as it was.
        EXPECT_TRUE(again == c.stored || (c.stored == 100 && again == kNoSkill) ||
                    (c.stored == 1000 && again == kNoOfficer));
    }
    EXPECT_EQ(valueOfNoItem(meaningOf(spearAptitude)), kNoAptitude);
    EXPECT_EQ(valueOfNoItem(meaningOf(father)), kNoOfficer);
    EXPECT_EQ(valueOfNoItem(meaningOf(voice)), 255);
}

TEST(FieldMeaning, ATypedNumberMustFitItsField)
{
    // Both are the largest value their field takes, so the bounds are inclusive. A leading $ marks
    // hexadecimal.
    EXPECT_EQ(numberOfText(meaningOf(leadership), QStringLiteral("255")), 255);
    EXPECT_EQ(numberOfText(meaningOf(birthYear), QStringLiteral("$FFFF")), 0xFFFF);
    // A plain try instead of EXPECT_THROW, because the text of the error is checked as well.
    try {
        numberOfText(meaningOf(leadership), QStringLiteral("256"));
        ADD_FAILURE() << "256 does not fit a byte";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), "“统率”须在 0 到 255 之间，256 超出了范围。");
    }
    // A stray letter refuses the whole text; it is not read as 12.
    EXPECT_THROW(numberOfText(meaningOf(birthYear), QStringLiteral("12a")), StoreError);
}

TEST(FieldMeaning, EachDebateBitKeepsTheOthersAndClearsTheUnusedLowBits)
{
    const FieldMeaning& top = meaningOf(debateSkills, 0x80);
    EXPECT_EQ(top.label, QStringView(u"逆上"));
    // 0x47 with 0x80 set is 0xC7, and clearing the low bits 0x07 leaves 0xC0: bit 0x40 is kept.
    EXPECT_EQ(withDebateBit(0x47, top, true), 0xC0);
    // 0xC7 without 0x80 is 0x47, and the low bits go again, which leaves 0x40.
    EXPECT_EQ(withDebateBit(0xC7, top, false), 0x40);
}

} // namespace
} // namespace veltrane
