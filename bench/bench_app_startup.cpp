// The whole program's start: from launching the editor's process to its window shown, beside an
// empty Qt window of the same size and the bare form (that window with the editor's client area
// built in and nothing else), each launched the same way in the same iteration, so all three see
// the same machine load. The editor starts from a program folder of its own (code tables, a setting
// naming a generated game folder of 811 portraits), in a home folder of its own.
#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

#include "support/MainWindowFixture.h"

using namespace veltrane;

namespace {

struct Shown
{
    double ms = 0;   // from the launch to the "shown" line
    int threads = 0; // the program's threads then, 0 where it cannot tell
};

// A program run with VELTRANE_REPORT_SHOWN, to its "shown" line.
Shown launchToShown(const QString& program, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray out;
    while (!out.contains("shown\n") && process.waitForReadyRead(10000)) {
        out += process.readAllStandardOutput();
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!out.contains("shown\n")) {
        qFatal("%s did not report its window shown", qPrintable(program));
    }
    process.waitForFinished(10000);
    Shown shown{ms, 0};
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("threads ")) {
            shown.threads = line.mid(8).toInt();
        }
    }
    return shown;
}

// `moment` is VELTRANE_REPORT_SHOWN's value: "painted" times to the first frame drawn, "mapped"
// to the window system reporting the window on screen.
void BM_StartUpBesideEmptyWindow(benchmark::State& state, const char* moment)
{
    test::MainWindowFixture fixture(811);
    // The program reads its tables and its setting beside its own executable.
    const QString editor = fixture.programFolder + QStringLiteral("/veltrane");
    QFile::remove(editor);
    if (!QFile::copy(QStringLiteral(VELTRANE_EDITOR_PATH), editor)) {
        qFatal("cannot copy the editor into the benchmark's program folder");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = fixture.dir.filePath(QStringLiteral("home"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("VELTRANE_REPORT_SHOWN"), QString::fromLatin1(moment));
    // The offscreen platform's own screen (800 x 600) is smaller than the window, which would
    // then start in its scroll area and no longer match the empty window's size.
    const QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (platform.isEmpty() || platform == QStringLiteral("offscreen")) {
        const QString screen = fixture.dir.filePath(QStringLiteral("screen.json"));
        test::writeFile(screen, R"({"screens": [{"name": "Bench", "x": 0, "y": 0, "width": 1280,
                                   "height": 1024, "logicalDpiX": 96, "logicalDpiY": 96}]})");
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + screen);
    }

    double editorMs = 0;
    double emptyMs = 0;
    double bareMs = 0;
    int editorThreads = 0;
    int bareThreads = 0;
    for (auto _ : state) {
        emptyMs += launchToShown(QStringLiteral(VELTRANE_EMPTY_WINDOW_PATH), env).ms;
        const Shown bare = launchToShown(QStringLiteral(VELTRANE_BARE_FORM_PATH), env);
        bareMs += bare.ms;
        bareThreads = std::max(bareThreads, bare.threads);
        const Shown shown = launchToShown(editor, env);
        state.SetIterationTime(shown.ms / 1e3);
        editorMs += shown.ms;
        editorThreads = std::max(editorThreads, shown.threads);
    }
    const auto n = double(state.iterations());
    state.counters["editor_ms"] = editorMs / n;
    state.counters["empty_window_ms"] = emptyMs / n;
    state.counters["bare_form_ms"] = bareMs / n;
    state.counters["ratio"] = editorMs / emptyMs;
    state.counters["bare_form_ratio"] = bareMs / emptyMs;
    // The target: the editor beside the bare form, its own work on top of the form's.
    state.counters["editor_to_bare_form"] = editorMs / bareMs;
    // The most threads either had running when it reported its window shown.
    state.counters["editor_threads"] = editorThreads;
    state.counters["bare_form_threads"] = bareThreads;
}
BENCHMARK_CAPTURE(BM_StartUpBesideEmptyWindow, painted, "painted")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_StartUpBesideEmptyWindow, mapped, "mapped")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

} // namespace
