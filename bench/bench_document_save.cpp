// A save with its safety net: the check for changes made elsewhere, the backup of the file as it
// is on disk, the write flushed to the device, the read-back and the pruning of old backups.
// Beside it the floor: a raw copy of the file plus a raw write of the 113,550 bytes of records,
// once as plain copies and once with each of the two flushed to the device as the save does.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include "core/common/UserSettings.h"
#include "core/document/Backups.h"
#include "core/document/OfficerDocument.h"
#include "support/DocumentEdits.h"
#include "support/TempDir.h"

#include <unistd.h>

using namespace veltrane;

namespace {

struct Folder
{
    Folder()
    {
        path = dir.filePath(QStringLiteral("MakeData.s11"));
        QByteArray bytes(qsizetype(kMinimumFileSize) + 64, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            bytes[i] = char(i * 31 % 251);
        }
        test::writeFile(path, bytes);
        QDir().mkpath(dir.filePath(QStringLiteral("copies")));
    }
    QTemporaryDir dir;
    QString path;
};

void BM_SaveWithBackup(benchmark::State& state)
{
    Folder folder;
    OfficerDocument doc;
    doc.setBackupsRoot(folder.dir.filePath(QStringLiteral("backups")));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.load(folder.path); // each save is then the first since a load: it backs up
        test::flipByte(doc, std::size_t(n++ % 1000));
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.changedElsewhere());
        doc.save();
    }
}
BENCHMARK(BM_SaveWithBackup)->Unit(benchmark::kMillisecond);

// The same with 300 backups kept in the folder (the setting raised to keep them all), which a
// save that backs up lists.
void BM_SaveWithBackupAmong300(benchmark::State& state)
{
    Folder folder;
    userSettings()->setValue(QLatin1String(kBackupCountKey), 100000);
    OfficerDocument doc;
    doc.setBackupsRoot(folder.dir.filePath(QStringLiteral("backups")));
    doc.load(folder.path);
    const QString backups = doc.backupFolder();
    QDir().mkpath(backups);
    const QByteArray bytes = test::readFile(folder.path);
    const QDateTime t0(QDate(2024, 1, 1), QTime(0, 0, 0), QTimeZone::utc());
    for (int i = 1; i <= 300; ++i) {
        test::writeFile(backups + u'/' +
                            backupName(QStringLiteral("MakeData.s11"), t0.addSecs(60 * i), i),
                        bytes);
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.load(folder.path);
        test::flipByte(doc, std::size_t(n++ % 1000));
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.changedElsewhere());
        doc.save();
        state.PauseTiming();
        // Back to 300: the next save lists as many as this one did.
        QFile::remove(
            doc.backupFolder() + u'/' +
            QFileInfo(listBackups(backups, QStringLiteral("MakeData.s11")).back().path).fileName());
        state.ResumeTiming();
    }
    userSettings()->remove(QLatin1String(kBackupCountKey));
}
BENCHMARK(BM_SaveWithBackupAmong300)->Unit(benchmark::kMillisecond);

void rawSave(benchmark::State& state, bool sync)
{
    Folder folder;
    const QByteArray records(qsizetype(kImageSize), '\x5A');
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = folder.dir.filePath(QStringLiteral("copies/%1.bak").arg(n++));
        state.ResumeTiming();
        QFile::copy(folder.path, copy);
        if (sync) {
            QFile c(copy);
            c.open(QIODevice::ReadOnly);
            ::fsync(c.handle());
        }
        QFile f(folder.path);
        f.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        f.seek(qint64(kHeaderSize));
        f.write(records);
        if (sync) {
            ::fsync(f.handle());
        }
        f.close();
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}

// Floor: a raw copy of the file and a raw write of the records.
void BM_SaveFloorRawCopyAndWrite(benchmark::State& state)
{
    rawSave(state, false);
}
BENCHMARK(BM_SaveFloorRawCopyAndWrite)->Unit(benchmark::kMillisecond);

// The same two, each flushed to the device.
void BM_SaveFloorRawCopyAndWriteSynced(benchmark::State& state)
{
    rawSave(state, true);
}
BENCHMARK(BM_SaveFloorRawCopyAndWriteSynced)->Unit(benchmark::kMillisecond);

} // namespace
