// Fault injection through the real main window: between opening the officer file and saving or
// reloading it the file is deleted, made read-only, truncated or replaced by a folder; the save
// meets a full device; the settings folder is read-only; the portrait archive disappears after
// start-up; the backup before a save meets a read-only folder or a full device; a write fails
// part-way; the file is written by another program between the load and the save; the save reads
// back other bytes than it wrote. Each fault shows one error box (or, for a change made elsewhere,
// the question), leaves the records in memory (with the commit not yet saved) intact, and a later
// save to a healthy file writes them.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/document/Backups.h"
#include "gui/dialogs/Guard.h"
#include "gui/portraits/PortraitImage.h"
#include "gui/portraits/Unit3.h"
#include "resources/Resources.h"
#include "support/FaultFiles.h"
#include "support/MainWindowFixture.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

using namespace veltrane;
using veltrane::test::clickOfficer;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using veltrane::test::ReadOnlyPath;
using veltrane::test::SmallFileSystem;
using veltrane::test::writeFile;

namespace {

constexpr int kEdited = 852;
const QString kLeadership = QStringLiteral("77");

// An officer file opened in the main window, with one commit not yet saved.
class Session
{
public:
    // `folder` holds the officer file; the fixture's own folder when empty.
    explicit Session(const QString& folder = {}, const QByteArray& bytes = {})
    {
        path = (folder.isEmpty() ? f.dir.path() : folder) + QStringLiteral("/MakeData.s11");
        original = bytes.isEmpty() ? readFile(f.officerFilePath) : bytes;
        writeFile(path, original);
        w = &f.start();
        f.open(path);
        clickOfficer(*w, kEdited);
        w->Edit10->setText(kLeadership); // "统率"
        w->Button1Click();
        committed = w->document().image();
        errorsBefore = f.dialogs.errors().size();
    }

    std::vector<QString> newErrors() const
    {
        const auto all = f.dialogs.errors();
        return {all.begin() + std::ptrdiff_t(errorsBefore), all.end()};
    }

    // One error box naming `about`, and the records, the commit among them, still in memory
    // and in the list.
    void expectOneErrorAndRecordsIntact(const QString& about)
    {
        const auto errors = newErrors();
        ASSERT_EQ(errors.size(), 1u) << "exactly one error box";
        EXPECT_FALSE(errors.front().trimmed().isEmpty());
        EXPECT_TRUE(errors.front().contains(about)) << errors.front().toStdString();
        EXPECT_TRUE(w->document().image() == committed) << "the records in memory are intact";
        const auto row = w->ListView1->findItems(QString::number(kEdited), Qt::MatchExactly, 0);
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row.front()->text(2), kLeadership) << "the list still shows the commit";
        errorsBefore = f.dialogs.errors().size();
    }

    // Saves to the (now healthy) file: no error, and the file holds its own header and tail
    // around the records in memory.
    void expectSaveSucceeds()
    {
        w->S1Click();
        const auto errors = newErrors();
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        const QByteArray disk = readFile(path);
        QByteArray expected = disk.left(qsizetype(kHeaderSize));
        expected += QByteArray(reinterpret_cast<const char*>(committed.bytes().data()),
                               qsizetype(kImageSize));
        expected += disk.mid(qsizetype(kMinimumFileSize));
        EXPECT_GE(disk.size(), qsizetype(kMinimumFileSize));
        EXPECT_TRUE(disk == expected) << "the file holds the records in memory";
        EXPECT_EQ(disk.left(qsizetype(kHeaderSize)), original.left(qsizetype(kHeaderSize)))
            << "the header is the file's own";
    }

    void restoreFile()
    {
        QDir(path).removeRecursively();
        QFile::remove(path);
        writeFile(path, original);
    }

    MainWindowFixture f;
    TForm1* w = nullptr;
    QString path;
    QByteArray original;
    OfficerFile committed;
    std::size_t errorsBefore = 0;
};

// A fault on the officer file between its opening and the next command; `heal` makes the file
// healthy again (the original bytes at the same path).
struct FileFault
{
    const char* name;
    std::function<std::shared_ptr<void>(Session&)> inject; // what it returns lives until healed
};

const FileFault kFileFaults[] = {
    {"deleted",
     [](Session& s) {
         EXPECT_TRUE(QFile::remove(s.path));
         return nullptr;
     }},
    {"made read-only",
     [](Session& s) -> std::shared_ptr<void> {
         auto ro = std::make_shared<ReadOnlyPath>(s.path);
         if (!ro->effective()) {
             return nullptr;
         }
         return ro;
     }},
    {"truncated to nothing",
     [](Session& s) {
         EXPECT_TRUE(QFile::resize(s.path, 0));
         return nullptr;
     }},
    {"truncated inside the header",
     [](Session& s) {
         EXPECT_TRUE(QFile::resize(s.path, 50));
         return nullptr;
     }},
    {"truncated by one byte",
     [](Session& s) {
         EXPECT_TRUE(QFile::resize(s.path, qint64(kMinimumFileSize) - 1));
         return nullptr;
     }},
    {"replaced by a folder",
     [](Session& s) {
         EXPECT_TRUE(QFile::remove(s.path));
         EXPECT_TRUE(QDir().mkdir(s.path));
         return nullptr;
     }},
};

// A read-only file means nothing to a user who can write any file: that fault is then skipped,
// and said so, while the others still run.
bool cannotBeInjected(const FileFault& fault, const std::shared_ptr<void>& held)
{
    if (QByteArray(fault.name) != "made read-only" || held) {
        return false;
    }
    std::printf(
        "[ skipped  ] %s: this user can write any file and no immutable flag is available\n",
        fault.name);
    return true;
}

TEST(FileFaults, SaveAfterTheFileChangedShowsOneErrorAndKeepsTheRecords)
{
    for (const FileFault& fault : kFileFaults) {
        SCOPED_TRACE(fault.name);
        Session s;
        {
            const std::shared_ptr<void> held = fault.inject(s);
            if (cannotBeInjected(fault, held)) {
                continue;
            }
            s.w->S1Click();
            EXPECT_NO_FATAL_FAILURE(
                s.expectOneErrorAndRecordsIntact(QStringLiteral("MakeData.s11")));
            EXPECT_TRUE(s.w->document().image() == s.committed);
        }
        s.restoreFile();
        EXPECT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
    }
}

TEST(FileFaults, ReloadAfterTheFileChangedShowsOneErrorAndKeepsTheRecords)
{
    for (const FileFault& fault : kFileFaults) {
        SCOPED_TRACE(fault.name);
        Session s;
        {
            const std::shared_ptr<void> held = fault.inject(s);
            if (cannotBeInjected(fault, held)) {
                continue;
            }
            // The commit is not saved: reload asks, and the answer gives it up.
            s.f.dialogs.saveAnswers.push_back(SaveAnswer::Discard);
            s.w->R1Click();
            // A failed load leaves everything in memory as it was, the commit included.
            EXPECT_NO_FATAL_FAILURE(
                s.expectOneErrorAndRecordsIntact(QStringLiteral("MakeData.s11")));
        }
        s.restoreFile();
        EXPECT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
    }
}

TEST(FileFaults, SaveOntoAFullDeviceShowsOneErrorAndKeepsTheRecords)
{
    QTemporaryDir mountPoint;
    // Room for the program's file and little else.
    SmallFileSystem device(mountPoint.path(), 256 * 1024);
    if (!device.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    // Written with holes where the records go, so overwriting them needs new blocks; the
    // records read as zeros until then.
    const QByteArray sample = readFile(MainWindowFixture().officerFilePath);
    {
        QFile sparse(mountPoint.path() + QStringLiteral("/MakeData.s11"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_EQ(sparse.write(sample.left(qsizetype(kHeaderSize))), qint64(kHeaderSize));
        ASSERT_TRUE(sparse.resize(qint64(kMinimumFileSize)));
    }
    const QByteArray holes = readFile(mountPoint.path() + QStringLiteral("/MakeData.s11"));
    Session s(mountPoint.path(), holes);
    // Session rewrote the file with its bytes; make the second half of the records holes again.
    // The commit (852) lies in the first half, which a write would overwrite before it met the
    // holes.
    {
        QFile sparse(s.path);
        ASSERT_TRUE(sparse.resize(qint64(kHeaderSize + kImageSize / 2)));
        ASSERT_TRUE(sparse.resize(qint64(kMinimumFileSize)));
    }
    const QByteArray before = readFile(s.path);
    ASSERT_GT(device.fill(QStringLiteral("filler")), 0);
    s.w->S1Click();
    ASSERT_FALSE(s.newErrors().empty());
    EXPECT_TRUE(s.newErrors().front().contains(QStringLiteral("No space left on device")))
        << s.newErrors().front().toStdString();
    EXPECT_TRUE(s.newErrors().front().contains(QStringLiteral("文件没有改动")))
        << s.newErrors().front().toStdString();
    EXPECT_TRUE(readFile(s.path) == before) << "the save stopped before its first byte";
    ASSERT_NO_FATAL_FAILURE(s.expectOneErrorAndRecordsIntact(QStringLiteral("MakeData.s11")));

    // Room again: the same save goes through.
    ASSERT_TRUE(QFile::remove(mountPoint.path() + QStringLiteral("/filler")));
    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
}

TEST(FileFaults, SaveInPlaceOnAFullDeviceNeedsNoRoomAndSucceeds)
{
    QTemporaryDir mountPoint;
    SmallFileSystem device(mountPoint.path(), 256 * 1024);
    if (!device.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    Session s(mountPoint.path());
    ASSERT_GT(device.fill(QStringLiteral("filler")), 0);
    // The file's blocks are all there: overwriting them in place takes nothing new.
    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
}

#ifndef _WIN32
// Lets a write in this process run only up to `bytes` into any file (a short write, then "File
// too large"), as a device failing part-way would.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousSignal_)(int) = nullptr;
};
#endif

// The second save of a session fails after its first 60,000 bytes: 850's change is in the file,
// 999's is not. The message says the file may be partly written and names the backup.
TEST(FileFaults, AWriteThatFailsPartWaySaysSoAndNamesTheBackup)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a file-size limit (setrlimit), which only POSIX systems have";
#else
    Session s;
    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds()); // takes the backup
    const auto backups =
        listBackups(s.w->document().backupFolder(), QStringLiteral("MakeData.s11"));
    ASSERT_EQ(backups.size(), 1u);
    for (int officer : {850, 999}) {
        clickOfficer(*s.w, officer);
        s.w->Edit10->setText(QStringLiteral("66"));
        s.w->Button1Click();
    }
    s.committed = s.w->document().image();
    const auto leadershipOnDisk = [&](int officer) {
        return int(std::uint8_t(readFile(s.path)[qsizetype(
            kHeaderSize + recordOffsetInImage(slotOfOfficer(officer)) + leadership.offset)]));
    };
    {
        const FileSizeLimit limit(60000);
        s.w->S1Click();
    }
    ASSERT_EQ(s.newErrors().size(), 1u);
    const QString error = s.newErrors().front();
    EXPECT_TRUE(error.contains(QStringLiteral("可能只写入了一部分"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("File too large"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(backups.back().path)))
        << error.toStdString();
    EXPECT_EQ(leadershipOnDisk(850), 66) << "the write did begin";
    EXPECT_NE(leadershipOnDisk(999), 66) << "and stopped part-way";
    ASSERT_NO_FATAL_FAILURE(s.expectOneErrorAndRecordsIntact(QStringLiteral("MakeData.s11")));
    EXPECT_TRUE(s.w->document().hasUnsavedChanges());

    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
    EXPECT_EQ(leadershipOnDisk(999), 66);
#endif
}

TEST(SettingsFaults, ReadOnlySettingsFolderShowsOneErrorAndKeepsTheRecords)
{
    Session s;
    const QString ini = s.f.programFolder + QStringLiteral("/Qorvendal.ini");
    const QString otherGame = s.f.dir.filePath(QStringLiteral("other-game")) + QLatin1Char('/');
    QDir().mkpath(otherGame + QStringLiteral("Media/face"));
    ASSERT_TRUE(QFile::copy(s.f.gameFolder + QStringLiteral("Media/face/San11Face00.fce"),
                            otherGame + QStringLiteral("Media/face/San11Face00.fce")));
    // The user's configuration folder, where an installed program keeps the setting, is
    // read-only too.
    const QString config = s.f.dir.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    {
        ReadOnlyPath file(ini);
        ReadOnlyPath folder(s.f.programFolder);
        ReadOnlyPath userFolder(config);
        if (!file.effective() || !folder.effective() || !userFolder.effective()) {
            GTEST_SKIP() << "this user can write anywhere and no immutable flag is available";
        }
        s.f.dialogs.folderAnswers.push_back(otherGame);
        s.w->N11I1Click();
        ASSERT_NO_FATAL_FAILURE(s.expectOneErrorAndRecordsIntact(QStringLiteral("Qorvendal.ini")));
    }
    EXPECT_EQ(readFile(ini), s.f.gameFolder.toUtf8()) << "the settings file is as it was";
    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
}

TEST(ArchiveFaults, ArchiveRemovedAfterStartUp)
{
    Session s;
    s.f.attachChooser();
    ASSERT_TRUE(QFile::remove(s.w->archivePath()));

    // Showing an officer falls back to the placeholder without a word.
    ASSERT_NO_FATAL_FAILURE(clickOfficer(*s.w, kEdited + 1));
    ASSERT_NO_FATAL_FAILURE(clickOfficer(*s.w, kEdited));
    EXPECT_TRUE(s.newErrors().empty());
    EXPECT_EQ(s.w->Image1->pixmap().toImage(), s.w->placeholder().toImage());

    // The chooser's page cannot be drawn: one error, then it closes.
    s.f.dialogs.dialogSteps.push_back([](QDialog& d) {
        d.close();
        return int(QDialog::Rejected);
    });
    s.w->Button3->click();
    ASSERT_NO_FATAL_FAILURE(s.expectOneErrorAndRecordsIntact(QStringLiteral("San11Face00.fce")));
    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
}

// ---------------------------------------------------------------------------------------------
// The safety net of a save: the backup before it, the check for changes made elsewhere, the
// read-back after it.

// The backup folder of the session's file, created as a first save would.
QString backupFolderOf(Session& s)
{
    const QString folder = s.w->document().backupFolder();
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
}

TEST(BackupFaults, ReadOnlyBackupFolderStopsTheSaveWithOneError)
{
    Session s;
    const QString folder = backupFolderOf(s);
    {
        ReadOnlyPath readOnly(folder);
        if (!readOnly.effective()) {
            GTEST_SKIP() << "this user can write anywhere and no immutable flag is available";
        }
        s.w->S1Click();
        ASSERT_NO_FATAL_FAILURE(s.expectOneErrorAndRecordsIntact(folder));
        EXPECT_EQ(readFile(s.path), s.original) << "the officer file is not touched";
        EXPECT_TRUE(s.w->document().hasUnsavedChanges());
    }
    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST(BackupFaults, FullDeviceWhileBackingUpStopsTheSaveWithOneError)
{
    Session s;
    const QString folder = backupFolderOf(s);
    SmallFileSystem device(folder, 256 * 1024);
    if (!device.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    ASSERT_GT(device.fill(QStringLiteral("filler")), 0);
    s.w->S1Click();
    ASSERT_NO_FATAL_FAILURE(s.expectOneErrorAndRecordsIntact(folder));
    EXPECT_EQ(readFile(s.path), s.original) << "the officer file is not touched";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("filler")})
        << "no half backup is left behind";

    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/filler")));
    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
}

// Another program writes the file between the load and the save: the save asks, and "取消"
// writes nothing; "覆盖" then writes ours over theirs, after backing theirs up.
TEST(ChangedElsewhereFaults, TheSaveAsksAndNeitherAnswerLosesTheirsOrOurs)
{
    struct Case
    {
        const char* name;
        std::function<QByteArray(const QByteArray&)> theirs; // from the bytes loaded
        bool replaceFile;
    };
    const Case cases[] = {
        {"another writer changed one record and the tail",
         [](QByteArray b) {
             b[qsizetype(kHeaderSize) + 3] = char(b[qsizetype(kHeaderSize) + 3] ^ 0x5A);
             b += "tail";
             return b;
         },
         false},
        {"the file replaced by another officer file",
         [](QByteArray b) {
             for (qsizetype i = 0; i < b.size(); i += 97) {
                 b[i] = char(b[i] + 1);
             }
             return b;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        const QByteArray theirs = c.theirs(s.original);
        if (c.replaceFile) {
            ASSERT_TRUE(QFile::remove(s.path));
        }
        writeFile(s.path, theirs);

        s.f.dialogs.askAnswers.push_back(2); // 取消
        s.w->S1Click();
        EXPECT_EQ(s.f.dialogs.lastButtons,
                  (QStringList{QStringLiteral("覆盖"), QStringLiteral("重新载入"),
                               QStringLiteral("取消")}));
        EXPECT_TRUE(s.newErrors().empty());
        EXPECT_EQ(readFile(s.path), theirs) << "cancelled: their file stays";
        EXPECT_TRUE(s.w->document().image() == s.committed) << "and ours stays in memory";
        EXPECT_TRUE(s.w->document().hasUnsavedChanges());

        s.f.dialogs.askAnswers.push_back(0); // 覆盖
        s.original = theirs;                 // the header and tail the save must keep
        ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
        EXPECT_EQ(s.f.dialogs.count(test::ScriptedDialogs::Shown::Ask), 2);
        const auto backups =
            listBackups(s.w->document().backupFolder(), QStringLiteral("MakeData.s11"));
        ASSERT_FALSE(backups.empty());
        EXPECT_EQ(readFile(backups.back().path), theirs) << "theirs is backed up before ours";
    }
}

TEST(ReadBackFaults, ADifferenceInWhatTheSaveReadsBackIsOneErrorAndStaysUnsaved)
{
    Session s;
    s.w->setReadBackFilter([](std::span<std::uint8_t> readBack) { readBack[1234] ^= 0x10; });
    s.w->S1Click();
    ASSERT_NO_FATAL_FAILURE(s.expectOneErrorAndRecordsIntact(QStringLiteral("MakeData.s11")));
    EXPECT_TRUE(s.w->document().hasUnsavedChanges());

    s.w->setReadBackFilter({});
    ASSERT_NO_FATAL_FAILURE(s.expectSaveSucceeds());
    EXPECT_EQ(s.f.dialogs.count(test::ScriptedDialogs::Shown::Ask), 0)
        << "what the failed save wrote is not a change made elsewhere";
    EXPECT_FALSE(s.w->document().hasUnsavedChanges());
}

} // namespace
