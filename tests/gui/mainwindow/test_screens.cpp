// The main window on small and normal screens: a screen whose available area is smaller than
// the window gets the client area in a scroll area that fits it, with "确认" within reach; any
// other screen gets the window exactly as designed, and on every one the form works. Each screen
// runs veltrane_screen_probe in a process of its own on the offscreen platform.
#include <map>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

struct Screen
{
    const char* name;
    int width, height;
    const char* scale; // QT_SCALE_FACTOR
    bool scrolls;
};

std::map<std::string, std::string> probe(const Screen& s, const QString& folder,
                                         const QStringList& arguments = {})
{
    const QString config = folder + QStringLiteral("/screen.json");
    veltrane::test::writeFile(config, QStringLiteral(R"({"screens": [{"name": "probe",
        "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96,
        "dpr": 1}]})")
                                          .arg(s.width)
                                          .arg(s.height)
                                          .toUtf8());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The platform's options are split at colons, which a Windows path holds after its drive:
    // the probe runs in the folder and reads the file by its name there.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=screen.json"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(s.scale));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/veltrane_screen_probe"),
            arguments);
    std::map<std::string, std::string> out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "the probe "
                      << (p.exitStatus() == QProcess::CrashExit
                              ? std::string("crashed")
                              : "ended with " + std::to_string(p.exitCode()))
                      << " after:\n"
                      << p.readAllStandardOutput().toStdString()
                      << p.readAllStandardError().toStdString();
        return out;
    }
    // The probe's standard output is in text mode on Windows, its lines end in CR LF there.
    for (const QByteArray& line : p.readAllStandardOutput().replace("\r\n", "\n").split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) {
            out[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
        }
    }
    return out;
}

TEST(Screens, ScrollAreaOnlyWhereTheWindowDoesNotFit)
{
    const Screen screens[] = {
        {"1280 x 800 at scale 1", 1280, 800, "1", false},
        {"1280 x 800 at scale 1.25", 1280, 800, "1.25", true},
        {"1280 x 800 at scale 1.5", 1280, 800, "1.5", true},
        {"1920 x 1080 at scale 1", 1920, 1080, "1", false},
        {"1024 x 600 at scale 1", 1024, 600, "1", true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        auto r = probe(s, dir.path());
        EXPECT_EQ(r["scroll"], s.scrolls ? "1" : "0") << "screen " << r["available"];
        EXPECT_EQ(r["client"], "836x602");
        EXPECT_EQ(r["confirm"], "696,576") << "the controls keep their places";
        EXPECT_EQ(r["confirmReachable"], "1");
        EXPECT_EQ(r["insideScreen"], "1") << "window " << r["window"];
        EXPECT_EQ(r["fixed"], s.scrolls ? "0" : "1");
    }
}

// A scaled small screen once lost the whole form to the scroll area's set-up: the client area
// was deleted a turn of the event loop after start-up, the area stayed empty and the first open
// crashed. The probe works through the window over many turns.
TEST(Screens, TheFormWorksOnScaledSmallScreens)
{
    const Screen screens[] = {
        {"1280 x 800 at scale 1.25", 1280, 800, "1.25", true},
        {"1280 x 800 at scale 1.5", 1280, 800, "1.5", true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        auto r = probe(s, dir.path(), {QStringLiteral("use")});
        EXPECT_EQ(r["scroll"], "1");
        EXPECT_EQ(r["formShown"], "1") << "the form is inside the scroll area";
        EXPECT_EQ(r["first"], "秦岚");
        EXPECT_EQ(r["second"], "苏婉");
        EXPECT_EQ(r["savedLeadership"], "97") << "851's typed 统率, confirmed and saved";
        EXPECT_EQ(r["errors"], "0");
    }
}

} // namespace
