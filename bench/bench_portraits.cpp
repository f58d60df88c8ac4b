// Portraits are never cached: each showing opens the archive, reads one index entry and one
// 15,360-byte block, decodes it and closes the file again. These measure that beside the floor
// of the same raw reads, the decode alone, the label's share, and the start-up index scan.
#include <array>
#include <cstdint>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "RawPortraitRead.h"
#include "core/game/PortraitArchive.h"
#include "gui/portraits/PortraitImage.h"
#include "support/PortraitFixtures.h"
#include "tools/sample/SampleArchive.h"

namespace veltrane {
namespace {

// A small archive: a few dozen pictures in both forms, spread over the file.
struct Archive
{
    Archive()
    {
        sample::ArchiveBuilder archive(7);
        for (int n = 0; n < kPictures; ++n) {
            const std::uint32_t offset = archive.appendBlock(sample::drawSampleFace(n), 40);
            archive.setPicture(n * 50, offset,
                               n % 2 == 0 ? sample::BlockForm::Primary
                                          : sample::BlockForm::Secondary);
        }
        path = dir.filePath("San11Face00.fce");
        archive.writeTo(path);
        index = scanPortraitIndex(path);
    }

    static constexpr int kPictures = 40;
    QTemporaryDir dir;
    QString path;
    PortraitIndex index;
};

const Archive& archive()
{
    static const Archive a;
    return a;
}

int numberOf(std::int64_t i)
{
    return static_cast<int>(i % Archive::kPictures) * 50;
}

// What showPortrait reads, with nothing around it.
void BM_RawReads(benchmark::State& state)
{
    const Archive& a = archive();
    std::array<char, kBlockSize> block{};
    std::int64_t i = 0;
    for (auto _ : state) {
        const int n = numberOf(i++);
        bench::readBlockRaw(a.path, n, block);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * kBlockSize);
}
BENCHMARK(BM_RawReads);

void BM_PortraitToShow(benchmark::State& state)
{
    const Archive& a = archive();
    std::int64_t i = 0;
    for (auto _ : state) {
        const ShownPortrait shown = portraitToShow(a.path, a.index, numberOf(i++));
        benchmark::DoNotOptimize(shown.pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * kBlockSize);
}
BENCHMARK(BM_PortraitToShow);

void BM_ShowPortraitInLabel(benchmark::State& state)
{
    const Archive& a = archive();
    QLabel label;
    QPixmap placeholder(kPortraitWidth, kPortraitHeight);
    placeholder.fill(Qt::gray);
    std::int64_t i = 0;
    for (auto _ : state) {
        showPortrait(&label, a.path, a.index, numberOf(i++), placeholder);
    }
}
BENCHMARK(BM_ShowPortraitInLabel);

void BM_DecodePortrait(benchmark::State& state)
{
    const sample::StoredBlock block = sample::encodePortrait(sample::drawSampleFace(1));
    for (auto _ : state) {
        const PortraitPixels pixels = decodePortrait(block);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DecodePortrait);

void BM_ScanPortraitIndex(benchmark::State& state)
{
    const Archive& a = archive();
    for (auto _ : state) {
        const PortraitIndex index = scanPortraitIndex(a.path);
        benchmark::DoNotOptimize(index.portraitCount);
    }
}
BENCHMARK(BM_ScanPortraitIndex);

} // namespace
} // namespace veltrane
