// veltrane-cli as scripts run it: export and check over 100 officer files, each run a whole
// process (start-up, code tables, the file, the output to /dev/null), beside the floor: a Qt
// Core program (cli_floor.cpp) that starts, reads each officer file it is given whole and ends,
// doing nothing else (target: at most 1.5 times the floor). Per file: 100 processes of one file
// each on either side (the time is for all 100); all files: one process given all 100 on either
// side. Wall-clock time, as a script waits for it.
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/textconv/CodeTables.h"
#include "support/TempDir.h"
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
// officers repeated), each file a little different from the others. Written into the folder
// VELTRANE_BENCH_CLI_FILES names when it is set (and kept there, to be looked at or given to
// scripts/compare_check.sh), into a temporary one otherwise.
QString filesFolder()
{
    static QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VELTRANE_BENCH_CLI_FILES");
    if (kept.isEmpty()) {
        return temporary.path();
    }
    QDir().mkpath(kept);
    return kept;
}

const QStringList& files()
{
    static const QDir dir(filesFolder());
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

// Runs `argv` once and gives its wall-clock time in seconds; negative when it fails to run.
double timed(const QStringList& argv)
{
    const auto start = std::chrono::steady_clock::now();
    if (!runProcess(argv)) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program and the floor run in turns, one process each, on the same file (or the same list
// of files), so that whatever else the machine does weighs on both alike. The time of a row is
// the program's; "floor" is the floor's over the same processes, "x_floor" the ratio of the two.
void againstFloor(benchmark::State& state, const QStringList& command, bool perFile)
{
    const QString cli = program("veltrane-cli");
    const QString floor = program("veltrane_bench_cli_floor");
    std::vector<QStringList> inputs;
    if (perFile) {
        for (const QString& f : files()) {
            inputs.push_back({f});
        }
    } else {
        inputs.push_back(files());
    }
    const auto run = [&](const QString& exe, const QStringList& args, bool withCommand) {
        QStringList argv{exe};
        if (withCommand) {
            argv << command;
        }
        return timed(argv << args);
    };
    // Both programs' pages are in memory before the first timed run.
    if (run(cli, inputs.front(), true) < 0 || run(floor, inputs.front(), false) < 0) {
        state.SkipWithError("a program failed");
        return;
    }
    double cliTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        double cliTime = 0;
        for (const QStringList& in : inputs) {
            const double f = run(floor, in, false);
            const double c = run(cli, in, true);
            if (f < 0 || c < 0) {
                state.SkipWithError("a program failed");
                return;
            }
            floorTotal += f;
            cliTime += c;
        }
        cliTotal += cliTime;
        state.SetIterationTime(cliTime);
    }
    state.counters["floor_ms"] =
        benchmark::Counter(floorTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = cliTotal / floorTotal;
}

void BM_ExportJson_PerFile(benchmark::State& state)
{
    againstFloor(state, {QStringLiteral("export")}, true);
}
void BM_ExportCsv_PerFile(benchmark::State& state)
{
    againstFloor(state, {QStringLiteral("export"), QStringLiteral("--format=csv")}, true);
}
void BM_Check_PerFile(benchmark::State& state)
{
    againstFloor(state, {QStringLiteral("check")}, true);
}
void BM_Check_AllFiles(benchmark::State& state)
{
    againstFloor(state, {QStringLiteral("check")}, false);
}

} // namespace

// A fixed count of runs, repeated, so that each row is as many processes on either side and the
// median of the repetitions says what a loaded moment does not.
BENCHMARK(BM_ExportJson_PerFile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportCsv_PerFile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Check_PerFile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Check_AllFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
