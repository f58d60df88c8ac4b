// Every test program runs headless with one QApplication, so window tests and logic tests share
// a single main. QStandardPaths runs in its test mode, so no test reads or writes the real
// settings of the user, and every test must leave no top-level window behind.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Windows a test leaves behind would receive the next test's events. End events reach the
// listeners in reverse order, so this one runs before the result printer and its failure counts
// for the test that left the window.
class NoWindowLeft : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            ADD_FAILURE() << "a window was left open: " << w->metaObject()->className() << " \""
                          << qPrintable(w->objectName()) << '"';
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform's own screen is 800 x 600, smaller than the main window, which
    // then shows its client area in a scroll area; the windows are tested on a desktop screen.
    // The platform's options are split at colons, so on Windows the file is named without its
    // drive: made in the working folder, by a relative name.
#ifdef Q_OS_WIN
    // Named after the process rather than by QTemporaryFile, whose random name crashed some test
    // programs of the static MinGW Qt under Wine in QRandomGenerator.
    QFile screen(QStringLiteral("veltrane-screen-%1.json").arg(QCoreApplication::applicationPid()));
    const struct Removal
    {
        QFile& file;
        ~Removal() { file.remove(); }
    } removal{screen};
#else
    QTemporaryFile screen;
#endif
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
#ifdef Q_OS_WIN
    if ((platform.isEmpty() || platform == "offscreen") && screen.open(QIODevice::WriteOnly)) {
#else
    if ((platform.isEmpty() || platform == "offscreen") && screen.open()) {
#endif
        screen.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
            "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screen.flush();
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" +
                    QFile::encodeName(QDir::current().relativeFilePath(screen.fileName())));
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeft); // owned there
    return RUN_ALL_TESTS();
}
