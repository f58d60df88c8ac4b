// A page change of the portrait chooser: 30 thumbnails, each read with its own opening of the
// archive and decoded, since nothing is cached. Beside it the floor of the same 30 raw reads and
// the reads with decoding but no widgets. A page change should take well under one 60 Hz frame.
#include <array>
#include <cstdint>
#include <functional>

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "RawPortraitRead.h"
#include "core/game/PortraitArchive.h"
#include "gui/portraits/Unit3.h"
#include "tools/sample/SampleArchive.h"

namespace veltrane {
namespace {

constexpr int kPages = 3;
constexpr int kPictures = kPages * TForm3::kCellsPerPage;

// Full pages of sample faces with unrelated bytes between the blocks, as in the game's file.
struct Archive
{
    Archive()
    {
        sample::ArchiveBuilder archive(11);
        for (int n = 0; n < kPictures; ++n) {
            const std::uint32_t offset = archive.appendBlock(sample::drawSampleFace(n), 64);
            archive.setPicture(3 * n, offset,
                               n % 2 == 0 ? sample::BlockForm::Primary
                                          : sample::BlockForm::Secondary);
        }
        path = dir.filePath("San11Face00.fce");
        archive.writeTo(path);
        index = scanPortraitIndex(path);
    }

    QTemporaryDir dir;
    QString path;
    PortraitIndex index;
};

const Archive& archive()
{
    static const Archive a;
    return a;
}

// Iteration i reads page i mod kPages, so no two reads in a row are of the same blocks.
int pageOf(std::int64_t i)
{
    return static_cast<int>(i % kPages);
}

void BM_RawReadsOfAPage(benchmark::State& state)
{
    const Archive& a = archive();
    std::array<char, kBlockSize> block{};
    std::int64_t i = 0;
    for (auto _ : state) {
        const int first = TForm3::kCellsPerPage * pageOf(i++);
        for (int t = 0; t < TForm3::kCellsPerPage; ++t) {
            const int n = a.index.portraitList[static_cast<std::size_t>(first + t)];
            bench::readBlockRaw(a.path, n, block);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * TForm3::kCellsPerPage * kBlockSize);
}
BENCHMARK(BM_RawReadsOfAPage)->Unit(benchmark::kMicrosecond);

void BM_ReadAndDecodeAPage(benchmark::State& state)
{
    const Archive& a = archive();
    std::int64_t i = 0;
    for (auto _ : state) {
        const int first = TForm3::kCellsPerPage * pageOf(i++);
        for (int t = 0; t < TForm3::kCellsPerPage; ++t) {
            const PortraitPixels pixels =
                readPortrait(a.path, a.index.portraitList[static_cast<std::size_t>(first + t)]);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * TForm3::kCellsPerPage * kBlockSize);
}
BENCHMARK(BM_ReadAndDecodeAPage)->Unit(benchmark::kMicrosecond);

// What the user waits for after "下一页": the page label and all 30 cells redrawn.
void BM_ChooserPageChange(benchmark::State& state)
{
    const Archive& a = archive();
    QPixmap placeholder(kPortraitWidth, kPortraitHeight);
    placeholder.fill(Qt::gray);
    bool failed = false;
    TForm3 chooser(
        a.index, [&] { return a.path; }, placeholder,
        [&](const std::function<void()>& f) {
            try {
                f();
            } catch (...) {
                failed = true;
            }
        });
    for (auto _ : state) {
        if (chooser.chooserPage() == chooser.lastPage()) {
            chooser.Button1Click();
        } else {
            chooser.Button3Click();
        }
    }
    if (failed) {
        state.SkipWithError("a thumbnail could not be read");
    }
    state.SetBytesProcessed(state.iterations() * TForm3::kCellsPerPage * kBlockSize);
}
BENCHMARK(BM_ChooserPageChange)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace veltrane
