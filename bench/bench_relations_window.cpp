// The relations window on the busiest picture a player makes, 150 named officers with 300 links:
// opened (the graph, its layout for the window's shape, the scene with a portrait per box, the
// first paint), without a game folder and with an archive to read the portraits from; and drawn
// anew after an edit, the portraits already read. Target: the window opens within 100 ms.
#include <QApplication>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/game/PortraitArchive.h"
#include "gui/relations/RelationsWindow.h"
#include "support/CodeTableFixtures.h"
#include "support/RelationFixtures.h"
#include "support/ScriptedDialogs.h"
#include "tools/sample/SampleArchive.h"

namespace veltrane {
namespace {

struct Setting
{
    Setting() : file(test::busyRelations(test::shippedTables()))
    {
        // The fixture's officers use portraits 785 … 814.
        sample::ArchiveBuilder archive(3);
        for (int n = 785; n < 815; ++n) {
            archive.setPicture(n, archive.appendBlock(sample::drawSampleFace(n), 32),
                               sample::BlockForm::Primary);
        }
        archivePath = dir.filePath(QStringLiteral("San11Face00.fce"));
        archive.writeTo(archivePath);
        index = scanPortraitIndex(archivePath);
    }

    RelationsWindow::Source source(bool portraits) const
    {
        return {[this]() -> const OfficerFile& { return file; }, test::shippedTables(),
                [this, portraits] { return portraits ? archivePath : QString(); }, index};
    }

    QTemporaryDir dir;
    OfficerFile file;
    QString archivePath;
    PortraitIndex index;
    test::ScriptedDialogs dialogs;
};

Setting& setting()
{
    static Setting s;
    return s;
}

void open(benchmark::State& state, bool portraits)
{
    Setting& s = setting();
    for (auto _ : state) {
        RelationsWindow window(s.dialogs, s.source(portraits));
        window.resize(1152, 720);
        window.rebuild();
        window.show();
        QApplication::processEvents(); // the window is laid out and exposed
        window.view()->viewport()->repaint();
        benchmark::DoNotOptimize(window.scene()->items().size());
        state.PauseTiming();
        window.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_RelationsWindowOpens(benchmark::State& state)
{
    open(state, false);
}
BENCHMARK(BM_RelationsWindowOpens)->Unit(benchmark::kMillisecond);

void BM_RelationsWindowOpensWithPortraits(benchmark::State& state)
{
    open(state, true);
}
BENCHMARK(BM_RelationsWindowOpensWithPortraits)->Unit(benchmark::kMillisecond);

void BM_RelationsWindowRedrawsAfterAnEdit(benchmark::State& state)
{
    Setting& s = setting();
    RelationsWindow window(s.dialogs, s.source(true));
    window.resize(1152, 720);
    window.rebuild();
    window.show();
    for (auto _ : state) {
        window.rebuild();
        window.view()->viewport()->repaint();
    }
}
BENCHMARK(BM_RelationsWindowRedrawsAfterAnEdit)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace veltrane
