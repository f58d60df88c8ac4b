// The main window's own costs: start-up to the window shown (the sixteen roster boxes, the
// portrait index scan and the code tables included), and opening a file (read, list, roster),
// with the bytes the open writes. Each sits beside the floor of the raw reads of the same bytes;
// the open also beside a raw read with the list built from it.
#include <QApplication>
#include <QFile>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "core/game/PortraitArchive.h"
#include "core/officerfile/OfficerFile.h"
#include "gui/list/OfficerList.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;

namespace {

void BM_StartUpToWindowShown(benchmark::State& state)
{
    test::MainWindowFixture fixture(811);
    for (auto _ : state) {
        TForm1& w = fixture.start();
        benchmark::DoNotOptimize(w.portraitIndex().portraitCount);
        state.PauseTiming();
        fixture.window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToWindowShown)->Unit(benchmark::kMillisecond);

// Floor: the bytes start-up reads, read raw: the archive's index and both table files.
void BM_StartUpRawReads(benchmark::State& state)
{
    test::MainWindowFixture fixture(811);
    const QString archive = archivePath(fixture.gameFolder);
    for (auto _ : state) {
        QFile a(archive);
        a.open(QIODevice::ReadOnly);
        a.seek(kIndexOffset);
        benchmark::DoNotOptimize(a.read(kPortraitNumbers * kIndexEntrySize));
        for (const char* name : {kMainTableFile, kAddonTableFile}) {
            QFile t(fixture.programFolder + QLatin1Char('/') + QLatin1String(name));
            t.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(t.readAll());
        }
    }
}
BENCHMARK(BM_StartUpRawReads)->Unit(benchmark::kMicrosecond);

// The bytes this process has handed to write() so far (/proc/self/io), whatever the device.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return 0;
}

void BM_OpenListAndRoster(benchmark::State& state)
{
    test::MainWindowFixture fixture;
    TForm1& w = fixture.start();
    fixture.open(fixture.officerFilePath); // the first open records the file; the next ones not
    const qint64 before = bytesWritten();
    for (auto _ : state) {
        fixture.open(fixture.officerFilePath);
        benchmark::DoNotOptimize(w.ListView1->topLevelItemCount());
    }
    state.counters["written_B"] =
        benchmark::Counter(double(bytesWritten() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenListAndRoster)->Unit(benchmark::kMillisecond);

// Floor of the open: the raw read, and the list built from it.
void BM_OpenRawReadAndList(benchmark::State& state)
{
    test::MainWindowFixture fixture;
    TForm1& w = fixture.start();
    for (auto _ : state) {
        const OfficerFile image = readOfficerFile(fixture.officerFilePath);
        benchmark::DoNotOptimize(fillOfficerList(w.ListView1, image, w.codeTables()));
    }
}
BENCHMARK(BM_OpenRawReadAndList)->Unit(benchmark::kMillisecond);

// Floor: the one block read of the records.
void BM_OpenRawRead(benchmark::State& state)
{
    test::MainWindowFixture fixture;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readOfficerFile(fixture.officerFilePath));
    }
}
BENCHMARK(BM_OpenRawRead)->Unit(benchmark::kMicrosecond);

} // namespace
