// The game folder cycle of the window: the start-up read of Qorvendal.ini, the browser, the check
// for the archive, the way out by cancelling, and failures of the settings file.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "gui/dialogs/GameFolderPrompt.h"
#include "support/FaultFiles.h"
#include "support/PortraitFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace veltrane {
namespace {

using test::ScriptedDialogs;
using Shown = ScriptedDialogs::Shown;

// The browser's title and the refusal message are compared in full, line break included, so a
// change of wording in the prompt has to be made here too.
const QString kTitle = QStringLiteral("请选择三国志11的安装目录");
const QString kWrongFolder = QStringLiteral(
    "该目录不是三国志11目录,请重新设置\n该目录下应有 Media/face/San11Face00.fce 文件");

// Gives each test a temporary root with a program folder, two folders that pass the check and one
// that does not. A test queues the user's answers in `dialogs`, runs a prompt and then compares
// the boxes recorded in `dialogs.shown`. When no answer is queued, the browser counts as cancelled
// and the question as closed, so a test that queues nothing follows the way out.
class GameFolderPromptTest : public ::testing::Test
{
protected:
    // The program folder starts without a settings file. The three folder paths end in a
    // separator, the form in which the prompt keeps and stores a folder.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(programFolder);
        // Any file will do for the check; the folder is accepted when the archive exists.
        game = test::writeGameFolder(root.path(), "San11", "archive");
        otherGame = test::writeGameFolder(root.path(), "San11 PK", "archive");
        notGame = root.filePath("Documents") + '/';
        QDir().mkpath(notGame);
    }

    QString iniPath() const { return programFolder + "/Qorvendal.ini"; }
    void writeIni(const QByteArray& bytes) const { test::writeFile(iniPath(), bytes); }
    QByteArray ini() const { return test::readFile(iniPath()); }
    // Reduces the record to the kinds of box in order, so one comparison shows both the expected
    // sequence and that nothing else came up.
    std::vector<Shown::Kind> kinds() const
    {
        std::vector<Shown::Kind> out;
        for (const Shown& s : dialogs.shown) {
            out.push_back(s.kind);
        }
        return out;
    }

    // Moves the file's time without touching its bytes, so a later rewrite with the same content
    // can still be noticed. The file has to be open for setFileTime, and ReadWrite opens it
    // without emptying it.
    void ageIni(const QDateTime& when) const
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    // Members are initialised in this order: `programFolder` is built from `root`, and `folder`
    // takes both `dialogs` and `programFolder`. The prompt exists before a test writes the
    // settings file, so the file must be read in startUp, not in the constructor.
    QTemporaryDir root;
    QString programFolder = root.filePath("prog");
    QString game, otherGame, notGame;
    ScriptedDialogs dialogs;
    GameFolderPrompt folder{dialogs, programFolder};
};

TEST_F(GameFolderPromptTest, ValidStoredFolderIsTakenWithoutAsking)
{
    writeIni(game.toUtf8());
    EXPECT_TRUE(folder.startUp(nullptr));
    EXPECT_EQ(folder.gamePath(), game);
    EXPECT_EQ(folder.archivePath(), game + "Media/face/San11Face00.fce");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ini(), game.toUtf8());
}

TEST_F(GameFolderPromptTest, FirstLineOfTheSettingsFile)
{
    struct Case
    {
        const char* name;
        QByteArray after; // bytes after the folder in the file
        bool accepted;
    };
    // The line ends at LF, with a CR before it dropped, or at the byte 0x1A. A lone CR or a
    // trailing space stays in the folder's name, so the archive is looked for under a path that
    // does not exist and the folder is refused.
    const Case cases[] = {
        {"CR LF", "\r\n", true},
        {"LF", "\n", true},
        {"second line", "\n/somewhere/else/", true},
        {"end-of-file byte", QByteArray("\x1A/rest", 6), true},
        {"lone CR is part of the line", "\r", false},
        {"trailing space is kept", " ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        writeIni(game.toUtf8() + c.after);
        // Each case needs a prompt of its own because an accepted folder stays in the object. The
        // scripted dialogs are shared, which is why their record is cleared first.
        GameFolderPrompt f(dialogs, programFolder);
        EXPECT_EQ(f.startUp(nullptr), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(f.gamePath(), game);
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(ini(), game.toUtf8()) << "rewritten without what followed the line";
        } else {
            // No answer is queued, so the refusal message is followed by a cancelled browser and a
            // question closed without an answer.
            EXPECT_EQ(kinds(), (std::vector{Shown::Message, Shown::ChooseFolder, Shown::Ask}));
            EXPECT_EQ(ini(), game.toUtf8() + c.after) << "a refused folder is not written";
        }
    }
}

TEST_F(GameFolderPromptTest, StoredFolderWithoutFinalSeparatorFails)
{
    QString stored = game;
    // The archive's path is the stored text with "Media/face/San11Face00.fce" put directly behind
    // it. Without the separator this gives ".../San11Media/face/...", which does not exist. The
    // same folder passes when it comes from the browser, because a chosen folder gets its
    // separator added.
    stored.chop(1);
    writeIni(stored.toUtf8());
    dialogs.folderAnswers = {stored}; // the browser gives folders without the separator
    EXPECT_TRUE(folder.startUp(nullptr));
    ASSERT_EQ(kinds(), (std::vector{Shown::Message, Shown::ChooseFolder}));
    EXPECT_EQ(dialogs.shown[0].text, kWrongFolder);
    EXPECT_EQ(dialogs.shown[1].text, kTitle);
    EXPECT_EQ(folder.gamePath(), game);
    EXPECT_EQ(ini(), game.toUtf8());
}

TEST_F(GameFolderPromptTest, EmptySettingsFileMeansAnArchivePathRelativeToTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    writeIni("");

    // With an empty setting the archive's path is relative, so the result depends on the current
    // folder: found inside the game's folder, not found in `notGame`.
    ASSERT_TRUE(QDir::setCurrent(game));
    GameFolderPrompt inGame(dialogs, programFolder);
    const bool accepted = inGame.startUp(nullptr);
    ASSERT_TRUE(QDir::setCurrent(notGame));
    GameFolderPrompt elsewhere(dialogs, programFolder);
    const bool acceptedElsewhere = elsewhere.startUp(nullptr);
    // The current folder belongs to the whole process. Left as it is, later tests would run in a
    // folder that is deleted together with `root`.
    QDir::setCurrent(before);

    EXPECT_TRUE(accepted);
    EXPECT_EQ(inGame.gamePath(), "");
    EXPECT_EQ(inGame.archivePath(), "Media/face/San11Face00.fce");
    EXPECT_TRUE(QFileInfo::exists(iniPath()));
    EXPECT_EQ(ini(), "") << "the empty text is written back";
    EXPECT_FALSE(acceptedElsewhere);
    // Both prompts write to the same record. The accepted one shows nothing, so these three boxes
    // all come from the second.
    EXPECT_EQ(kinds(), (std::vector{Shown::Message, Shown::ChooseFolder, Shown::Ask}));
}

TEST_F(GameFolderPromptTest, ChosenFolderGetsOneFinalSeparator)
{
    struct Case
    {
        QString chosen;
        QString gamePath;
    };
    QString noSeparator = otherGame;
    noSeparator.chop(1);
    const Case cases[] = {
        {noSeparator, otherGame},
        {otherGame, otherGame},
        {"/", "/"}, // a root keeps its single separator
    };
    // At start-up, so the refused root stays in effect after the second browser is cancelled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        // Without this, the folder accepted in the round before would be read from the file and
        // taken without asking, and the queued answer would not be used.
        QFile::remove(iniPath());
        GameFolderPrompt fresh(dialogs, programFolder);
        dialogs.folderAnswers = {c.chosen};
        // The result is not compared because it differs between the cases: the two game folders
        // pass, while the root is refused and the cycle ends with a cancel. The path in effect is
        // what counts here.
        fresh.startUp(nullptr);
        EXPECT_EQ(fresh.gamePath(), c.gamePath);
    }
}

TEST_F(GameFolderPromptTest, ChoosingAWrongFolderAsksAgain)
{
    // A folder of the archive's name is no archive.
    const QString folderOnly = root.filePath("Folder only") + '/';
    // Makes a directory where the archive file should be. A check that only asked whether the path
    // exists would accept this folder.
    QDir().mkpath(folderOnly + "Media/face/San11Face00.fce");
    // Answers are used from the front. Each of the two wrong folders costs a message and another
    // browser, which makes three browsers and two messages.
    dialogs.folderAnswers = {notGame, folderOnly, game};
    EXPECT_TRUE(folder.startUp(nullptr));
    EXPECT_EQ(kinds(), (std::vector{Shown::ChooseFolder, Shown::Message, Shown::ChooseFolder,
                                    Shown::Message, Shown::ChooseFolder}));
    EXPECT_EQ(dialogs.messages(), (std::vector{kWrongFolder, kWrongFolder}));
    EXPECT_EQ(folder.gamePath(), game);
    EXPECT_EQ(ini(), game.toUtf8());
}

TEST_F(GameFolderPromptTest, CancellingAtStartUpWithoutAValidFolderEndsTheProgram)
{
    // No settings file: the browser comes first, and the question before the end.
    dialogs.askAnswers = {0};
    // Answer 0 is the first button, 退出, so startUp returns false and no settings file is made.
    EXPECT_FALSE(folder.startUp(nullptr));
    EXPECT_EQ(kinds(), (std::vector{Shown::ChooseFolder, Shown::Ask}));
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("不设置游戏目录就无法使用，是否退出？"));
    EXPECT_EQ(dialogs.lastButtons, (QStringList{"退出", "重新选择"}));
    EXPECT_FALSE(QFileInfo::exists(iniPath()));

    // A stored folder that has lost its archive; the question closed without an answer.
    dialogs.shown.clear();
    // This text ends in a separator, so the missing archive is the only reason for the refusal,
    // and the message comes before the browser.
    writeIni(notGame.toUtf8());
    GameFolderPrompt again(dialogs, programFolder);
    EXPECT_FALSE(again.startUp(nullptr));
    EXPECT_EQ(kinds(), (std::vector{Shown::Message, Shown::ChooseFolder, Shown::Ask}));
    EXPECT_EQ(ini(), notGame.toUtf8());

    // After a wrong choice, too.
    dialogs.shown.clear();
    // One answer for two browsers: the first returns the wrong folder, the second is cancelled and
    // leads to the question.
    dialogs.folderAnswers = {notGame};
    GameFolderPrompt third(dialogs, programFolder);
    EXPECT_FALSE(third.startUp(nullptr));
    EXPECT_EQ(kinds(), (std::vector{Shown::Message, Shown::ChooseFolder, Shown::Message,
                                    Shown::ChooseFolder, Shown::Ask}));
}

TEST_F(GameFolderPromptTest, ChoosingAgainAfterTheQuestionGoesBackToTheBrowser)
{
    // An empty optional is a cancelled browser. Answer 1 is the second button, 重新选择, which opens
    // the browser again, and that one returns the game's folder.
    dialogs.folderAnswers = {std::nullopt, game};
    dialogs.askAnswers = {1};
    EXPECT_TRUE(folder.startUp(nullptr));
    EXPECT_EQ(kinds(), (std::vector{Shown::ChooseFolder, Shown::Ask, Shown::ChooseFolder}));
    EXPECT_EQ(ini(), game.toUtf8());
}

// A home folder with two Steam libraries: the one Steam installs itself to, holding a game
// without the archive, and a second one that its libraryfolders.vdf lists, holding the game.
class BrowserStartTest : public GameFolderPromptTest
{
protected:
    // The base fixture has to run first, since it checks `root`. Steam's own library holds a game
    // without the archive. The second library holds "A Game Before", which has the Media/face
    // folders but no archive file, next to the real game, so a search that looks only at folder
    // names would stop at the wrong one.
    void SetUp() override
    {
        GameFolderPromptTest::SetUp();
        home = root.filePath("home");
        steam = home + "/.local/share/Steam";
        library = root.filePath("games/SteamLibrary");
        QDir().mkpath(steam + "/steamapps/common/Another Game/Media");
        test::writeFile(steam + "/steamapps/libraryfolders.vdf",
                        "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.toUtf8() +
                            "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.toUtf8() +
                            "\"\n\t}\n}\n");
        QDir().mkpath(library + "/steamapps/common/A Game Before/Media/face");
        steamGame = test::writeGameFolder(library + "/steamapps/common", "San11", "archive");
    }

    QString home, steam, library, steamGame;
};

TEST_F(BrowserStartTest, OpensAtTheSteamGameWithTheLibrariesAndHomeInTheSidebar)
{
#ifdef _WIN32
    GTEST_SKIP() << "Steam under the home folder is Linux's; Windows' comes from the registry "
                    "(tests/windows)";
#endif
    // The third argument, the user's settings folder, stays empty here; the fourth replaces the
    // real home folder, so the test does not depend on the machine's own Steam.
    GameFolderPrompt first(dialogs, programFolder, {}, home);
    dialogs.folderAnswers = {otherGame};
    ASSERT_TRUE(first.startUp(nullptr));
    EXPECT_EQ(dialogs.lastFolderStart, steamGame);
    // Home comes first, then the "steamapps/common" folder of each library in the order of the vdf
    // file. The names below belong to the places by position, and the second library gets a
    // number.
    EXPECT_EQ(dialogs.lastFolderPlaces,
              (QStringList{home, steam + "/steamapps/common", library + "/steamapps/common"}));
    EXPECT_EQ(dialogs.lastFolderPlaceNames,
              (QStringList{"主文件夹", "Steam 游戏库", "Steam 游戏库 2"}));

    // From the menu, a folder that passes is where the browser opens.
    first.choose(nullptr);
    // The folder in effect now passes the check, so it goes before the game found in the Steam
    // library.
    EXPECT_EQ(dialogs.lastFolderStart, otherGame);

    // Without the game in any library: the home folder.
    QFile::remove(steamGame + "Media/face/San11Face00.fce");
    // A different program folder is needed: the first one now stores `otherGame`, which would be
    // taken at start-up without opening the browser. The game's folder is still in the library,
    // but without its archive it no longer counts.
    GameFolderPrompt none(dialogs, root.filePath("prog2"), {}, home);
    none.startUp(nullptr);
    EXPECT_EQ(dialogs.lastFolderStart, home);
}

// An installed program: its folder cannot be written, so the setting is kept in the user's
// configuration folder and read from there at the next start, without an error box.
class ReadOnlyProgramFolderTest : public GameFolderPromptTest
{
protected:
    // Nothing in the fixture creates this folder, so the prompt has to make it before it can write
    // the setting there.
    QString userFolder = root.filePath("config/Veltrane");
    QString userIni() const { return userFolder + "/Qorvendal.ini"; }
};

TEST_F(ReadOnlyProgramFolderTest, TheSettingMovesToTheUsersFolder)
{
    test::ReadOnlyPath readOnly(programFolder);
    // Some users, such as root, can write in spite of the permissions. The prompt would then store
    // the setting beside the program and the fallback would not be tested.
    if (!readOnly.effective()) {
        GTEST_SKIP() << "this user can write anywhere and no immutable flag is available";
    }
    GameFolderPrompt first(dialogs, programFolder, userFolder);
    dialogs.folderAnswers = {game};
    ASSERT_TRUE(first.startUp(nullptr));
    EXPECT_EQ(kinds(), std::vector{Shown::ChooseFolder}) << "no error box";
    EXPECT_EQ(test::readFile(userIni()), game.toUtf8());
    EXPECT_FALSE(QFileInfo::exists(iniPath()));

    dialogs.shown.clear();
    // Stands for the next start of the program: it finds nothing beside the program and reads the
    // user's file, so no box appears and settingsPath names that file.
    GameFolderPrompt next(dialogs, programFolder, userFolder);
    EXPECT_TRUE(next.startUp(nullptr));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(next.gamePath(), game);
    EXPECT_EQ(next.settingsPath(), userIni());
}

TEST_F(ReadOnlyProgramFolderTest, AFileBesideTheProgramIsReadUntilTheUserChooses)
{
    // Must come before the paths are made read-only. The file needs its own protection as well as
    // the folder, because a read-only folder still lets an existing file in it be rewritten.
    writeIni(game.toUtf8());
    test::ReadOnlyPath readOnlyFile(iniPath());
    test::ReadOnlyPath readOnly(programFolder);
    if (!readOnly.effective() || !readOnlyFile.effective()) {
        GTEST_SKIP() << "this user can write anywhere and no immutable flag is available";
    }
    GameFolderPrompt first(dialogs, programFolder, userFolder);
    EXPECT_TRUE(first.startUp(nullptr));
    EXPECT_TRUE(dialogs.shown.empty()) << "no error box for the file that cannot be rewritten";
    EXPECT_EQ(first.gamePath(), game);

    // The new choice cannot be stored beside the program, so it goes to the user's file. From then
    // on there are two settings files, and the next start has to prefer the user's.
    dialogs.folderAnswers = {otherGame};
    first.choose(nullptr);
    EXPECT_EQ(kinds(), std::vector{Shown::ChooseFolder});

    GameFolderPrompt next(dialogs, programFolder, userFolder);
    EXPECT_TRUE(next.startUp(nullptr));
    EXPECT_EQ(next.gamePath(), otherGame) << "the user's choice wins over the one beside";
    EXPECT_EQ(ini(), game.toUtf8());
}

TEST_F(GameFolderPromptTest, CancellingFromTheMenuChangesNothingButTheFileTime)
{
    writeIni(game.toUtf8());
    ASSERT_TRUE(folder.startUp(nullptr));
    const QDateTime old = QDateTime::currentDateTime().addYears(-3);
    // The time is set back only after startUp, which rewrites the file itself when it accepts the
    // folder.
    ageIni(old);

    folder.choose(nullptr);

    EXPECT_EQ(kinds(), std::vector{Shown::ChooseFolder});
    EXPECT_EQ(folder.gamePath(), game);
    EXPECT_EQ(ini(), game.toUtf8());
    // A rewrite gives the present time, three years after `old`. The margin of a year keeps the
    // check clear of coarse file times.
    EXPECT_GT(QFileInfo(iniPath()).lastModified(), old.addYears(1)) << "the file is rewritten";
}

TEST_F(GameFolderPromptTest, CancellingFromTheMenuKeepsAnInvalidFolder)
{
    writeIni(game.toUtf8());
    ASSERT_TRUE(folder.startUp(nullptr));
    QDir(game).removeRecursively(); // the archive has gone since
    // UTC and whole seconds are used because the time is compared for equality, and a file system
    // may not keep the fraction of a second.
    const QDateTime old = QDateTime::currentDateTime().addYears(-3).toUTC();
    ageIni(old);

    folder.choose(nullptr);
    // At start-up the same cancel would lead to the question about leaving. From the menu it ends
    // at once, and the old folder stays in effect although its archive is gone.
    EXPECT_EQ(kinds(), std::vector{Shown::ChooseFolder}) << "no message, no second browser";
    EXPECT_EQ(folder.gamePath(), game);
    EXPECT_EQ(QFileInfo(iniPath()).lastModified().toUTC().toSecsSinceEpoch(),
              old.toSecsSinceEpoch())
        << "a refused folder is not written";
}

TEST_F(GameFolderPromptTest, NewFolderFromTheMenuIsStored)
{
    writeIni(game.toUtf8());
    ASSERT_TRUE(folder.startUp(nullptr));
    dialogs.folderAnswers = {otherGame};
    folder.choose(nullptr);
    EXPECT_EQ(folder.gamePath(), otherGame);
    EXPECT_EQ(ini(), otherGame.toUtf8());
}

TEST_F(GameFolderPromptTest, SettingsFileThatCannotBeWrittenEndsTheCycle)
{
    // A folder where the file should be: it is no file, so the browser comes, and writing fails.
    QDir().mkpath(iniPath());
    // The second answer is bait: if the failed write led back to the browser, it would be taken,
    // and both the boxes and the folder in effect would show it.
    dialogs.folderAnswers = {game, otherGame};
    EXPECT_TRUE(folder.startUp(nullptr));
    EXPECT_EQ(kinds(), (std::vector{Shown::ChooseFolder, Shown::Error}));
    EXPECT_TRUE(dialogs.errors()[0].contains(QDir::toNativeSeparators(iniPath())));
    EXPECT_EQ(folder.gamePath(), game) << "the accepted folder stays for this run";
}

TEST_F(GameFolderPromptTest, SettingsFileThatCannotBeReadShowsTheErrorAndGoesOn)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs /proc/self/mem, a file whose reading fails, which Windows lacks";
#endif
    // Reading this file fails with an input/output error, whoever runs the test.
    ASSERT_TRUE(QFile::link("/proc/self/mem", iniPath()));
    // The read error counts as a start: startUp returns true with an empty folder, and neither the
    // refusal message nor the browser follows.
    EXPECT_TRUE(folder.startUp(nullptr));
    ASSERT_EQ(kinds(), std::vector{Shown::Error});
    EXPECT_TRUE(dialogs.errors()[0].contains(QDir::toNativeSeparators(iniPath())));
    EXPECT_EQ(folder.gamePath(), "");
}

TEST_F(GameFolderPromptTest, ChineseFolderNameIsStoredInGbk)
{
    const QString chinese = test::writeGameFolder(root.path(), "三国志11", "archive");
    dialogs.folderAnswers = {chinese};
    ASSERT_TRUE(folder.startUp(nullptr));
    const QByteArray stored = ini();
    // Two GBK bytes for each of the three characters, then "11/", nine bytes in all. The literal
    // is split because "\xBE11" would be read as one longer hex escape.
    const QByteArray gbkName("\xC8\xFD\xB9\xFA\xD6\xBE"
                             "11/"); // 三国志11/
    EXPECT_TRUE(stored.endsWith(gbkName)) << stored.toHex().toStdString();
    // The path of `root`, one separator and the nine bytes of the name. In UTF-8 the name would
    // take twelve bytes, so the size also tells the two encodings apart. The sum counts on a root
    // path in ASCII, which has the same length in both.
    EXPECT_EQ(stored.size(), root.path().toUtf8().size() + 1 + gbkName.size());

    // And read back at the next start.
    GameFolderPrompt next(dialogs, programFolder);
    // Drops the browser of the first start, so an empty record below speaks for the second start
    // alone.
    dialogs.shown.clear();
    EXPECT_TRUE(next.startUp(nullptr));
    EXPECT_EQ(next.gamePath(), chinese);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(GameFolderPromptTest, FolderNameGbkCannotHoldIsNotStored)
{
    writeIni(game.toUtf8());
    ASSERT_TRUE(folder.startUp(nullptr));
    // GBK has no code for this emoji. The folder itself is valid, so it is accepted for this run
    // and only storing it fails.
    const QString odd = test::writeGameFolder(root.path(), QStringLiteral("San11 \U0001F600"), "a");
    dialogs.folderAnswers = {odd};
    folder.choose(nullptr);
    EXPECT_EQ(kinds(), (std::vector{Shown::ChooseFolder, Shown::Error}));
    EXPECT_EQ(folder.gamePath(), odd);
    // The old setting has to survive, so the failure must be found before the file is emptied for
    // writing.
    EXPECT_EQ(ini(), game.toUtf8());
}

} // namespace
} // namespace veltrane
