// Backups, the check for changes made elsewhere and the read-back of a save, on the document
// alone: where backups go and what they are called, which of them are kept, that a backup that
// cannot be written stops the save, and that a save reads back what it wrote.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "core/common/UserSettings.h"
#include "core/document/Backups.h"
#include "core/document/OfficerDocument.h"
#include "support/DocumentEdits.h"
#include "support/FaultFiles.h"
#include "support/SharedUserSettings.h"
#include "support/TempDir.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace veltrane {
namespace {

// A file of the minimum size plus a tail, every byte derived from `seed`.
QByteArray officerFileBytes(int seed)
{
    QByteArray bytes(qsizetype(kMinimumFileSize) + 10, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = char((i * 7 + seed) % 253);
    }
    return bytes;
}

class BackupTest : public ::testing::Test
{
protected:
    BackupTest()
    {
        path = dir.filePath(QStringLiteral("SaveData/MakeData.s11"));
        QDir().mkpath(dir.filePath(QStringLiteral("SaveData")));
        test::writeFile(path, officerFileBytes(1));
        doc.setBackupsRoot(root());
    }
    QString root() const { return dir.filePath(QStringLiteral("backups")); }
    std::vector<Backup> backups() const
    {
        return listBackups(doc.backupFolder(), QStringLiteral("MakeData.s11"));
    }

    QTemporaryDir dir;
    QString path;
    OfficerDocument doc;
};

TEST(BackupNames, FolderPerFileAndNamesThatSortByTime)
{
    EXPECT_EQ(defaultBackupsRoot(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                  QStringLiteral("/backups"));

    const QString a =
        backupFolderFor(QStringLiteral("/r"), QStringLiteral("/games/a/MakeData.s11"));
    const QString b =
        backupFolderFor(QStringLiteral("/r"), QStringLiteral("/games/b/MakeData.s11"));
    EXPECT_NE(a, b) << "two games' files never share a folder";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/r/MakeData-[0-9a-f]{8}$")).match(a).hasMatch())
        << qPrintable(a);
    EXPECT_EQ(a,
              backupFolderFor(QStringLiteral("/r"), QStringLiteral("/games/x/../a/MakeData.s11")));

    // Named by UTC whatever zone the time is given in, so a change of daylight saving time or of
    // zone cannot repeat or reorder names.
    const QDateTime t(QDate(2024, 1, 31), QTime(23, 59, 58), QTimeZone::utc());
    EXPECT_EQ(backupName(QStringLiteral("MakeData.s11"), t, 1),
              QStringLiteral("MakeData.s11.20240131-235958Z-000001.bak"));
    EXPECT_EQ(backupName(QStringLiteral("MakeData.s11"), t.toTimeZone(QTimeZone(8 * 3600)), 42),
              QStringLiteral("MakeData.s11.20240131-235958Z-000042.bak"));
}

TEST(BackupNames, ListedOldestFirstByNumberAfterThoseNamedByLocalTime)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("MakeData.s11");
    // Written out of order; "-10" sorts before "-2" and "-2" before ".bak" by letters.
    const char* const expected[] = {
        // Named by local time, as earlier versions did: by their time and number, and before
        // every backup named by UTC, even one dated in the future by a clock set wrong.
        "MakeData.s11.20240501-100000.bak",
        "MakeData.s11.20240501-100000-2.bak",
        "MakeData.s11.20240501-100000-10.bak",
        "MakeData.s11.20240501-100001.bak",
        "MakeData.s11.20990101-000000.bak",
        // By their number, whatever the clock said: number 2 was taken after a clock set back.
        "MakeData.s11.20240601-000000Z-000001.bak",
        "MakeData.s11.20240301-000000Z-000002.bak",
        "MakeData.s11.20240301-000005Z-000010.bak",
    };
    for (const char* file : {expected[7], expected[2], expected[6], expected[1], expected[4],
                             expected[3], expected[5], expected[0]}) {
        test::writeFile(dir.filePath(QLatin1String(file)), QByteArray(3, 'x'));
    }
    // None of these is a backup: a claim a killed save left empty, QSaveFile's scratch file,
    // another file's backup.
    test::writeFile(dir.filePath(QStringLiteral("MakeData.s11.20240701-000000Z-000011.bak")), {});
    test::writeFile(dir.filePath(QStringLiteral("MakeData.s11.20240501-100000.bak.Xy12ab")), "x");
    test::writeFile(dir.filePath(QStringLiteral("Other.s11.20240501-100000.bak")), "x");

    const auto listed = listBackups(dir.path(), name);
    std::vector<QString> names;
    for (const Backup& b : listed) {
        names.push_back(QFileInfo(b.path).fileName());
        EXPECT_TRUE(b.damaged()) << "three bytes are no officer file";
    }
    EXPECT_EQ(names, std::vector<QString>(std::begin(expected), std::end(expected)));
    ASSERT_EQ(listed.size(), std::size(expected));
    EXPECT_EQ(listed[6].taken, QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0), QTimeZone::utc()));
    EXPECT_EQ(listed[2].taken, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
}

TEST(BackupNames, ANewBackupIsNumberedAfterEveryOtherAndReplacesNone)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("MakeData.s11");
    const QDateTime t(QDate(2024, 5, 1), QTime(10, 0, 0), QTimeZone::utc());
    const QString first = writeBackup(dir.path(), name, "one", t);
    const QString second = writeBackup(dir.path(), name, "two", t);
    const QString third = writeBackup(dir.path(), name, "three", t);
    EXPECT_EQ(QFileInfo(first).fileName(),
              QStringLiteral("MakeData.s11.20240501-100000Z-000001.bak"));
    EXPECT_EQ(QFileInfo(second).fileName(),
              QStringLiteral("MakeData.s11.20240501-100000Z-000002.bak"));
    EXPECT_EQ(test::readFile(first), QByteArray("one"));
    EXPECT_EQ(test::readFile(second), QByteArray("two"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "no scratch file is left";

    // A number freed in the same second is not taken again, and a clock set back an hour does
    // not put the next backup before the others.
    ASSERT_TRUE(QFile::remove(second));
    const QString fourth = writeBackup(dir.path(), name, "four", t.addSecs(-3600));
    EXPECT_EQ(QFileInfo(fourth).fileName(),
              QStringLiteral("MakeData.s11.20240501-090000Z-000004.bak"));
    EXPECT_EQ(listBackups(dir.path(), name).back().path, fourth);

    // Earlier versions' names do not take numbers.
    QTemporaryDir old;
    test::writeFile(old.filePath(QStringLiteral("MakeData.s11.20240501-100000-7.bak")), "old");
    EXPECT_EQ(QFileInfo(writeBackup(old.path(), name, "new", t)).fileName(),
              QStringLiteral("MakeData.s11.20240501-100000Z-000001.bak"));
}

TEST(BackupRetention, KeepsTheOldestCompleteBackupAndTheNewestOthers)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("MakeData.s11");
    const QDateTime t0(QDate(2024, 1, 1), QTime(0, 0, 0), QTimeZone::utc());
    // A damaged one first (a crash left it), then 40 complete ones a minute apart.
    test::writeFile(dir.filePath(QStringLiteral("MakeData.s11.20231231-235959.bak")),
                    QByteArray(10, 'x'));
    for (int i = 1; i <= 40; ++i) {
        test::writeFile(dir.filePath(backupName(name, t0.addSecs(60 * i), i)), officerFileBytes(i));
    }
    pruneBackups(dir.path(), name, 30);

    const auto kept = listBackups(dir.path(), name);
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_TRUE(kept.front().damaged()) << "a damaged backup takes no place and is not deleted";
    EXPECT_EQ(kept[1].taken, t0.addSecs(60)) << "the oldest complete backup stays for ever";
    EXPECT_EQ(kept[2].taken, t0.addSecs(60 * 11)) << "then the newest 30";
    EXPECT_EQ(kept.back().taken, t0.addSecs(60 * 40));
}

// What pruning leaves in a folder: the oldest complete backup, this save's, the newest others;
// killed saves' leftovers go once they are a minute old.
TEST(BackupRetention, WhatStaysInTheFolder)
{
    const qint64 complete = qint64(kMinimumFileSize);
    struct File
    {
        const char* name;
        qint64 size;
        int ageSeconds = 3600;
    };
    struct Case
    {
        const char* tag;
        std::vector<File> files;
        int keep;
        const char* ours; // the backup this save wrote, or ""
        std::vector<const char*> stays;
    };
    const char* const l0 = "MakeData.s11.20240101-000000.bak";
    const char* const l1 = "MakeData.s11.20300101-000000.bak";
    const char* const n1 = "MakeData.s11.20240601-000000Z-000001.bak";
    const char* const n2 = "MakeData.s11.20240301-000000Z-000002.bak";
    const char* const n3 = "MakeData.s11.20240602-000000Z-000003.bak";
    const char* const n4 = "MakeData.s11.20240603-000000Z-000004.bak";
    const Case cases[] = {
        {"local-time names dated in the future go before newer backups",
         {{l1, complete}, {l0, complete}, {n1, complete}, {n2, complete}},
         1,
         n2,
         {l0, n2}},
        {"a count of 0 keeps only the oldest",
         {{l0, complete}, {n1, complete}, {n2, complete}},
         0,
         "",
         {l0}},
        {"a count of 0 keeps the backup this save took besides the oldest",
         {{l0, complete}, {n1, complete}, {n2, complete}, {n3, complete}},
         0,
         n3,
         {l0, n3}},
        {"this save's backup stays even when it is not the newest",
         {{l0, complete}, {n1, complete}, {n2, complete}, {n3, complete}},
         1,
         n2,
         {l0, n2, n3}},
        {"damaged and empty backups take no place; the oldest is the oldest complete one",
         {{l0, 10}, {n1, complete}, {n2, 0}, {n3, complete}, {n4, 100}},
         0,
         n3,
         {l0, n1, n3, n4}},
        {"a backup longer than any officer file is damaged, not the oldest",
         {{l0, kMaximumFileSize + 1}, {n1, complete}, {n3, complete}},
         0,
         "",
         {l0, n1}},
        {"leftovers of killed saves go once a minute old",
         {{n1, complete},
          {n2, 0},
          {"MakeData.s11.20240301-000000Z-000002.bak.Ab12Cd", 5000},
          {"MakeData.s11.20240101-000000.bak.zzzzzz", 0},
          {n3, 0, 5},
          {"MakeData.s11.20240602-000000Z-000003.bak.Qq34Rr", 10, 5},
          {"MakeData.s11.notes.txt", 0},
          {"Other.s11.20240301-000000Z-000002.bak", 0}},
         30,
         "",
         {n1, n3, "MakeData.s11.20240602-000000Z-000003.bak.Qq34Rr", "MakeData.s11.notes.txt",
          "Other.s11.20240301-000000Z-000002.bak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        QTemporaryDir dir;
        for (const File& file : c.files) {
            const QString path = dir.filePath(QLatin1String(file.name));
            test::writeFile(path, {});
            ASSERT_TRUE(QFile::resize(path, file.size));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-file.ageSeconds),
                                      QFileDevice::FileModificationTime));
        }
        pruneBackups(dir.path(), QStringLiteral("MakeData.s11"), c.keep,
                     *c.ours ? dir.filePath(QLatin1String(c.ours)) : QString());
        QStringList stays;
        for (const char* name : c.stays) {
            stays << QLatin1String(name);
        }
        stays.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name).join(u'\n').toStdString(),
                  stays.join(u'\n').toStdString());
    }
}

TEST_F(BackupTest, TheFirstSaveSinceALoadBacksUpTheWholeFileAsItWasOnDisk)
{
    doc.load(path);
    EXPECT_FALSE(doc.backupFolder().startsWith(dir.filePath(QStringLiteral("SaveData"))));
    test::flipByte(doc, 5);
    doc.save();
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(test::readFile(backups().front().path), officerFileBytes(1))
        << "header, records and tail as they were before the save";

    test::flipByte(doc, 6);
    doc.save();
    EXPECT_EQ(backups().size(), 1u) << "only the first overwrite since the load is backed up";

    doc.reload();
    const QByteArray beforeSecondRound = test::readFile(path);
    test::flipByte(doc, 7);
    doc.save();
    ASSERT_EQ(backups().size(), 2u) << "a reload starts a new round";
    EXPECT_EQ(test::readFile(backups().back().path), beforeSecondRound);
}

TEST_F(BackupTest, TheNumberKeptComesFromTheUserSettings)
{
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    // The oldest and the newest `count`; a save keeps the backup it took even at 0, as the one
    // that gives back what it overwrote.
    for (const auto& [count, kept] : {std::pair{2, 3u}, {0, 2u}}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(QDir(root()).removeRecursively());
        test::writeFile(path, officerFileBytes(1));
        ASSERT_TRUE(test::writeUserSetting(QLatin1String(kBackupCountKey), count));
        QByteArray beforeLastSave;
        for (int i = 0; i < 5; ++i) {
            doc.load(path);
            beforeLastSave = test::readFile(path);
            test::setByte(doc, 0, std::uint8_t(i + 1));
            doc.save();
        }
        ASSERT_EQ(backups().size(), kept);
        EXPECT_EQ(test::readFile(backups().front().path), officerFileBytes(1));
        EXPECT_EQ(test::readFile(backups().back().path), beforeLastSave);
    }
    ASSERT_TRUE(test::writeUserSetting(QLatin1String(kBackupCountKey)));
    EXPECT_EQ(backupCount(), kDefaultBackupCount);
}

TEST_F(BackupTest, OneFileReachedThroughALinkedFolderHasOneBackupFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "QFile::link makes a .lnk shortcut on Windows, which paths do not go through";
#endif
    // As a Proton prefix reaches the game's folder through a link.
    const QString linked = dir.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("SaveData")), linked));
    const QString viaLink = linked + QStringLiteral("/MakeData.s11");
    EXPECT_EQ(backupFolderFor(root(), viaLink), backupFolderFor(root(), path));

    doc.load(viaLink);
    test::flipByte(doc, 5);
    doc.save();
    EXPECT_EQ(doc.backupFolder(), backupFolderFor(root(), path));
    ASSERT_EQ(backups().size(), 1u);

    // Earlier versions named the folder from the path as given; its backups are still found.
    const QString earlier =
        root() + QStringLiteral("/MakeData-") +
        QString::fromLatin1(
            QCryptographicHash::hash(viaLink.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    ASSERT_NE(earlier, doc.backupFolder());
    ASSERT_TRUE(QDir().mkpath(earlier));
    const QString old = earlier + QStringLiteral("/MakeData.s11.20240101-000000.bak");
    test::writeFile(old, officerFileBytes(9));
    const auto found = listBackupsOf(doc.backupFolder(), viaLink);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, old) << "the earlier version's backup is the older";
    EXPECT_EQ(found[1].path, backups().front().path);
    EXPECT_EQ(listBackupsOf(doc.backupFolder(), path).size(), 1u)
        << "the path without the link never had another folder";
}

TEST_F(BackupTest, ABackupThatCannotBeWrittenStopsTheSave)
{
    doc.load(path);
    test::flipByte(doc, 5);
    const OfficerFile ours = doc.image();
    // A file where the backup folder should be: no user, root included, can write below it.
    test::writeFile(root(), "not a folder");
    try {
        doc.save();
        ADD_FAILURE() << "the save went on without a backup";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.path().startsWith(root())) << "the error names the backup";
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(test::readFile(path), officerFileBytes(1)) << "the officer file is not touched";
    EXPECT_TRUE(doc.image() == ours);
    EXPECT_TRUE(doc.hasUnsavedChanges());

    QFile::remove(root());
    doc.save();
    EXPECT_FALSE(doc.hasUnsavedChanges());
    EXPECT_EQ(backups().size(), 1u);
}

TEST(BackupWrites, LackOfSpaceIsSaidAsSuchAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("device"));
    constexpr qint64 kDevice = 256 * 1024;
    test::SmallFileSystem device(folder, kDevice);
    if (!device.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const QString filler = folder + QStringLiteral("/filler");
    struct Case
    {
        const char* tag;
        qint64 room; // 0: full
    };
    for (const Case& c :
         {Case{"room for part of the backup", 64 * 1024}, Case{"a full device", 0}}) {
        SCOPED_TRACE(c.tag);
        QFile::remove(filler);
        if (c.room == 0) {
            ASSERT_GT(device.fill(QStringLiteral("filler")), 0);
        } else {
            test::writeFile(filler, QByteArray(kDevice - c.room, 'f'));
        }
        try {
            writeBackup(folder, QStringLiteral("MakeData.s11"), officerFileBytes(1),
                        QDateTime::currentDateTimeUtc());
            ADD_FAILURE() << "a backup was written to a device without room";
        } catch (const IoError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("磁盘空间不足"))) << e.what();
            EXPECT_TRUE(e.path().startsWith(folder + QStringLiteral("/MakeData.s11.")))
                << "names the backup: " << e.what();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("filler")});
    }
}

#ifdef Q_OS_LINUX
// A write the system cuts short reports no error itself; the backup still says why it failed.
TEST(BackupWrites, AWriteCutShortSaysTheSystemsReason)
{
    QTemporaryDir dir;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 50000; // part of the first write, then "File too large"
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString text;
    try {
        writeBackup(dir.path(), QStringLiteral("MakeData.s11"), officerFileBytes(1),
                    QDateTime::currentDateTimeUtc());
    } catch (const IoError& e) {
        text = e.text();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(text);
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "nothing is left behind";
}
#else
TEST(BackupWrites, AWriteCutShortSaysTheSystemsReason)
{
    GTEST_SKIP() << "needs a file-size limit (setrlimit), which only POSIX systems have";
}
#endif

TEST_F(BackupTest, WhatTheFileHoldsNowIsComparedWithTheLastLoadOrSave)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool changed;
    };
    const Case cases[] = {
        {"written again with the same bytes", [&] { test::writeFile(path, officerFileBytes(1)); },
         false},
        {"another file of the same size", [&] { test::writeFile(path, officerFileBytes(2)); },
         true},
        {"one byte of the tail",
         [&] {
             QByteArray b = officerFileBytes(1);
             b[b.size() - 1] = char(b[b.size() - 1] ^ 1);
             test::writeFile(path, b);
         },
         true},
        {"one more byte", [&] { test::writeFile(path, officerFileBytes(1) + "x"); }, true},
        // Gone and cut short are the save's own errors, as they always were.
        {"deleted", [&] { QFile::remove(path); }, false},
        {"cut shorter than an officer file", [&] { QFile::resize(path, 100); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(path, officerFileBytes(1));
        doc.load(path);
        EXPECT_FALSE(doc.changedElsewhere());
        c.change();
        EXPECT_EQ(doc.changedElsewhere().has_value(), c.changed);
    }

    // A save takes the file as ours again, and backs up what it overwrote.
    test::writeFile(path, officerFileBytes(1));
    doc.load(path);
    doc.save();
    test::writeFile(path, officerFileBytes(3));
    const std::optional<FileContent> theirs = doc.changedElsewhere();
    ASSERT_TRUE(theirs);
    // A save not told of their bytes looks again under its lock and writes nothing.
    const std::size_t backupsBefore = backups().size();
    EXPECT_THROW(doc.save(), ChangedElsewhereError);
    EXPECT_EQ(test::readFile(path), officerFileBytes(3));
    EXPECT_EQ(backups().size(), backupsBefore);
    // Changed once more after the caller looked: what it agreed to overwrite is not there now.
    test::writeFile(path, officerFileBytes(4));
    try {
        doc.save(theirs->stamp);
        ADD_FAILURE() << "the save wrote over a version nobody agreed to overwrite";
    } catch (const ChangedElsewhereError& e) {
        EXPECT_EQ(e.theirs().bytes, officerFileBytes(4)) << "the error carries what is there now";
    }
    EXPECT_EQ(test::readFile(path), officerFileBytes(4));
    test::writeFile(path, officerFileBytes(3));
    doc.save(theirs->stamp);
    EXPECT_FALSE(doc.changedElsewhere());
    EXPECT_EQ(test::readFile(backups().back().path), officerFileBytes(3))
        << "overwriting a file changed elsewhere backs up what is on disk now";
}

TEST_F(BackupTest, ASaveWhoseReadBackDiffersIsAnErrorAndStaysUnsaved)
{
    doc.load(path);
    test::flipByte(doc, 5);
    int seen = 0;
    doc.setReadBackFilter([&](std::span<std::uint8_t> readBack) {
        ++seen;
        EXPECT_EQ(readBack.size(), kImageSize);
        readBack[kImageSize - 1] ^= 0x01;
    });
    try {
        doc.save();
        ADD_FAILURE() << "a corrupted read-back counted as saved";
    } catch (const IoError& e) {
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(doc.hasUnsavedChanges());
    EXPECT_FALSE(doc.changedElsewhere()) << "what the failed save wrote is ours";

    doc.setReadBackFilter({});
    doc.save();
    EXPECT_FALSE(doc.hasUnsavedChanges());
}

} // namespace
} // namespace veltrane
