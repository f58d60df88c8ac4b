// Where the open dialog starts and what the caption says about the open file: the two things a
// user reads before and after opening an officer file.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;

namespace {

// The start folder of the open dialog and the window title are checked against the files and edits
// that should decide them. The first test runs a table of cases: each prepares a fresh fixture,
// some with an earlier run in it, before the window under test starts. The second opens a file and
// asks again in the same window. The caption test takes one window through typing, confirming,
// undo, redo, save and reload, so its checks build on each other and their order matters.
TEST(OpenDialogStart, FirstOfLastFileSaveFolderGameSaveDataHome)
{
    struct Case
    {
        const char* name;
        // Prepares the fixture before the window starts.
        void (*prepare)(MainWindowFixture&);
        // The folder expected, from the fixture.
        QString (*expected)(const MainWindowFixture&);
    };
    // It captures nothing, so it converts to the plain function pointer in `expected` and can
    // serve two cases.
    const auto saveFolder = [](const MainWindowFixture& f) {
        return f.documentsFolder + QStringLiteral("/Koei/San11/SaveData");
    };
    // The cases run from the first choice to the last, and each sets up a fixture in which the
    // better choices are missing.
    const Case cases[] = {
        {"the folder of the file opened last",
         [](MainWindowFixture& f) {
             // Opened in an earlier run: the window of that run has gone since.
             const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere"));
             QDir().mkpath(elsewhere);
             QFile::copy(f.officerFilePath, elsewhere + QStringLiteral("/MakeData.s11"));
             f.start();
             f.open(elsewhere + QStringLiteral("/MakeData.s11"));
             f.window.reset();
         },
         [](const MainWindowFixture& f) { return f.dir.filePath(QStringLiteral("elsewhere")); }},
        {"the save folder when the file opened last has gone",
         [](MainWindowFixture& f) {
             const QString gone = f.dir.filePath(QStringLiteral("gone"));
             QDir().mkpath(gone);
             QFile::copy(f.officerFilePath, gone + QStringLiteral("/MakeData.s11"));
             f.start();
             f.open(gone + QStringLiteral("/MakeData.s11"));
             f.window.reset();
             // Removed only after the window has gone: the path was remembered while the file
             // existed and now leads nowhere.
             QDir(gone).removeRecursively();
         },
         saveFolder},
        {"the save folder found", [](MainWindowFixture&) {}, saveFolder},
        {"the game's SaveData folder",
         [](MainWindowFixture& f) {
             QDir(f.documentsFolder + QStringLiteral("/Koei")).removeRecursively();
             // gameFolder already ends in a slash, so the name is appended directly. The folder
             // expected ends in one too, because the strings are compared exactly.
             QDir().mkpath(f.gameFolder + QStringLiteral("SaveData"));
         },
         [](const MainWindowFixture& f) { return f.gameFolder + QStringLiteral("SaveData/"); }},
        {"the home folder",
         [](MainWindowFixture& f) {
             QDir(f.documentsFolder + QStringLiteral("/Koei")).removeRecursively();
         },
         [](const MainWindowFixture& f) { return f.dir.filePath(QStringLiteral("home")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps folders and remembered paths from carrying over to the
        // next.
        MainWindowFixture f;
        c.prepare(f);
        f.dialogs.shown.clear();
        TForm1& w = f.start();
        // No file is queued as an answer; only the folder the dialog starts in matters here.
        w.O1Click();
        EXPECT_EQ(f.dialogs.lastStartFolder, c.expected(f));
        EXPECT_EQ(w.openDialogFolder(), c.expected(f));
    }
}

TEST(OpenDialogStart, FollowsTheFileJustOpened)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    const QString other = f.dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    ASSERT_TRUE(QFile::copy(f.officerFilePath, other + QStringLiteral("/MakeData.s11")));
    f.open(other + QStringLiteral("/MakeData.s11"));
    ASSERT_EQ(w.document().path(), other + QStringLiteral("/MakeData.s11"));
    // Asked without a restart, so the folder has to follow each opening and cannot be worked out
    // at start-up alone.
    w.O1Click();
    EXPECT_EQ(f.dialogs.lastStartFolder, other);
}

TEST(Caption, NamesTheOpenFileAndMarksUnsavedChanges)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10"));

    f.open(f.officerFilePath);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10 - MakeData.s11"));

    w.Edit10->setText(QStringLiteral("1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10 - MakeData.s11"))
        << "typing alone is no change of the file";
    // Confirming writes the typed 1 into the record as an undoable step, and from here on the
    // title ends in a star.
    w.Button1Click();
    ASSERT_TRUE(w.document().hasUnsavedChanges());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10 - MakeData.s11*"));

    // The star follows the position in the undo history: undo returns to the state of the file on
    // disk, redo leaves it again.
    w.UndoAction->trigger();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10 - MakeData.s11")) << "undone";
    w.RedoAction->trigger();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10 - MakeData.s11*")) << "redone";

    // Saving makes the redone state the one on disk, so the star goes although nothing was undone.
    w.S1Click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10 - MakeData.s11"));

    w.Edit10->setText(QStringLiteral("2"));
    w.Button1Click();
    // Queued before the reload, which asks about the unsaved 2 before it drops it.
    f.dialogs.saveAnswers.push_back(SaveAnswer::Discard);
    w.R1Click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10 - MakeData.s11"))
        << "reloading drops the changes";
}

} // namespace
