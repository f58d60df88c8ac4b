// The main window on small and normal screens: a screen whose available area is smaller than
// the window gets the client area in a scroll area that fits it, with "确认" within reach; any
// other screen gets the window exactly as designed. Each screen runs veltrane_screen_probe in a
// process of its own on the offscreen platform.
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

std::map<std::string, std::string> probe(const Screen& s, const QString& folder)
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
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(s.scale));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/veltrane_screen_probe"), {});
    std::map<std::string, std::string> out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "the probe failed: " << p.readAllStandardError().toStdString();
        return out;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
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

} // namespace
