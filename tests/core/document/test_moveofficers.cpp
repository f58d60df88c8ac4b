// Officers moved and swapped with their references: a family whose relations point in and out
// follows the officer exactly, byte for byte; the refusals; and over random files, a move or a
// swap taken back by its reverse gives the file it started from.
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/document/History.h"
#include "core/document/MoveOfficers.h"
#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerNames.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRandomFiles = 300 / test::kSanitizerScale;

const CodeTables& tables()
{
    return test::shippedTables();
}

std::string firstDifference(const OfficerFile& want, const OfficerFile& got)
{
    for (std::size_t i = 0; i < kImageSize; ++i) {
        if (want.bytes()[i] != got.bytes()[i]) {
            return "slot " + std::to_string(i / kRecordSize + 1) + ", offset " +
                   std::to_string(i % kRecordSize) + ": want " + std::to_string(want.bytes()[i]) +
                   ", got " + std::to_string(got.bytes()[i]);
        }
    }
    return "none";
}

void refer(OfficerFile& image, int number, const Field& f, int to)
{
    writeU16(image.record(slotOfOfficer(number)), f, std::uint16_t(to));
}

const Field liked1 = relationEntry(likedOfficers, 0);
const Field liked2 = relationEntry(likedOfficers, 1);
const Field liked3 = relationEntry(likedOfficers, 2);
const Field disliked1 = relationEntry(dislikedOfficers, 0);
const Field disliked2 = relationEntry(dislikedOfficers, 1);
const Field disliked5 = relationEntry(dislikedOfficers, 4);

// 张子 (852), with father 850, mother 851, spouse 853 and sworn siblings 854 and 855, who all
// point back at him; 860 likes his spouse and dislikes him, he likes 860. He also points at
// himself, at a fixed officer, at none (1000) and at the empty slot 870; the unnamed slot 900
// points at him. Every other reference is none.
OfficerFile family()
{
    sample::OfficerFileBuilder built(11);
    const struct
    {
        int number;
        QString name;
    } names[] = {{850, u"张父"_s}, {851, u"李母"_s}, {852, u"张子"_s}, {853, u"王婉"_s},
                 {854, u"赵兄"_s}, {855, u"钱弟"_s}, {860, u"孙外"_s}};
    for (const auto& n : names) {
        built.setText(slotOfOfficer(n.number), familyName, sample::toGameText(tables(), n.name));
    }
    const QByteArray bytes = built.bytes();
    OfficerFile image;
    std::copy(bytes.begin() + qsizetype(kHeaderSize),
              bytes.begin() + qsizetype(kHeaderSize + kImageSize), image.bytes().begin());
    image.record(slotOfOfficer(870))[40] = 0x5A; // the empty slot's own bytes travel too

    refer(image, 850, spouse, 851);
    refer(image, 850, liked1, 852);
    refer(image, 851, spouse, 850);
    refer(image, 851, disliked1, 860);
    refer(image, 852, father, 850);
    refer(image, 852, mother, 851);
    refer(image, 852, spouse, 853);
    refer(image, 852, swornSibling1, 854);
    refer(image, 852, swornSibling2, 855);
    refer(image, 852, compatibleOfficer, 852);
    refer(image, 852, liked1, 860);
    refer(image, 852, liked2, 0);
    refer(image, 852, disliked1, 870);
    refer(image, 852, disliked2, 1000);
    refer(image, 853, spouse, 852);
    refer(image, 853, liked3, 852);
    refer(image, 854, swornSibling1, 852);
    refer(image, 854, swornSibling2, 855);
    refer(image, 855, swornSibling1, 852);
    refer(image, 855, swornSibling2, 854);
    refer(image, 860, liked1, 853);
    refer(image, 860, disliked5, 852);
    refer(image, 900, father, 852);
    return image;
}

OfficerFile withSwappedRecords(OfficerFile image, int a, int b)
{
    const OfficerRecord x = image.record(slotOfOfficer(a));
    std::swap_ranges(x.begin(), x.end(), image.record(slotOfOfficer(b)).begin());
    return image;
}

bool hasRow(const std::vector<FieldChange>& rows, const FieldChange& want)
{
    return std::any_of(rows.begin(), rows.end(), [&](const FieldChange& c) {
        return c.number == want.number && c.label == want.label && c.before == want.before &&
               c.after == want.after;
    });
}

} // namespace

TEST(MoveOfficers, AMovedOfficersFamilyFollowsHimAndNothingElseChanges)
{
    const OfficerFile start = family();
    const MoveResult r = moveOfficer(start, slotOfOfficer(852), slotOfOfficer(870), tables());
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();

    // Written out by hand: the two records change places, then each reference to 852 reads 870
    // and the one to the empty 870 reads 852.
    OfficerFile want = withSwappedRecords(start, 852, 870);
    refer(want, 850, liked1, 870);
    refer(want, 853, spouse, 870);
    refer(want, 853, liked3, 870);
    refer(want, 854, swornSibling1, 870);
    refer(want, 855, swornSibling1, 870);
    refer(want, 860, disliked5, 870);
    refer(want, 900, father, 870);
    refer(want, 870, compatibleOfficer, 870);
    refer(want, 870, disliked1, 852);
    EXPECT_TRUE(r.image == want) << firstDifference(want, r.image);
    EXPECT_EQ(r.references, 9);
    EXPECT_EQ(r.name, u"移动 852 张子 → 870"_s);
    EXPECT_TRUE(isUnnamed(r.image.record(slotOfOfficer(852))));

    // The preview names each rewritten reference by the roster of its side.
    EXPECT_TRUE(hasRow(r.changes, {850, u"亲近武将1"_s, u"852 张子"_s, u"870 张子"_s}));
    EXPECT_TRUE(hasRow(r.changes, {853, u"配偶"_s, u"852 张子"_s, u"870 张子"_s}));
    EXPECT_TRUE(hasRow(r.changes, {870, u"姓"_s, u""_s, u"张子"_s}));
    EXPECT_EQ(changedSlots(start, r.image), (std::vector<int>{1, 3, 4, 5, 6, 11, 21, 51}));

    // Moved back, and as an undo step, it is the file it was.
    const MoveResult back = moveOfficer(r.image, slotOfOfficer(870), slotOfOfficer(852), tables());
    ASSERT_TRUE(back.ok()) << back.refusal.toStdString();
    EXPECT_TRUE(back.image == start) << firstDifference(start, back.image);
    OfficerFile undone = r.image;
    applyStep(undone, makeStep(r.name, start, r.image), StepDirection::Back);
    EXPECT_TRUE(undone == start);
}

TEST(MoveOfficers, SwappedSpousesKeepEachOtherAndTheirFamily)
{
    const OfficerFile start = family();
    const MoveResult r = swapOfficers(start, slotOfOfficer(852), slotOfOfficer(853), tables());
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();

    OfficerFile want = withSwappedRecords(start, 852, 853);
    refer(want, 850, liked1, 853);
    refer(want, 852, spouse, 853); // 王婉, now 852, is still married to 张子, now 853
    refer(want, 852, liked3, 853);
    refer(want, 853, spouse, 852);
    refer(want, 853, compatibleOfficer, 853);
    refer(want, 854, swornSibling1, 853);
    refer(want, 855, swornSibling1, 853);
    refer(want, 860, liked1, 852);
    refer(want, 860, disliked5, 853);
    refer(want, 900, father, 853);
    EXPECT_TRUE(r.image == want) << firstDifference(want, r.image);
    EXPECT_EQ(r.references, 10);
    EXPECT_EQ(r.name, u"交换 852 张子 ↔ 853 王婉"_s);
    EXPECT_TRUE(hasRow(r.changes, {860, u"厌恶武将5"_s, u"852 张子"_s, u"853 张子"_s}));

    const MoveResult back = swapOfficers(r.image, slotOfOfficer(853), slotOfOfficer(852), tables());
    EXPECT_TRUE(back.image == start) << firstDifference(start, back.image);
}

TEST(MoveOfficers, RefusesWhatCannotBeMovedAndChangesNothing)
{
    const OfficerFile start = family();
    const struct
    {
        const char* tag;
        MoveResult r;
        QString says;
    } cases[] = {
        {"onto a named officer",
         moveOfficer(start, slotOfOfficer(852), slotOfOfficer(853), tables()),
         u"853 王婉 已有武将，只能移动到空位；要让两名武将互换位置，请用“交换”。"_s},
        {"from an empty slot", moveOfficer(start, slotOfOfficer(870), slotOfOfficer(871), tables()),
         u"870 是空位"_s},
        {"onto itself", moveOfficer(start, slotOfOfficer(852), slotOfOfficer(852), tables()),
         u"852"_s},
        {"swapped with itself",
         swapOfficers(start, slotOfOfficer(852), slotOfOfficer(852), tables()),
         u"852 不能与自己交换"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_FALSE(c.r.ok());
        EXPECT_TRUE(c.r.refusal.contains(c.says)) << c.r.refusal.toStdString();
        EXPECT_TRUE(c.r.image == start);
        EXPECT_TRUE(c.r.changes.empty());
    }
    EXPECT_THROW(moveOfficer(start, 0, 21, tables()), std::invalid_argument);
    EXPECT_THROW(swapOfficers(start, 1, kSlotCount + 1, tables()), std::invalid_argument);
}

// Random files: references of every value, unnamed slots anywhere. A swap changes the two
// records and reference fields only, and a move or swap followed by its reverse is the file.
TEST(MoveOfficers, OverRandomFilesTheReverseGivesTheFileBack)
{
    std::mt19937_64 random(850);
    std::uniform_int_distribution<int> slot(1, kSlotCount);
    for (int n = 0; n < kRandomFiles; ++n) {
        OfficerFile image = test::randomOfficerImage(random);
        const int a = slot(random);
        int b = slot(random);
        while (b == a) {
            b = slot(random);
        }
        // References to the two officers, so that every file has some to rewrite.
        for (int k = 0; k < 20; ++k) {
            const FieldMeaning& m = kFieldMeanings[random() % std::size(kFieldMeanings)];
            if (m.kind == Meaning::Officer) {
                storeValue(image.record(slot(random)), m, officerOfSlot(random() % 2 ? a : b));
            }
        }
        SCOPED_TRACE("file " + std::to_string(n));
        const bool move = random() % 2 == 0;
        if (move) {
            image.record(a)[familyName.offset] |= 1;
            image.record(b)[familyName.offset] = 0;
        }
        const MoveResult there =
            move ? moveOfficer(image, a, b, tables()) : swapOfficers(image, a, b, tables());
        ASSERT_TRUE(there.ok()) << there.refusal.toStdString();
        const MoveResult back = move ? moveOfficer(there.image, b, a, tables())
                                     : swapOfficers(there.image, b, a, tables());
        ASSERT_TRUE(back.ok()) << back.refusal.toStdString();
        ASSERT_TRUE(back.image == image) << firstDifference(image, back.image);

        // Records other than the two keep every byte but their references.
        for (int s = 1; s <= kSlotCount; ++s) {
            if (s == a || s == b) {
                continue;
            }
            OfficerFile masked[] = {image, there.image};
            for (OfficerFile& f : masked) {
                for (const FieldMeaning& m : kFieldMeanings) {
                    if (m.kind == Meaning::Officer) {
                        storeValue(f.record(s), m, 0);
                    }
                }
            }
            const ConstOfficerRecord x = masked[0].record(s);
            ASSERT_TRUE(std::equal(x.begin(), x.end(), masked[1].record(s).begin()))
                << "slot " << s;
        }
    }
}
