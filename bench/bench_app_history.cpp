// Undo and redo of one commit through the window (bytes, row, roster, form, marks and status
// bar), beside the floor of copying the step's bytes alone; opening the change view with 150
// changed officers, beside the floor of computing its rows without a window.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include "core/document/Changes.h"
#include "core/document/History.h"
#include "gui/dialogs/ChangesDialog.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;

namespace {

// A window with officer 852 selected and one commit on the undo stack.
struct OneCommit
{
    OneCommit()
    {
        w = &fixture.start();
        fixture.open(fixture.officerFilePath);
        w->ListView1->setCurrentItem(
            w->ListView1->findItems(QStringLiteral("852"), Qt::MatchExactly, 0).front());
        w->Edit10->setText(QStringLiteral("77"));
        w->Button1->click();
    }
    test::MainWindowFixture fixture;
    TForm1* w = nullptr;
};

void BM_UndoOneCommit(benchmark::State& state)
{
    OneCommit c;
    for (auto _ : state) {
        c.w->undoStack().undo();
        state.PauseTiming();
        c.w->undoStack().redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoOneCommit)->Unit(benchmark::kMicrosecond);

void BM_RedoOneCommit(benchmark::State& state)
{
    OneCommit c;
    for (auto _ : state) {
        state.PauseTiming();
        c.w->undoStack().undo();
        state.ResumeTiming();
        c.w->undoStack().redo();
    }
}
BENCHMARK(BM_RedoOneCommit)->Unit(benchmark::kMicrosecond);

// Floor: the 757 bytes of the step written back, nothing shown.
void BM_UndoFloorCopyOneRecord(benchmark::State& state)
{
    OfficerFile image;
    OfficerFile next = image;
    next.record(3)[leadership.offset] = 77;
    const RecordsStep step = makeStep(QStringLiteral("确认"), image, next);
    for (auto _ : state) {
        undoStep(image, step);
        redoStep(image, step);
        benchmark::DoNotOptimize(image.bytes().data());
    }
}
BENCHMARK(BM_UndoFloorCopyOneRecord)->Unit(benchmark::kMicrosecond);

// Every officer committed with a new 统率 and 性别.
struct AllChanged
{
    AllChanged()
    {
        w = &fixture.start();
        fixture.open(fixture.officerFilePath);
        OfficerFile next = w->document().image();
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            writeU8(next.record(slot), leadership, std::uint8_t(slot));
            writeU8(next.record(slot), sex, readU8(next.record(slot), sex) ^ 1);
            writeU16(next.record(slot), father, std::uint16_t(slot));
        }
        w->applyRecords(QStringLiteral("导入"), next);
    }
    test::MainWindowFixture fixture;
    TForm1* w = nullptr;
};

void BM_OpenChangeViewOf150Officers(benchmark::State& state)
{
    AllChanged c;
    for (auto _ : state) {
        const OfficerDocument& doc = c.w->document();
        ChangesDialog view(
            [&] {
                auto roster = std::make_shared<RosterNames>(doc.image(), c.w->codeTables());
                return ChangesDialog::Listing{
                    fileChanges(doc.savedImage(), doc.image(), c.w->codeTables()),
                    [roster](int number) { return roster->numbered(number); }};
            },
            [](int) {}, c.w);
        view.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.tree()->topLevelItemCount());
    }
}
BENCHMARK(BM_OpenChangeViewOf150Officers)->Unit(benchmark::kMillisecond);

// Floor: the rows themselves, no window.
void BM_ChangeRowsOf150OfficersFloor(benchmark::State& state)
{
    AllChanged c;
    const OfficerDocument& doc = c.w->document();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fileChanges(doc.savedImage(), doc.image(), c.w->codeTables()));
    }
}
BENCHMARK(BM_ChangeRowsOf150OfficersFloor)->Unit(benchmark::kMillisecond);

} // namespace
