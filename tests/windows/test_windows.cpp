// What the program does only on Windows, run under Wine by scripts/windows.sh: where it looks
// for the saves and the game, where its own files go, a save while the game holds the file,
// paths that only UTF-16 can name, and the form's font.
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/common/Messages.h"
#include "core/common/UserSettings.h"
#include "core/document/Backups.h"
#include "core/game/SaveFolders.h"
#include "core/officerfile/OfficerFile.h"
#include "gui/mainwindow/Unit1.h"
#include "resources/Fonts.h"
#include "support/Fonts.h"
#include "support/MainWindowFixture.h"
#include "support/TempDir.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using veltrane::test::writeFile;

namespace {

constexpr int kEdited = 852;
const QString kSaveData = QStringLiteral("/Koei/San11/SaveData");

QString knownFolder(const KNOWNFOLDERID& id)
{
    PWSTR path = nullptr;
    if (FAILED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path))) {
        return {};
    }
    const QString out = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    ::CoTaskMemFree(path);
    return out;
}

// A file held open the way the game holds it, released at the end of the scope.
class HeldFile
{
public:
    HeldFile(const QString& path, DWORD share)
        : handle_(::CreateFileW(
              reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
              GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
              nullptr))
    {
    }
    ~HeldFile()
    {
        if (held()) {
            ::CloseHandle(handle_);
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// HKCU\Software\Valve\Steam's SteamPath set for one test, and put back as it was.
class SteamPathValue
{
public:
    explicit SteamPathValue(const QString& value)
    {
        had_ = steam_.contains(kName);
        old_ = steam_.value(kName);
        if (value.isEmpty()) {
            steam_.remove(kName);
        } else {
            steam_.setValue(kName, value);
        }
        steam_.sync();
    }
    ~SteamPathValue()
    {
        if (had_) {
            steam_.setValue(kName, old_);
        } else {
            steam_.remove(kName);
        }
    }
    SteamPathValue(const SteamPathValue&) = delete;
    SteamPathValue& operator=(const SteamPathValue&) = delete;

private:
    const QString kName = QStringLiteral("SteamPath");
    QSettings steam_{QStringLiteral("HKEY_CURRENT_USER\\Software\\Valve\\Steam"),
                     QSettings::NativeFormat};
    bool had_ = false;
    QVariant old_;
};

void placeArchive(const QString& gameFolder)
{
    QDir().mkpath(gameFolder + QStringLiteral("Media/face"));
    writeFile(gameFolder + QStringLiteral("Media/face/San11Face00.fce"), "archive");
}

void selectOfficer(TForm1& w, int number)
{
    const auto found = w.ListView1->findItems(QString::number(number), Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    w.ListView1->setCurrentItem(found.front());
    w.ListView1Click();
}

// Commits 统率 77 for officer kEdited in the window's open file.
void commitOneChange(TForm1& w)
{
    ASSERT_NO_FATAL_FAILURE(selectOfficer(w, kEdited));
    w.Edit10->setText(QStringLiteral("77"));
    w.Button1Click();
    ASSERT_TRUE(w.document().hasUnsavedChanges());
}

// The records of the window's document as the file at `path` holds them.
bool fileHoldsTheRecords(const QString& path, const OfficerFile& records)
{
    const QByteArray disk = readFile(path);
    const auto bytes = records.bytes();
    return disk.mid(qsizetype(kHeaderSize), qsizetype(kImageSize)) ==
           QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(kImageSize));
}

TEST(WindowsPlaces, TheOpenDialogStartsInTheDocumentsSaveDataFolderAndNoWinePrefixIsSearched)
{
    EXPECT_EQ(Places::ofThisProgram().documentsFolder, knownFolder(FOLDERID_Documents))
        << "the shell's own documents folder";

    // Saves in a Wine prefix, which a Linux run would find: on Windows the game keeps them in
    // the documents folder alone.
    MainWindowFixture f;
    const QString documents = f.dir.filePath(QStringLiteral("docs"));
    const QString prefix = f.dir.filePath(QStringLiteral("prefix"));
    QDir().mkpath(documents);
    QDir().mkpath(prefix + QStringLiteral("/drive_c/users/steamuser/Documents") + kSaveData);
    EXPECT_EQ(foundSaveDataFolder(documents, f.dir.path(), prefix), QString());
    EXPECT_EQ(saveDataStartFolder(documents, f.dir.path(), prefix), documents + kSaveData);

    QDir().mkpath(documents + kSaveData);
    Places places{f.programFolder, documents,         f.dir.path(),
                  prefix,          f.backupsFolder(), f.dir.filePath(QStringLiteral("config"))};
    TForm1 w(f.dialogs, places);
    w.show();
    QCoreApplication::processEvents();
    f.dialogs.openFileAnswers.push_back(std::nullopt);
    w.O1Click();
    EXPECT_EQ(QDir::cleanPath(f.dialogs.lastStartFolder), documents + kSaveData);
}

TEST(WindowsPlaces, TheGameBrowserFindsSteamFromTheRegistryThenTheRetailFolders)
{
    QTemporaryDir dir;
    const QString steam = dir.filePath(QStringLiteral("Steam"));
    const QString library = dir.filePath(QStringLiteral("SteamLibrary"));
    QDir().mkpath(steam + QStringLiteral("/steamapps"));
    writeFile(steam + QStringLiteral("/steamapps/libraryfolders.vdf"),
              QStringLiteral("\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"%1\"\n\t}\n"
                             "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"%2\"\n\t}\n}\n")
                  .arg(QDir::toNativeSeparators(steam).replace(u'\\', QStringLiteral("\\\\")),
                       QDir::toNativeSeparators(library).replace(u'\\', QStringLiteral("\\\\")))
                  .toUtf8());
    const QString game = library + QStringLiteral("/steamapps/common/San11 PK/");
    placeArchive(game);
    const QString home = dir.filePath(QStringLiteral("home"));
    {
        // Steam writes its own folder with forward slashes; either kind is taken.
        const SteamPathValue value(QDir::toNativeSeparators(steam));
        const QStringList libraries = steamLibraries(home);
        ASSERT_EQ(libraries.size(), 2) << libraries.join(u' ').toStdString();
        EXPECT_EQ(QFileInfo(libraries[0]).canonicalFilePath(),
                  QFileInfo(steam).canonicalFilePath());
        EXPECT_EQ(QFileInfo(libraries[1]).canonicalFilePath(),
                  QFileInfo(library).canonicalFilePath());
        EXPECT_EQ(QDir::fromNativeSeparators(gameFolderBrowserStart(home)), game);
        const auto places = gameFolderBrowserPlaces(home);
        ASSERT_EQ(places.size(), 3u);
        EXPECT_EQ(places[2].name, QStringLiteral("Steam 游戏库 2"));
    }

    // Without Steam, a retail copy below the program folders.
    const QString programs = dir.filePath(QStringLiteral("Program Files (x86)"));
    const QByteArray saved = qgetenv("ProgramFiles(x86)");
    qputenv("ProgramFiles(x86)", QDir::toNativeSeparators(programs).toLocal8Bit());
    {
        const SteamPathValue none{QString()};
        EXPECT_TRUE(steamLibraries(home).isEmpty());
        EXPECT_EQ(gameFolderBrowserStart(home), home) << "nothing installed yet";
        placeArchive(programs + QStringLiteral("/Koei/San11/"));
        EXPECT_EQ(gameFolderBrowserStart(home), programs + QStringLiteral("/Koei/San11/"));
    }
    qputenv("ProgramFiles(x86)", saved);
}

TEST(WindowsPlaces, BackupsAndSettingsGoToAppDataVeltrane)
{
    // The program's own names, outside the tests' private folders.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    QStandardPaths::setTestModeEnabled(false);
    const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    ASSERT_FALSE(appData.isEmpty());
    EXPECT_EQ(appData, knownFolder(FOLDERID_RoamingAppData));
    EXPECT_EQ(defaultBackupsRoot(), appData + QStringLiteral("/Veltrane/backups"));
    EXPECT_EQ(userSettingsPath(), appData + QStringLiteral("/Veltrane/Veltrane.ini"));
    EXPECT_EQ(Places::ofThisProgram().configFolder, appData + QStringLiteral("/Veltrane"))
        << "where Qorvendal.ini goes when the program's folder cannot be written";
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(name);
}

// The game holds its officer file open while it runs. A save then stops before it writes
// anything, backups included, and keeps the change in memory; once the game lets go, it saves.
TEST(WindowsFiles, ASaveWhileTheGameHoldsTheFileStopsAndKeepsTheRecords)
{
    const struct
    {
        const char* tag;
        DWORD share;
    } holders[] = {
        {"shared with nobody", 0},
        {"shared for reading", FILE_SHARE_READ},
        {"shared for reading and writing, not deleting", FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.tag);
        MainWindowFixture f;
        TForm1& w = f.start();
        f.open(f.officerFilePath);
        ASSERT_NO_FATAL_FAILURE(commitOneChange(w));
        const OfficerFile committed = w.document().image();
        const QByteArray before = readFile(f.officerFilePath);
        const bool refuses = (h.share & FILE_SHARE_WRITE) == 0;
        {
            const HeldFile game(f.officerFilePath, h.share);
            ASSERT_TRUE(game.held());
            w.S1Click();
        }
        const auto errors = f.dialogs.errors();
        if (refuses) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_TRUE(errors.front().contains(messages::fileInUse()))
                << errors.front().toStdString();
            EXPECT_TRUE(errors.front().contains(QDir::toNativeSeparators(f.officerFilePath)))
                << errors.front().toStdString();
            EXPECT_EQ(readFile(f.officerFilePath), before) << "nothing written";
            EXPECT_FALSE(QFileInfo::exists(f.backupsFolder())) << "no backup either";
            EXPECT_TRUE(w.document().image() == committed);
            EXPECT_TRUE(w.document().hasUnsavedChanges());
            const auto row = w.ListView1->findItems(QString::number(kEdited), Qt::MatchExactly, 0);
            ASSERT_EQ(row.size(), 1);
            EXPECT_EQ(row.front()->text(2), QStringLiteral("77"));
            f.dialogs.shown.clear();
            w.S1Click();
        }
        // A holder that shares writing does not stop the save.
        EXPECT_TRUE(f.dialogs.errors().empty()) << f.dialogs.errors().front().toStdString();
        EXPECT_FALSE(w.document().hasUnsavedChanges());
        EXPECT_TRUE(fileHoldsTheRecords(f.officerFilePath, committed));
    }
}

// Qt's file API is UTF-16 on Windows: a folder named in Chinese and in characters GBK lacks
// opens and saves. Only Qorvendal.ini holds GBK, so a game folder it cannot hold is refused.
TEST(WindowsFiles, PathsBeyondGbkOpenAndSaveAndOnlyTheSettingsFileRefusesThem)
{
    MainWindowFixture f;
    const QString folder = f.dir.filePath(QStringLiteral("三国志11 존 𠀀 Ω"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/MakeData.s11");
    ASSERT_TRUE(QFile::copy(f.officerFilePath, path));
    TForm1& w = f.start();
    f.open(path);
    ASSERT_TRUE(f.dialogs.errors().empty()) << f.dialogs.errors().front().toStdString();
    EXPECT_EQ(w.document().path(), path);
    ASSERT_NO_FATAL_FAILURE(commitOneChange(w));
    w.S1Click();
    ASSERT_TRUE(f.dialogs.errors().empty()) << f.dialogs.errors().front().toStdString();
    EXPECT_TRUE(fileHoldsTheRecords(path, w.document().image()));
    EXPECT_EQ(listBackups(w.document().backupFolder(), QStringLiteral("MakeData.s11")).size(), 1u)
        << "backed up first";

    // A game folder in Chinese is kept in GBK and found again at the next start.
    const QString chinese = f.dir.filePath(QStringLiteral("三国志11威力加强版")) + u'/';
    placeArchive(chinese);
    f.dialogs.folderAnswers.push_back(chinese);
    w.N11I1Click();
    ASSERT_TRUE(f.dialogs.errors().empty()) << f.dialogs.errors().front().toStdString();
    EXPECT_EQ(w.archivePath(), chinese + QStringLiteral("Media/face/San11Face00.fce"));
    f.window.reset();
    f.start();
    EXPECT_EQ(f.window->archivePath(), chinese + QStringLiteral("Media/face/San11Face00.fce"));

    // One GBK cannot hold: refused with its character named, the folder in effect kept.
    const QString korean = f.dir.filePath(QStringLiteral("삼국지11")) + u'/';
    placeArchive(korean);
    f.dialogs.shown.clear();
    f.dialogs.folderAnswers.push_back(korean);
    f.window->N11I1Click();
    const auto errors = f.dialogs.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(errors.front().contains(QStringLiteral("目录名含有GBK无法表示的字符：삼국지")))
        << errors.front().toStdString();
    f.window.reset();
    f.start();
    EXPECT_EQ(f.window->archivePath(), chinese + QStringLiteral("Media/face/San11Face00.fce"))
        << "Qorvendal.ini still names the folder before";
}

TEST(WindowsLook, TheFormFontIsWindowsChineseUiFontAndFallsBackToOneThatShowsChinese)
{
    const QFont font = formFont();
    ASSERT_GE(font.families().size(), 2);
    EXPECT_EQ(font.families().front(), QStringLiteral("Microsoft YaHei"));
    EXPECT_TRUE(font.families().contains(QStringLiteral("SimSun")));
    EXPECT_EQ(font.pixelSize(), 12);
    VELTRANE_SKIP_WITHOUT_FONTS();
    // Whichever the system has: a family that exists, with the form's characters.
    const QFontInfo resolved(font);
    EXPECT_FALSE(resolved.family().isEmpty());
    const QFontMetrics metrics(font);
    for (char32_t c : {U'男', U'确', U'关', U'（'}) {
        EXPECT_TRUE(metrics.inFontUcs4(c)) << "no glyph for U+" << std::hex << unsigned(c) << " in "
                                           << resolved.family().toStdString();
    }
}

} // namespace
