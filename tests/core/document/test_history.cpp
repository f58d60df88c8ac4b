// Undo steps: taking every step back gives the first image byte for byte, doing them again the
// last, for many random files and random changes of random records.
#include <random>

#include <gtest/gtest.h>

#include "core/document/History.h"

using namespace veltrane;

namespace {

OfficerFile randomImage(std::mt19937& rng)
{
    // The distributions below draw int because the standard does not define
    // uniform_int_distribution for 8-bit types, so each value is narrowed on the store.
    OfficerFile image;
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint8_t& b : image.bytes()) {
        b = std::uint8_t(byte(rng));
    }
    return image;
}

// A few random records, each with a few random bytes changed (or rewritten with what they hold).
OfficerFile randomChange(OfficerFile image, std::mt19937& rng)
{
    // Slots count from 1 and offsets from 0, and both bounds of the distribution are inclusive,
    // hence the -1 on the offset only.
    std::uniform_int_distribution<int> slot(1, kSlotCount);
    std::uniform_int_distribution<int> offset(0, int(kRecordSize) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> count(1, 4);
    for (int s = count(rng); s > 0; --s) {
        // The record is a view into the local image, so writing through it changes the copy that
        // is returned and leaves the caller's file alone.
        const OfficerRecord rec = image.record(slot(rng));
        for (int b = count(rng); b > 0; --b) {
            rec[std::size_t(offset(rng))] = std::uint8_t(byte(rng));
        }
    }
    return image;
}

} // namespace

TEST(History, UndoAllGivesTheFirstImageAndRedoAllTheLast)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const OfficerFile loaded = randomImage(rng);
        OfficerFile image = loaded;
        std::vector<RecordsStep> steps;
        for (int n = 0; n < 25; ++n) {
            const OfficerFile next = randomChange(image, rng);
            // The step has to be made while image still holds the old state; applying it then has
            // to produce next exactly.
            RecordsStep step = makeStep(QStringLiteral("确认"), image, next);
            applyStep(image, step, StepDirection::Forward);
            EXPECT_EQ(image, next);
            steps.push_back(std::move(step));
        }
        const OfficerFile last = image;
        // Each step was made against the image its predecessors left, so undoing runs from the
        // newest to the oldest.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            applyStep(image, *it, StepDirection::Back);
        }
        EXPECT_EQ(image, loaded);
        for (const RecordsStep& step : steps) {
            applyStep(image, step, StepDirection::Forward);
        }
        EXPECT_EQ(image, last);
    }
}

TEST(History, AStepHoldsOnlyTheSlotsThatDiffer)
{
    OfficerFile before;
    OfficerFile after = before;
    // The first byte of one record and the last byte of another: a comparison stopping one byte
    // short would miss slot 150.
    after.record(3)[0] = 1;
    after.record(150)[kRecordSize - 1] = 2;
    const RecordsStep step = makeStep(QStringLiteral("还原"), before, after);
    ASSERT_EQ(step.records.size(), 2u);
    EXPECT_EQ(step.records[0].slot, 3);
    EXPECT_EQ(step.records[1].slot, 150);
    EXPECT_TRUE(step.touches(150));
    EXPECT_FALSE(step.touches(4));
    EXPECT_TRUE(makeStep(QStringLiteral("确认"), before, before).empty());
}
