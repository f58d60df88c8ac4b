// The game folder setting without a window, as the command-line tool reads it: the first line of
// Qorvendal.ini, the GBK both ways, a name GBK cannot hold, and which file is read where.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "core/game/GameFolder.h"
#include "support/FaultFiles.h"
#include "support/PortraitFixtures.h"
#include "support/TempDir.h"

namespace veltrane {
namespace {

// Runs GameFolder on scratch folders: a program folder for the settings file and a game folder
// with Chinese characters in its name. The tests put bytes into the settings file, or let take and
// writeSettings produce them, and read them back through a new GameFolder, so that nothing kept in
// memory can pass for file contents. The last test makes the program folder read-only to see which
// of two settings files is chosen.
class GameFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(programFolder);
        game = test::writeGameFolder(root.path(), QStringLiteral("三国志11"), "archive");
    }

    QString iniPath() const { return programFolder + "/Qorvendal.ini"; }
    // The game folder as the file holds it: 三国志11 in GBK after the scratch folder's path.
    QByteArray stored() const
    {
        // The literal is split before 11 because a hex escape takes in all hex digits that follow
        // it. The scratch path goes in as UTF-8, which equals GBK as long as it is plain ASCII.
        return root.path().toUtf8() + "/\xC8\xFD\xB9\xFA\xD6\xBE"
                                      "11/";
    }

    // Must stay above programFolder, whose initializer uses it: members are initialized in the
    // order of their declaration.
    QTemporaryDir root;
    QString programFolder = root.filePath("prog");
    QString game;
};

TEST_F(GameFolderTest, ReadsTheFirstLineAsStoredInGbk)
{
    struct Case
    {
        const char* name;
        QByteArray after;
        QString gamePath;
    };
    const Case cases[] = {
        {"the whole file", "", game},
        {"CR LF", "\r\n/else/", game},
        {"end-of-file byte", QByteArray("\x1A/rest", 6), game},
        {"a trailing space is kept", " ", game + ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(iniPath(), stored() + c.after);
        GameFolder folder(programFolder);
        ASSERT_TRUE(folder.hasSettingsFile());
        folder.readSettings();
        EXPECT_EQ(folder.gamePath(), c.gamePath);
        // The kept space makes a different path, so that case has to fail the check.
        EXPECT_EQ(folder.passesCheck(), c.gamePath == game);
    }
}

TEST_F(GameFolderTest, WritesWhatReadsBackAndRefusesWhatGbkCannotHold)
{
    GameFolder folder(programFolder);
    EXPECT_FALSE(folder.hasSettingsFile());
    // chopped(1) removes the final slash, which take must put back.
    folder.take(QDir::toNativeSeparators(game.chopped(1)));
    EXPECT_EQ(folder.gamePath(), game) << "one final separator";
    folder.writeSettings();
    EXPECT_EQ(test::readFile(iniPath()), stored());

    GameFolder next(programFolder);
    next.readSettings();
    EXPECT_EQ(next.gamePath(), game);
    EXPECT_EQ(next.archivePath(), game + "Media/face/San11Face00.fce");

    next.take(root.filePath(QStringLiteral("San11 \U0001F600")));
    try {
        next.writeSettings();
        ADD_FAILURE() << "a name GBK cannot hold was written";
    } catch (const IoError& e) {
        EXPECT_EQ(e.path(), iniPath());
    }
    // A new object, because next was last given the refused name.
    GameFolder third(programFolder);
    third.readSettings();
    EXPECT_EQ(third.gamePath(), game) << "the file is left alone";
}

TEST_F(GameFolderTest, AFolderInTheFilesPlaceIsNoSettingsFile)
{
    QDir().mkpath(iniPath());
    GameFolder folder(programFolder);
    EXPECT_FALSE(folder.hasSettingsFile());
    folder.take(game);
    EXPECT_THROW(folder.writeSettings(), IoError);
}

TEST_F(GameFolderTest, TheUsersFileIsReadWhereTheProgramFolderCannotBeWritten)
{
    const QString userFolder = root.filePath("config/Veltrane");
    // Written before the folder becomes read-only. Its text differs from stored(), so the final
    // read shows which file was used.
    test::writeFile(iniPath(), "beside/");
    EXPECT_EQ(GameFolder(programFolder, userFolder).settingsPath(), iniPath())
        << "a program folder that can be written keeps its own file";

    test::ReadOnlyPath readOnly(programFolder);
    test::ReadOnlyPath readOnlyFile(iniPath());
    // An administrator can write in spite of permission bits, and then the fallback cannot be
    // brought about.
    if (!readOnly.effective() || !readOnlyFile.effective()) {
        GTEST_SKIP() << "this user can write anywhere and no immutable flag is available";
    }
    EXPECT_EQ(GameFolder(programFolder, userFolder).settingsPath(), iniPath())
        << "read beside the program until the user's folder has one";
    QDir().mkpath(userFolder);
    test::writeFile(userFolder + "/Qorvendal.ini", stored());
    GameFolder folder(programFolder, userFolder);
    EXPECT_EQ(folder.settingsPath(), userFolder + "/Qorvendal.ini");
    folder.readSettings();
    EXPECT_EQ(folder.gamePath(), game);
}

} // namespace
} // namespace veltrane
