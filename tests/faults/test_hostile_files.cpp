// Files that are not regular files where the program reads or writes one: a named pipe in place
// of the officer file, the portrait archive, a code table, Qorvendal.ini, a file dropped on the
// window or picked for an import or an export, and links to devices that read without end; an
// officer file of a gigabyte. Each is refused with one error box naming the path; none may block
// the window, so every step that could runs under a watchdog.
#include <functional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "gui/dialogs/Guard.h"
#include "gui/portraits/Unit3.h"
#include "resources/Resources.h"
#include "support/FileDrops.h"
#include "support/MainWindowFixture.h"
#include "support/Watchdog.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace veltrane;
using veltrane::test::dropFile;
using veltrane::test::MainWindowFixture;
using veltrane::test::Watchdog;

namespace {

#ifndef _WIN32
const QString kNotRegular = QStringLiteral("不是普通文件");

void makeFifo(const QString& path)
{
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

void expectOneErrorNaming(const MainWindowFixture& f, const QString& path)
{
    const auto errors = f.dialogs.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().contains(QDir::toNativeSeparators(path)))
        << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(kNotRegular)) << errors.front().toStdString();
}

void attachChooser(MainWindowFixture& f)
{
    f.attachChooser();
    // The page cannot be drawn; close the chooser once it is up.
    f.dialogs.dialogSteps.push_back([](QDialog& d) {
        d.close();
        return int(QDialog::Rejected);
    });
}
#endif

} // namespace

TEST(HostileFiles, ANamedPipeIsRefusedWithItsPathAndBlocksNothing)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes in the file system (mkfifo)";
#else
    struct Case
    {
        const char* tag;
        // The file that becomes a pipe, in the fixture's folders.
        std::function<QString(MainWindowFixture&)> where;
        bool beforeStart; // the program reads it at start-up
        std::function<void(MainWindowFixture&, const QString&)> command;
    };
    const Case cases[] = {
        {"officer file", [](MainWindowFixture& f) { return f.officerFilePath; }, false,
         [](MainWindowFixture& f, const QString& path) { f.open(path); }},
        {"portrait archive, then 选择头像",
         [](MainWindowFixture& f) { return f.gameFolder + "Media/face/San11Face00.fce"; }, false,
         [](MainWindowFixture& f, const QString&) {
             attachChooser(f);
             f.window->Button3->click();
         }},
        {"code table", [](MainWindowFixture& f) { return f.programFolder + "/jis2gbk.tbl"; }, true,
         nullptr},
        {"Qorvendal.ini", [](MainWindowFixture& f) { return f.programFolder + "/Qorvendal.ini"; },
         true, nullptr},
        {"officer file dropped on the window",
         [](MainWindowFixture& f) { return f.dir.filePath("dropped/MakeData.s11"); }, false,
         [](MainWindowFixture& f, const QString& path) { dropFile(f.window.get(), path); }},
        {"document dropped on the window",
         [](MainWindowFixture& f) { return f.dir.filePath("officers.json"); }, false,
         [](MainWindowFixture& f, const QString& path) { dropFile(f.window->Edit10, path); }},
        {"document picked in 导入武将…",
         [](MainWindowFixture& f) { return f.dir.filePath("all.csv"); }, false,
         [](MainWindowFixture& f, const QString& path) {
             f.dialogs.openFileAnswers.push_back(path);
             f.window->ImportAction->trigger();
         }},
        {"export file picked in 导出武将…",
         [](MainWindowFixture& f) { return f.dir.filePath("all.json"); }, false,
         [](MainWindowFixture& f, const QString& path) {
             f.dialogs.askAnswers.push_back(1); // all officers
             f.dialogs.saveFileAnswers.push_back(path);
             f.window->ExportAction->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainWindowFixture f;
        const QString path = c.where(f);
        if (c.beforeStart) {
            makeFifo(path);
            // Without a settings file the browser comes, and the folder chosen is to be written.
            f.dialogs.folderAnswers.push_back(f.gameFolder);
            const Watchdog dog(std::string("start-up with a pipe as ") + c.tag);
            f.start();
        } else {
            f.start();
            f.open(f.officerFilePath);
            ASSERT_TRUE(f.dialogs.errors().empty());
            QDir().mkpath(QFileInfo(path).absolutePath());
            makeFifo(path);
            const Watchdog dog(std::string("a pipe as ") + c.tag);
            c.command(f, path);
        }
        ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(f, path));
        EXPECT_EQ(f.window->archivePath(), f.gameFolder + "Media/face/San11Face00.fce");
    }
#endif
}

TEST(HostileFiles, AnOfficerFileLinkedToADeviceIsRefusedAndTheOpenFileStays)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /dev/zero or /dev/urandom to link to";
#else
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(device);
        MainWindowFixture f;
        TForm1& w = f.start();
        f.open(f.officerFilePath);
        const OfficerFile before = w.document().image();
        const QString link = f.dir.filePath(QStringLiteral("MakeData.s11"));
        ASSERT_TRUE(QFile::link(QString::fromLatin1(device), link));
        {
            const Watchdog dog(std::string("opening a link to ") + device);
            f.open(link);
        }
        ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(f, link));
        EXPECT_TRUE(w.document().image() == before);
        EXPECT_EQ(w.ListView1->topLevelItemCount(), 150);
    }
#endif
}

// 1 GiB with holes named MakeData.s11: refused at once with its size and path, before the
// stamp or a backup would read it whole; the open file stays.
TEST(HostileFiles, AnOfficerFileOfAGigabyteIsRefusedWithItsSize)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile before = w.document().image();
    const QString huge = f.dir.filePath(QStringLiteral("MakeData.s11"));
    ASSERT_TRUE(QFile::copy(f.officerFilePath, huge));
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 30));
    f.open(huge);
    const auto errors = f.dialogs.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().contains(QDir::toNativeSeparators(huge)))
        << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(QStringLiteral("文件过大：1,073,741,824 字节")))
        << errors.front().toStdString();
    EXPECT_EQ(w.document().path(), f.officerFilePath);
    EXPECT_TRUE(w.document().image() == before);
}

TEST(HostileFiles, ASettingsFileLinkedToDevZeroIsAnErrorNamingIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /dev/zero to link to";
#else
    MainWindowFixture f;
    const QString ini = f.programFolder + QStringLiteral("/Qorvendal.ini");
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini));
    const QString otherGame = f.dir.filePath(QStringLiteral("other-game")) + QLatin1Char('/');
    QDir().mkpath(otherGame + QStringLiteral("Media/face"));
    ASSERT_TRUE(QFile::copy(f.gameFolder + QStringLiteral("Media/face/San11Face00.fce"),
                            otherGame + QStringLiteral("Media/face/San11Face00.fce")));

    // Start-up asks, as there is no settings file to read; keeping the answer fails aloud.
    f.dialogs.folderAnswers.push_back(f.gameFolder);
    {
        const Watchdog dog("start-up with Qorvendal.ini linked to /dev/zero");
        f.start();
    }
    ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(f, ini));

    // So does every later choice, which still holds for this run.
    f.dialogs.shown.clear();
    f.dialogs.folderAnswers.push_back(otherGame);
    {
        const Watchdog dog("choosing a folder with Qorvendal.ini linked to /dev/zero");
        f.window->N11I1Click();
    }
    ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(f, ini));
    EXPECT_EQ(f.window->archivePath(), otherGame + QStringLiteral("Media/face/San11Face00.fce"));
    EXPECT_EQ(QFileInfo(ini).symLinkTarget(), QStringLiteral("/dev/zero"));
#endif
}
