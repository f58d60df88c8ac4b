// Undo and redo of one commit through the window (bytes, row, roster, form, marks and status
// bar), beside the floor of copying the step's bytes alone; opening the change view with 150
// changed officers, beside the floor of computing its rows without a window; the memory that
// 10,000 commits leave on the undo stack, beside the bytes of the steps it keeps; the restore
// window over 300 backups, to its first frame and to every backup compared, beside the floor of
// listing the folder, reading one backup and showing a list of as many rows.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include "core/document/Backups.h"
#include "core/document/Changes.h"
#include "core/document/History.h"
#include "gui/dialogs/ChangesDialog.h"
#include "gui/dialogs/RestoreDialog.h"
#include "support/MainWindowFixture.h"

#include <malloc.h>

using namespace veltrane;

namespace {

// A window with officer 852 selected and one commit on the undo stack.
struct OneCommit
{
    OneCommit()
    {
        w = &fixture.start();
        fixture.open(fixture.officerFilePath);
        fixture.select(852);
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
        applyStep(image, step, StepDirection::Back);
        applyStep(image, step, StepDirection::Forward);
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

// 10,000 commits of one officer each: the heap the history holds afterwards (held_MiB), the
// steps it keeps, and the floor: those steps' record bytes, before and after (raw_MiB).
void BM_MemoryOf10000Steps(benchmark::State& state)
{
    constexpr int kSteps = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        test::MainWindowFixture fixture;
        TForm1& w = fixture.start();
        fixture.open(fixture.officerFilePath);
        OfficerFile next = w.document().image();
        const std::size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            const int slot = 1 + i % kSlotCount;
            writeU8(next.record(slot), leadership, std::uint8_t(1 + i % 200));
            w.applyRecords(QStringLiteral("确认"), next);
        }
        state.PauseTiming();
        const double mib = 1024.0 * 1024.0;
        state.counters["held_MiB"] = double(mallinfo2().uordblks - before) / mib;
        state.counters["kept_steps"] = w.undoStack().count();
        state.counters["raw_MiB"] = w.undoStack().count() * 2.0 * kRecordSize / mib;
        state.counters["x_floor"] =
            double(mallinfo2().uordblks - before) / (w.undoStack().count() * 2.0 * kRecordSize);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemoryOf10000Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

// An open file with 300 backups, each differing from the records in one officer.
struct ManyBackups
{
    static constexpr int kBackups = 300;
    ManyBackups()
    {
        w = &fixture.start();
        fixture.open(fixture.officerFilePath);
        folder = w->document().backupFolder();
        QDir().mkpath(folder);
        const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-30);
        QFile file(fixture.officerFilePath);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        for (int i = 0; i < kBackups; ++i) {
            QByteArray b = bytes;
            b[qsizetype(kHeaderSize + recordOffsetInImage(1 + i % kSlotCount) +
                        leadership.offset)] ^= char(1 + i / kSlotCount);
            QFile out(folder + QLatin1Char('/') +
                      backupName(QStringLiteral("MakeData.s11"), first.addSecs(i), i + 1));
            out.open(QIODevice::WriteOnly);
            out.write(b);
        }
    }
    test::MainWindowFixture fixture;
    TForm1* w = nullptr;
    QString folder;
};

double heapMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// To the first frame: listed, the newest read and previewed, shown and drawn once. held_MiB is
// the heap the open window holds then, counted_MiB once every backup is compared.
void BM_OpenRestoreDialogOf300Backups(benchmark::State& state)
{
    ManyBackups m;
    double held = 0;
    double counted = 0;
    for (auto _ : state) {
        const double before = heapMiB();
        RestoreDialog dialog(m.folder, listBackupsOf(m.folder, m.w->document().path()),
                             m.w->document().image(), m.w->codeTables(), m.w);
        dialog.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.list()->topLevelItemCount());
        state.PauseTiming();
        held = heapMiB() - before;
        while (!dialog.allCounted()) {
            QCoreApplication::processEvents();
        }
        counted = heapMiB() - before;
        state.ResumeTiming();
    }
    state.counters["held_MiB"] = held;
    state.counters["counted_MiB"] = counted;
}
BENCHMARK(BM_OpenRestoreDialogOf300Backups)->Unit(benchmark::kMillisecond);

// The same window until every backup's column is filled in.
void BM_RestoreDialogOf300BackupsAllCompared(benchmark::State& state)
{
    ManyBackups m;
    for (auto _ : state) {
        RestoreDialog dialog(m.folder, listBackupsOf(m.folder, m.w->document().path()),
                             m.w->document().image(), m.w->codeTables(), m.w);
        dialog.show();
        do {
            QCoreApplication::processEvents();
        } while (!dialog.allCounted());
    }
}
BENCHMARK(BM_RestoreDialogOf300BackupsAllCompared)->Unit(benchmark::kMillisecond);

// Floor: the folder listed, one backup read, a list of 300 rows shown and drawn once.
void BM_RestoreFloorListReadOneShowRows(benchmark::State& state)
{
    ManyBackups m;
    for (auto _ : state) {
        const std::vector<Backup> backups = listBackupsOf(m.folder, m.w->document().path());
        benchmark::DoNotOptimize(readBackup(backups.back().path));
        QTreeWidget list(m.w);
        list.setWindowFlag(Qt::Window);
        list.resize(640, 480);
        for (const Backup& b : backups) {
            auto* item = new QTreeWidgetItem(&list);
            item->setText(0, b.taken.toString());
            item->setText(1, QString::number(b.size));
            item->setText(2, QString::number(b.sequence));
        }
        list.show();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RestoreFloorListReadOneShowRows)->Unit(benchmark::kMillisecond);

} // namespace
