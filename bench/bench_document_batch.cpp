// A batch change over all 150 officers with its change list, and a swap and a move with their
// reference rewrite (target: 5 ms each), beside the floor: copying the whole image and comparing
// it with the original, which every edit of the records does at least once.
#include <numeric>

#include <benchmark/benchmark.h>

#include "core/document/BatchChange.h"
#include "core/document/MoveOfficers.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;

namespace {

// The sample officers, with every slot but the last filled from a named one, so that each has
// names, relations and references as a real file's would; the last stays empty for the move.
const OfficerFile& file()
{
    static const OfficerFile f = [] {
        const QByteArray bytes = sample::buildSampleOfficerFile(test::shippedTables()).bytes();
        OfficerFile out;
        std::copy(bytes.begin() + qsizetype(kHeaderSize),
                  bytes.begin() + qsizetype(kHeaderSize + kImageSize), out.bytes().begin());
        for (int slot = 2; slot < kSlotCount; ++slot) {
            const ConstOfficerRecord named = out.record(1 + slot % 6);
            std::copy(named.begin(), named.end(), out.record(slot).begin());
        }
        out.record(kSlotCount)[familyName.offset] = 0;
        return out;
    }();
    return f;
}

const std::vector<int>& allSlots()
{
    static const std::vector<int> every = [] {
        std::vector<int> s(kSlotCount);
        std::iota(s.begin(), s.end(), 1);
        return s;
    }();
    return every;
}

void BM_FloorCopyAndCompareImage(benchmark::State& state)
{
    for (auto _ : state) {
        OfficerFile copy = file();
        benchmark::DoNotOptimize(copy.bytes().data());
        benchmark::DoNotOptimize(copy == file());
    }
}

void batch(benchmark::State& state, const char16_t* label, BatchOperation op)
{
    const BatchField& f = *batchFieldNamed(label);
    for (auto _ : state) {
        const BatchResult r = batchChange(file(), allSlots(), f, op, test::shippedTables());
        benchmark::DoNotOptimize(r.changes.data());
        state.counters["changes"] = double(r.changes.size());
    }
}

void BM_BatchAddToLeadership150(benchmark::State& state)
{
    batch(state, u"统率", {BatchOp::Add, 5});
}

void BM_BatchMultiplyFiveAbilities150(benchmark::State& state)
{
    batch(state, u"五维", {BatchOp::Multiply, 110});
}

void BM_SwapWithReferences(benchmark::State& state)
{
    // Slots 1 and 2 are named by the references of the sample's families.
    for (auto _ : state) {
        const MoveResult r = swapOfficers(file(), 1, 2, test::shippedTables());
        benchmark::DoNotOptimize(r.changes.data());
        state.counters["references"] = r.references;
    }
}

void BM_MoveWithReferences(benchmark::State& state)
{
    for (auto _ : state) {
        const MoveResult r = moveOfficer(file(), 1, kSlotCount, test::shippedTables());
        benchmark::DoNotOptimize(r.changes.data());
        state.counters["references"] = r.references;
    }
}

} // namespace

BENCHMARK(BM_FloorCopyAndCompareImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchAddToLeadership150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchMultiplyFiveAbilities150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwapWithReferences)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveWithReferences)->Unit(benchmark::kMicrosecond);
