// The warnings of the health check: one small file per rule with the problem it must give, the
// fixes applied until the rule is quiet, and the sample file, which must give none.
#include <functional>
#include <random>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "core/document/HealthCheck.h"
#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/OfficerText.h"
#include "core/officerfile/RosterNames.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;

namespace veltrane {
// Failures name the fix's field instead of its bytes.
void PrintTo(const FieldFix& fix, std::ostream* os)
{
    *os << "slot " << fix.slot << " " << fix.field->label.toString().toStdString() << " = "
        << fix.value;
}
} // namespace veltrane

namespace {

// Cuts the records out of a whole file: the header is skipped and anything after the image is
// dropped. The bytes must hold at least kHeaderSize + kImageSize, since the copy checks no length.
OfficerFile imageOf(const QByteArray& bytes)
{
    OfficerFile file;
    std::copy(bytes.begin() + qsizetype(kHeaderSize),
              bytes.begin() + qsizetype(kHeaderSize + kImageSize), file.bytes().begin());
    return file;
}

// Writes both name fields in the game's own encoding. Each field is zeroed first so that no tail
// of a longer old name stays behind a shorter new one. The text must fit its field, as the copy
// has no bound of its own.
void setName(OfficerFile& file, int slot, const char* family, const char* given)
{
    for (const auto& [field, text] :
         {std::pair{&familyName, family}, std::pair{&givenName, given}}) {
        const QByteArray game = sample::toGameText(test::shippedTables(), QString::fromUtf8(text));
        auto bytes = bytesOf(file.record(slot), *field);
        std::fill(bytes.begin(), bytes.end(), 0);
        std::copy(game.begin(), game.end(), bytes.begin());
    }
}

// 850 秦岚 (male, born 170), 851 苏婉 (female, born 172), 852 秦朗 (male, born 195); no
// references, one compatibility; every other slot unnamed.
OfficerFile threeOfficers()
{
    OfficerFile file = imageOf(sample::OfficerFileBuilder(26).bytes());
    const struct
    {
        int slot;
        const char* family;
        const char* given;
        std::uint8_t sex;
        std::uint16_t birth;
    } officers[] = {{1, "秦", "岚", 0, 170}, {2, "苏", "婉", 1, 172}, {3, "秦", "朗", 0, 195}};
    // The values are chosen to keep every rule quiet until a case breaks one. 850 has the years
    // 170, 190 and 230 for birth, debut and death, and 852 is born 25 years after 850 and 23 after
    // 851, well past the 12 years the parent rule asks for.
    for (const auto& o : officers) {
        setName(file, o.slot, o.family, o.given);
        OfficerRecord rec = file.record(o.slot);
        writeU8(rec, sex, o.sex);
        writeU16(rec, birthYear, o.birth);
        writeU16(rec, debutYear, std::uint16_t(o.birth + 20));
        writeU16(rec, deathYear, std::uint16_t(o.birth + 60));
        writeU8(rec, compatibility, 10);
    }
    return file;
}

// Gives the address of the shared meaning, not of a copy, because the tests compare a problem's
// field by pointer.
const FieldMeaning* meaning(const Field& f)
{
    return &meaningOf(f);
}
// Entries count from 0 while the labels count from 1, so liked(4) is “亲近武将5”.
const FieldMeaning* liked(int entry)
{
    return &meaningOf(relationEntry(likedOfficers, entry));
}
// Counts as liked does: disliked(2) is “厌恶武将3”.
const FieldMeaning* disliked(int entry)
{
    return &meaningOf(relationEntry(dislikedOfficers, entry));
}

// Takes a slot for the officer who refers but an officer number for the one referred to: refer(f,
// 1, meaning(spouse), 851) makes 850 name the officer in slot 2.
void refer(OfficerFile& file, int slot, const FieldMeaning* m, int number)
{
    storeValue(file.record(slot), *m, number);
}

// What a case expects of one problem. The severity is left out because the test derives it from
// the rule, and a fix of nullopt demands that none is offered.
struct Expected
{
    std::string_view rule;
    int slot;
    const FieldMeaning* field;
    const char* text;
    std::optional<FieldFix> fix;
};

// Runs the warnings alone, without the value errors of the whole file check, so a case sees
// nothing but what these rules report.
std::vector<Problem> check(const OfficerFile& file)
{
    return officerWarnings(file, test::shippedTables());
}

} // namespace

// Every case starts from its own copy of the three officers, makes its change and compares the
// problems one by one, in order. Fixes that were offered are then applied and the file is checked
// again.
TEST(HealthCheck, EachRuleGivesItsProblemAndItsFixQuietsIt)
{
    using F = std::function<void(OfficerFile&)>;
    const auto none = std::nullopt;
    const struct
    {
        const char* tag;
        F change;
        std::vector<Expected> problems;
    } cases[] = {
        {"mutual spouses and a son give nothing",
         [](OfficerFile& f) {
             // This family meets every rule on references: the spouses name each other, the father
             // is a man, the mother a woman, and both are more than 12 years older than the son.
             refer(f, 1, meaning(spouse), 851);
             refer(f, 2, meaning(spouse), 850);
             refer(f, 3, meaning(father), 850);
             refer(f, 3, meaning(mother), 851);
         },
         {}},
        {"an unnamed slot is not looked at",
         [](OfficerFile& f) { refer(f, 20, meaning(spouse), 850); },
         {}},
        {"reference to an unnamed slot",
         [](OfficerFile& f) { refer(f, 1, liked(0), 860); },
         {{"empty-slot", 1, liked(0), "850 秦岚：“亲近武将1”指向空的武将位置 860", none}}},
        {"reference to oneself",
         [](OfficerFile& f) { refer(f, 1, meaning(spouse), 850); },
         {{"self", 1, meaning(spouse), "850 秦岚：“配偶”指向自己",
           FieldFix{1, meaning(spouse), kNoOfficer}}}},
        {"spouse without one",
         [](OfficerFile& f) { refer(f, 1, meaning(spouse), 851); },
         {{"spouse-one-sided", 1, meaning(spouse),
           "850 秦岚：“配偶”是 851 苏婉，但 851 苏婉 的配偶不是 850 秦岚",
           FieldFix{2, meaning(spouse), 850}}}},
        {"spouse married to another",
         [](OfficerFile& f) {
             // 851 and 852 name each other, so only the claim of 850 is one-sided. The one spouse
             // field of 851 is taken, hence no fix.
             refer(f, 1, meaning(spouse), 851);
             refer(f, 2, meaning(spouse), 852);
             refer(f, 3, meaning(spouse), 851);
         },
         {{"spouse-one-sided", 1, meaning(spouse),
           "850 秦岚：“配偶”是 851 苏婉，但 851 苏婉 的配偶不是 850 秦岚", none}}},
        {"spouse claimed by two",
         [](OfficerFile& f) {
             // 851 has no spouse, yet two officers claim the place. Either fix would leave the
             // other claim one-sided, so neither is offered.
             refer(f, 1, meaning(spouse), 851);
             refer(f, 3, meaning(spouse), 851);
         },
         {{"spouse-one-sided", 1, meaning(spouse),
           "850 秦岚：“配偶”是 851 苏婉，但 851 苏婉 的配偶不是 850 秦岚", none},
          {"spouse-one-sided", 3, meaning(spouse),
           "852 秦朗：“配偶”是 851 苏婉，但 851 苏婉 的配偶不是 852 秦朗", none}}},
        {"sworn siblings claimed by two take both free places",
         [](OfficerFile& f) {
             // The claimant's own place does not decide where the answer goes: 850 names 851 in
             // the second place but gets 851's first free one, because his slot comes first. 852
             // gets the second.
             refer(f, 1, meaning(swornSibling2), 851);
             refer(f, 3, meaning(swornSibling1), 851);
         },
         {{"sworn-one-sided", 1, meaning(swornSibling2),
           "850 秦岚：“义兄弟2”是 851 苏婉，但 851 苏婉 的义兄弟中没有 850 秦岚",
           FieldFix{2, meaning(swornSibling1), 850}},
          {"sworn-one-sided", 3, meaning(swornSibling1),
           "852 秦朗：“义兄弟1”是 851 苏婉，但 851 苏婉 的义兄弟中没有 852 秦朗",
           FieldFix{2, meaning(swornSibling2), 852}}}},
        {"sworn sibling with no free place",
         [](OfficerFile& f) {
             refer(f, 1, meaning(swornSibling1), 851);
             refer(f, 2, meaning(swornSibling1), 852);
             // Officer 17 is one of the fixed officers below 850 and has no record in this file,
             // so nothing can be asked of him in return. He serves to fill the last place of 851.
             refer(f, 2, meaning(swornSibling2), 17);
             refer(f, 3, meaning(swornSibling1), 851);
         },
         {{"sworn-one-sided", 1, meaning(swornSibling1),
           "850 秦岚：“义兄弟1”是 851 苏婉，但 851 苏婉 的义兄弟中没有 850 秦岚", none}}},
        {"one sworn sibling twice",
         [](OfficerFile& f) {
             refer(f, 1, meaning(swornSibling1), 851);
             refer(f, 1, meaning(swornSibling2), 851);
             // 851 names 850 back, which keeps the one-sided rule out of this case and leaves the
             // repeated name as the only problem.
             refer(f, 2, meaning(swornSibling1), 850);
         },
         {{"sworn-twice", 1, meaning(swornSibling2),
           "850 秦岚：“义兄弟2”是 851 苏婉，与“义兄弟1”重复",
           FieldFix{1, meaning(swornSibling2), kNoOfficer}}}},
        {"liked twice",
         [](OfficerFile& f) {
             // The two entries are not neighbours, so the rule must compare the whole list. The
             // problem and its fix fall on the later entry, and the earlier one stays.
             refer(f, 1, liked(1), 851);
             refer(f, 1, liked(4), 851);
         },
         {{"liked-twice", 1, liked(4), "850 秦岚：“亲近武将5”是 851 苏婉，与“亲近武将2”重复",
           FieldFix{1, liked(4), kNoOfficer}}}},
        {"disliked twice",
         [](OfficerFile& f) {
             refer(f, 1, disliked(0), 852);
             refer(f, 1, disliked(2), 852);
         },
         {{"disliked-twice", 1, disliked(2), "850 秦岚：“厌恶武将3”是 852 秦朗，与“厌恶武将1”重复",
           FieldFix{1, disliked(2), kNoOfficer}}}},
        {"liked and disliked",
         [](OfficerFile& f) {
             // The problem is put on the disliked entry, though the liked one is just as much part
             // of it, and no fix is offered.
             refer(f, 1, liked(2), 851);
             refer(f, 1, disliked(0), 851);
         },
         {{"liked-and-disliked", 1, disliked(0),
           "850 秦岚：851 苏婉 既是“亲近武将3”又是“厌恶武将1”", none}}},
        {"compatible officer of another compatibility",
         [](OfficerFile& f) {
             refer(f, 1, meaning(compatibleOfficer), 851);
             // 850 keeps the compatibility of 10 that all three officers start with, so the two
             // now differ by value.
             writeU8(f.record(2), compatibility, 20);
         },
         {{"compatible-differs", 1, meaning(compatibleOfficer),
           "850 秦岚：“相性相同武将”851 苏婉 的相性是 20，本人的相性是 10", none}}},
        {"father born after the son",
         [](OfficerFile& f) {
             refer(f, 3, meaning(father), 850);
             // Only the birth year moves. Debut and death of 852 stay at 215 and 255, after the
             // new birth year, so the date rules keep quiet.
             writeU16(f.record(3), birthYear, 165);
         },
         {{"parent-born-after", 3, meaning(father),
           "852 秦朗：“父亲”850 秦岚 生于 170 年，晚于本人（165 年）", none}}},
        {"mother 11 years older",
         [](OfficerFile& f) {
             refer(f, 3, meaning(mother), 851);
             // 183 - 172 = 11, one year short of the limit.
             writeU16(f.record(3), birthYear, 183);
         },
         {{"parent-too-young", 3, meaning(mother),
           "852 秦朗：“母亲”851 苏婉 生于 172 年，只比本人早 11 年（不足 12 年）", none}}},
        {"mother 12 years older gives nothing",
         [](OfficerFile& f) {
             refer(f, 3, meaning(mother), 851);
             // 184 - 172 = 12, the smallest gap that passes: the rule reports gaps below 12, not
             // 12 itself.
             writeU16(f.record(3), birthYear, 184);
         },
         {}},
        {"parent born the same year",
         [](OfficerFile& f) {
             refer(f, 3, meaning(father), 850);
             // A gap of 0 belongs to the too-young rule. The born-after rule starts only when the
             // parent's year is greater than the child's.
             writeU16(f.record(3), birthYear, 170);
         },
         {{"parent-too-young", 3, meaning(father),
           "852 秦朗：“父亲”850 秦岚 生于 170 年，只比本人早 0 年（不足 12 年）", none}}},
        {"father who is a woman",
         [](OfficerFile& f) { refer(f, 3, meaning(father), 851); },
         {{"parent-sex", 3, meaning(father), "852 秦朗：“父亲”851 苏婉 的性别是女", none}}},
        {"debut before birth",
         [](OfficerFile& f) { writeU16(f.record(1), debutYear, 160); },
         {{"debut-before-birth", 1, meaning(debutYear), "850 秦岚：登场年 160 早于出生年 170",
           none}}},
        {"death before birth is told once",
         [](OfficerFile& f) { writeU16(f.record(1), deathYear, 160); },
         {{"death-before-birth", 1, meaning(deathYear), "850 秦岚：死亡年 160 早于出生年 170",
           none}}},
        {"death before debut",
         [](OfficerFile& f) { writeU16(f.record(1), deathYear, 180); },
         {{"death-before-debut", 1, meaning(deathYear), "850 秦岚：死亡年 180 早于登场年 190",
           none}}},
        {"same full name",
         [](OfficerFile& f) { setName(f, 3, "秦", "岚"); },
         {{"same-name", 3, meaning(familyName), "852 秦岚：与 850 秦岚 同名", none}}},
        {"same full name split otherwise",
         [](OfficerFile& f) {
             // Both join to 司马澈, the first as 司马 + 澈 and the second as 司 + 马澈. Comparing field by
             // field would miss this pair.
             setName(f, 2, "司马", "澈");
             setName(f, 3, "司", "马澈");
         },
         {{"same-name", 3, meaning(familyName), "852 司马澈：与 851 司马澈 同名", none}}},
    };
    // Collects the rules that really gave a problem, for the comparison with the full rule list at
    // the end. A rule added without a case here fails the test.
    std::set<std::string_view> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        OfficerFile file = threeOfficers();
        c.change(file);
        const std::vector<Problem> found = check(file);
        // Stops the test on a wrong count, since the loop below indexes the expected problems by
        // the number found.
        ASSERT_EQ(found.size(), c.problems.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            const Problem& p = found[i];
            const Expected& e = c.problems[i];
            EXPECT_EQ(p.rule, e.rule);
            // A reference to an empty slot is an error: the import refuses it too.
            EXPECT_EQ(p.severity, p.rule == "empty-slot" ? Severity::Error : Severity::Warning);
            EXPECT_EQ(p.slot, e.slot);
            EXPECT_EQ(p.field, e.field) << p.field->label.toString().toStdString();
            EXPECT_EQ(p.text, QString::fromUtf8(e.text));
            EXPECT_EQ(p.fix, e.fix);
        }
        for (const Problem& p : found) {
            covered.insert(p.rule);
        }
        // Every fix of one check applied together quiets the rules that gave them.
        bool fixed = false;
        // All fixes come from the one check made before any was applied, so they must not get in
        // each other's way: the two sworn claims on 851 have to land in different places.
        for (const Problem& p : found) {
            if (p.fix) {
                applyFix(file, *p.fix);
                fixed = true;
            }
        }
        // Cases without a fix keep their problem and are not checked again. Where one was applied
        // the file must give no problem at all, so a fix may not raise another rule either.
        if (fixed) {
            EXPECT_EQ(check(file).size(), 0u);
        }
    }
    for (const HealthRule& rule : healthRules()) {
        EXPECT_TRUE(covered.contains(rule.id)) << "no case for " << rule.id;
    }
}

TEST(HealthCheck, FixesOfManyLinkedOfficersApplyTogether)
{
    // Records of random bytes whose references mostly name our own officers, so that one-sided
    // and duplicate links are common and many fixes meet on the same officers.
    std::mt19937_64 random(26);
    // Of ten draws, three are no officer, five fall on 850 to 869 (slots 1 to 20) and two on the
    // fixed officers 0 to 849.
    const auto reference = [&]() -> int {
        const auto r = random() % 10;
        return r < 3   ? kNoOfficer
               : r < 8 ? officerOfSlot(1 + int(random() % 20))
                       : int(random() % 850);
    };
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        OfficerFile file;
        for (std::uint8_t& b : file.bytes()) {
            b = std::uint8_t(random());
        }
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            OfficerRecord rec = file.record(slot);
            // Slots 7 and 14 and all from 21 on start their family name with a zero and so count
            // as unnamed. Some references to 850 to 869 therefore hit an empty slot.
            rec[familyName.offset] = slot <= 20 && slot % 7 != 0 ? 0x88 : 0; // some unnamed
            rec[familyName.offset + 1] = std::uint8_t(0x9F + slot % 2);
            for (const FieldMeaning& m : kFieldMeanings) {
                if (m.kind == Meaning::Officer) {
                    // Replaces the random bytes in the reference fields, because a random 16-bit
                    // number would seldom name one of the twenty officers.
                    storeValue(rec, m, reference());
                }
            }
        }
        // A fix may make room for another (a cleared reference to oneself frees a place for a
        // sworn sibling), so they are applied round by round; none fights another.
        int rounds = 0;
        // Each pass checks the file and applies every fix offered; the loop ends after a pass
        // without a fix, or after five passes.
        for (bool fixed = true; fixed && rounds < 5; ++rounds) {
            fixed = false;
            // Starts empty in each pass: a place may be written again in a later pass, but twice
            // within one pass would mean that one fix undoes another.
            std::set<std::pair<int, const FieldMeaning*>> written;
            // The list is complete before the first fix is written, so changing the file inside
            // the loop does not change what it runs over.
            for (const Problem& p : check(file)) {
                const auto rule = std::find_if(healthRules().begin(), healthRules().end(),
                                               [&](const HealthRule& r) { return r.id == p.rule; });
                ASSERT_NE(rule, healthRules().end());
                // Holds one way only: a rule that is not marked as fixing may never offer a fix,
                // while a marked one may offer none, as for a spouse who is married to another.
                EXPECT_TRUE(!p.fix || rule->fixes) << p.rule;
                EXPECT_FALSE(isUnnamed(file.record(p.slot)));
                if (p.fix) {
                    EXPECT_TRUE(written.emplace(p.fix->slot, p.fix->field).second)
                        << "two fixes write " << p.fix->slot << " "
                        << p.fix->field->label.toString().toStdString();
                    applyFix(file, *p.fix);
                    fixed = true;
                }
            }
        }
        // The quiet last pass is counted too, so at most three passes may apply fixes and the
        // fourth must find nothing left to fix.
        EXPECT_LT(rounds, 5) << "the fixes do not settle";
    }
}

// The free places of a sworn sibling go to the officers who name them without being named back,
// in slot order; here against the first way, which counted the slots before each claim anew, on
// files where many slots claim the same few officers.
TEST(HealthCheck, SwornFixesTakeFreePlacesAsTheFirstWayGaveThem)
{
    const auto value = [](ConstOfficerRecord rec, const Field& f) { return int(readU16(rec, f)); };
    const auto namesSworn = [&](ConstOfficerRecord rec, int number) {
        return value(rec, swornSibling1) == number || value(rec, swornSibling2) == number;
    };
    // Works out the fix for the officer in slot, who names other without being named back. The
    // rank is the number of earlier slots with an equal claim, and the claim gets the free place
    // of that rank. For 850 and 852 both naming 851 with two free places, 850 has rank 0 and gets
    // the first, 852 has rank 1 and gets the second; a third claimant has rank 2 and gets none.
    const auto firstWay = [&](const OfficerFile& file, int slot, int other) {
        const ConstOfficerRecord theirs = file.record(slotOfOfficer(other));
        int rank = 0;
        for (int s = 1; s < slot; ++s) {
            const ConstOfficerRecord rec = file.record(s);
            const bool names = !isUnnamed(rec) && (value(rec, swornSibling1) == other ||
                                                   value(rec, swornSibling2) == other);
            // Three sorts of earlier slots take no place: those who do not name other, other
            // himself when he names himself, and those he already names back.
            rank += names && officerOfSlot(s) != other && !namesSworn(theirs, officerOfSlot(s));
        }
        std::optional<FieldFix> fix;
        for (const Field* place : {&swornSibling1, &swornSibling2}) {
            const int v = value(theirs, *place);
            // Both values for no officer count as free. The rank goes down only at a free place,
            // because the right side of the && is skipped at a taken one, and after the match it
            // is negative, so a second free place cannot match again.
            if ((v == kNoOfficer || v == kNoOfficerItem) && rank-- == 0) {
                fix = FieldFix{slotOfOfficer(other), &meaningOf(*place), officerOfSlot(slot)};
            }
        }
        return fix;
    };
    std::mt19937_64 random(31);
    std::size_t fixes = 0;
    std::size_t withoutFix = 0;
    for (int round = 0; round < 40; ++round) {
        OfficerFile file;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            OfficerRecord rec = file.record(slot);
            // About one slot in five is unnamed. Such a slot may still hold references, and these
            // must not use up a free place.
            rec[familyName.offset] = random() % 5 != 0 ? 0x88 : 0; // some unnamed
            rec[familyName.offset + 1] = 0x9F;
            for (const Field* f : {&swornSibling1, &swornSibling2}) {
                // From a few claims on each officer to many.
                const int r = int(random() % 16);
                // The bound falls from 12 to 9, 6 and 3 over four rounds, so the share of real
                // claims rises from 3 in 16 to 12 in 16, with 1 in 16 for the other empty value.
                // Odd rounds spread the claims over 8 officers and even ones over 60, which gives
                // both crowded and thinly claimed places.
                storeValue(rec, meaningOf(*f),
                           r < 12 - round % 4 * 3 ? kNoOfficer
                           : r < 13 - round % 4 * 3
                               ? kNoOfficerItem
                               : officerOfSlot(1 + int(random() % (round % 2 ? 8 : 60))));
            }
        }
        for (const Problem& p : officerWarnings(file, test::shippedTables())) {
            if (p.rule != "sworn-one-sided") {
                continue;
            }
            // The problem's field is the place that holds the claim, so reading it from the
            // claimant's record gives the officer who does not name him back.
            const int other = value(file.record(p.slot), p.field->field);
            // Compares the whole optional: whether a fix is offered, and which slot, place and
            // number it writes.
            ASSERT_EQ(p.fix, firstWay(file, p.slot, other))
                << "round " << round << ", slot " << p.slot;
            ++(p.fix ? fixes : withoutFix);
        }
    }
    // Both counts guard the comparison itself: without enough claims that got a place and enough
    // that did not, the loop could agree while testing only one outcome.
    EXPECT_GT(fixes, 100u);
    EXPECT_GT(withoutFix, 100u);
}

TEST(HealthCheck, SampleFileGivesNoWarning)
{
    const OfficerFile file = imageOf(sample::buildSampleOfficerFile(test::shippedTables()).bytes());
    // Adds one failure per problem with its text, so a bad sample lists all its warnings at once
    // instead of a bare count.
    for (const Problem& p : check(file)) {
        ADD_FAILURE() << p.text.toStdString();
    }
}

// Files where many officers share few names, against the plain way of finding the name's first
// officer: every named slot before, in order. The names' bytes are drawn from a few, some with a
// zero inside (the name ends there) and some unnamed slots keep a given name, which names nobody.
TEST(HealthCheck, SameNameNamesTheFirstNamedOfficerOfIt)
{
    const CodeTables& tables = test::shippedTables();
    // The pools are made so that different splits meet in one full name: 秦 + 岚 and 秦岚 + nothing
    // are the same officer name. An empty family name leaves the slot unnamed.
    const QByteArray family[] = {sample::toGameText(tables, u"秦"_qs),
                                 sample::toGameText(tables, u"司马"_qs),
                                 sample::toGameText(tables, u"秦岚"_qs), QByteArray()};
    const QByteArray given[] = {sample::toGameText(tables, u"岚"_qs), QByteArray(),
                                sample::toGameText(tables, u"马"_qs)};
    std::mt19937_64 random(27);
    for (int n = 0; n < 40; ++n) {
        OfficerFile file = imageOf(sample::OfficerFileBuilder(std::uint32_t(n)).bytes());
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            for (const auto& [field, pool, size] :
                 {std::tuple{&familyName, family, std::size(family)},
                  std::tuple{&givenName, given, std::size(given)}}) {
                auto bytes = bytesOf(file.record(slot), *field);
                std::fill(bytes.begin(), bytes.end(), 0);
                const QByteArray& text = pool[random() % size];
                std::copy(text.begin(), text.end(), bytes.begin());
                // In about one field of eight a random byte becomes zero. It shortens the name if
                // it falls inside the text, even between the two bytes of a character, and changes
                // nothing if it falls on the zeros behind it.
                if (random() % 8 == 0) {
                    bytes[random() % bytes.size()] = 0;
                }
            }
        }
        // Made only after all names are written, since the expected texts quote the names as the
        // finished file holds them.
        const RosterLookup roster(file, tables);
        std::vector<std::pair<int, QString>> expected;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            if (isUnnamed(file.record(slot))) {
                continue;
            }
            for (int s = 1; s < slot; ++s) {
                // Each field is cut at its first zero before the two are joined, so bytes left
                // behind a zero do not take part. The comparison is on bytes, not on decoded text.
                if (!isUnnamed(file.record(s)) &&
                    listNameBytes(bytesOf(file.record(s), familyName)) +
                            listNameBytes(bytesOf(file.record(s), givenName)) ==
                        listNameBytes(bytesOf(file.record(slot), familyName)) +
                            listNameBytes(bytesOf(file.record(slot), givenName))) {
                    expected.emplace_back(slot, QStringLiteral("%1：与 %2 同名")
                                                    .arg(roster.numbered(officerOfSlot(slot)),
                                                         roster.numbered(officerOfSlot(s))));
                    // Stops at the first match, so each slot gives at most one row. With the same
                    // name in slots 2, 5 and 9, both 5 and 9 point to 2.
                    break;
                }
            }
        }
        std::vector<std::pair<int, QString>> found;
        for (const Problem& p : officerWarnings(file, tables)) {
            if (p.rule == "same-name") {
                found.emplace_back(p.slot, p.text);
            }
        }
        ASSERT_EQ(found, expected) << "file " << n;
        // Makes sure that every file really has many shared names, as two empty lists would also
        // be equal.
        EXPECT_GT(found.size(), 20u);
    }
}

TEST(HealthCheck, FixReadsAsItsPreview)
{
    const OfficerFile file = [] {
        OfficerFile f = threeOfficers();
        // The clearing text below quotes the officer being removed. That name can only come from
        // the file, because the fix itself carries kNoOfficer.
        refer(f, 1, liked(2), 852);
        return f;
    }();
    const RosterLookup roster(file, test::shippedTables());
    // The sentence is about the record the fix writes, slot 2, and not about the officer whose
    // problem led to it.
    EXPECT_EQ(fixText(file, {2, meaning(spouse), 850}, roster),
              QStringLiteral("把 851 苏婉 的“配偶”改为 850 秦岚"));
    // A fix to kNoOfficer reads as clearing the field, with the present value in brackets, instead
    // of as a change to a new one.
    EXPECT_EQ(fixText(file, {1, liked(2), kNoOfficer}, roster),
              QStringLiteral("清除 850 秦岚 的“亲近武将3”（852 秦朗）"));
}
