// veltrane-cli as scripts run it: export and check over 100 officer files, each run a whole
// process (start-up, code tables, the file, the output to /dev/null), beside the floor of a Qt
// Core program that starts and only reads the same files (target: at most 1.5 times the floor).
// Per file: 100 processes of one file each (the time is for all 100); all files: one process
// given all 100. Wall-clock time, as a script waits for it.
#include <cerrno>
#include <cstdlib>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "support/TempDir.h"
#include "textconv/CodeTables.h"
#include "tools/sample/SampleOfficers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace veltrane;

namespace {

constexpr int kFiles = 100;

// 100 files like a modder's: every slot named, with a biography and relations (the sample's
// officers repeated), each file a little different from the others.
const QStringList& files()
{
    static QTemporaryDir dir;
    static const QStringList list = [] {
        CodeTables tables;
        tables.loadCodeTables();
        QByteArray bytes = sample::buildSampleOfficerFile(tables).bytes();
        for (int slot = 2; slot <= kSlotCount; ++slot) {
            const char* named = bytes.constData() + kHeaderSize + recordOffsetInImage(1 + slot % 6);
            std::copy_n(named, kRecordSize, bytes.data() + kHeaderSize + recordOffsetInImage(slot));
        }
        QStringList out;
        for (int i = 0; i < kFiles; ++i) {
            bytes[qsizetype(kHeaderSize + leadership.offset)] = char(i);
            out << dir.filePath(QStringLiteral("MakeData-%1.s11").arg(i));
            test::writeFile(out.back(), bytes);
        }
        return out;
    }();
    return list;
}

QString program(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Runs the program to its end with standard output on /dev/null; false when it fails to run.
bool runProcess(const QStringList& argv)
{
    std::vector<QByteArray> bytes;
    std::vector<char*> args;
    for (const QString& a : argv) {
        bytes.push_back(a.toLocal8Bit());
    }
    for (QByteArray& b : bytes) {
        args.push_back(b.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1; // check exits 1 on a problem
}

void perFile(benchmark::State& state, const char* name, const QStringList& command)
{
    const QString exe = program(name);
    for (auto _ : state) {
        for (const QString& f : files()) {
            QStringList argv{exe};
            argv << command << f;
            if (!runProcess(argv)) {
                state.SkipWithError("the program failed");
                return;
            }
        }
    }
}

void allFiles(benchmark::State& state, const char* name, const QStringList& command)
{
    QStringList argv{program(name)};
    argv << command << files();
    for (auto _ : state) {
        if (!runProcess(argv)) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

void BM_Floor_PerFile(benchmark::State& state)
{
    perFile(state, "veltrane_bench_cli_floor", {});
}
void BM_ExportJson_PerFile(benchmark::State& state)
{
    perFile(state, "veltrane-cli", {QStringLiteral("export")});
}
void BM_ExportCsv_PerFile(benchmark::State& state)
{
    perFile(state, "veltrane-cli", {QStringLiteral("export"), QStringLiteral("--format=csv")});
}
void BM_Check_PerFile(benchmark::State& state)
{
    perFile(state, "veltrane-cli", {QStringLiteral("check")});
}
void BM_Floor_AllFiles(benchmark::State& state)
{
    allFiles(state, "veltrane_bench_cli_floor", {});
}
void BM_Check_AllFiles(benchmark::State& state)
{
    allFiles(state, "veltrane-cli", {QStringLiteral("check")});
}

} // namespace

BENCHMARK(BM_Floor_PerFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ExportJson_PerFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ExportCsv_PerFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Check_PerFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Floor_AllFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Check_AllFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
