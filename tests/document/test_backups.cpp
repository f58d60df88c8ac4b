// Backups, the check for changes made elsewhere and the read-back of a save, on the document
// alone: where backups go and what they are called, which of them are kept, that a backup that
// cannot be written stops the save, and that a save reads back what it wrote.
#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/IoError.h"
#include "common/UserSettings.h"
#include "document/Backups.h"
#include "document/OfficerDocument.h"
#include "support/TempDir.h"

namespace veltrane {
namespace {

// A file of the minimum size plus a tail, every byte derived from `seed`.
QByteArray officerFileBytes(int seed)
{
    // The ten extra bytes are the tail, which lies beyond the minimum size and outside the
    // records.
    QByteArray bytes(qsizetype(kMinimumFileSize) + 10, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Seeds below 253 that differ give files that differ in every byte, so a backup can be
        // matched to the exact version it was taken from. Seed 1 starts 1, 8, 15.
        bytes[i] = char((i * 7 + seed) % 253);
    }
    return bytes;
}

class BackupTest : public ::testing::Test
{
protected:
    // The folder must exist before the officer file is written into it. The backups root is set
    // here, before a test can save, so that backups land in the temporary folder.
    BackupTest()
    {
        path = dir.filePath(QStringLiteral("SaveData/MakeData.s11"));
        QDir().mkpath(dir.filePath(QStringLiteral("SaveData")));
        test::writeFile(path, officerFileBytes(1));
        doc.setBackupsRoot(root());
    }
    QString root() const { return dir.filePath(QStringLiteral("backups")); }
    // Reads the folder afresh on each call. The list is oldest first, so front() is the oldest
    // backup and back() the newest.
    std::vector<Backup> backups() const
    {
        return listBackups(doc.backupFolder(), QStringLiteral("MakeData.s11"));
    }

    // Declared before the document, so it is destroyed after it and the folder outlives the object
    // that works in it.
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
    // The path is normalised before it is turned into a folder name; otherwise one file reached by
    // two spellings would have its backups split over two folders.
    EXPECT_EQ(a,
              backupFolderFor(QStringLiteral("/r"), QStringLiteral("/games/x/../a/MakeData.s11")));

    const QDateTime t(QDate(2024, 1, 31), QTime(23, 59, 58));
    // Number 1 adds nothing to the name; the suffix starts with the second backup of the same
    // second.
    EXPECT_EQ(backupName(QStringLiteral("MakeData.s11"), t, 1),
              QStringLiteral("MakeData.s11.20240131-235958.bak"));
    EXPECT_EQ(backupName(QStringLiteral("MakeData.s11"), t, 2),
              QStringLiteral("MakeData.s11.20240131-235958-2.bak"));
}

TEST(BackupNames, ListedOldestFirstByTimeAndNumberNotByLetters)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("MakeData.s11");
    const QDateTime t(QDate(2024, 5, 1), QTime(10, 0, 0));
    // Written out of order; "-10" sorts before "-2" and "-2" before ".bak" by letters.
    for (const auto& [when, seq] : {std::pair{t, 10}, {t, 2}, {t.addSecs(1), 1}, {t, 1}}) {
        test::writeFile(dir.filePath(backupName(name, when, seq)), QByteArray(3, 'x'));
    }
    // Neither of these may be listed: the first has further text after ".bak", the second belongs
    // to another officer file.
    test::writeFile(dir.filePath(QStringLiteral("MakeData.s11.20240501-100000.bak.Xy12ab")), {});
    test::writeFile(dir.filePath(QStringLiteral("Other.s11.20240501-100000.bak")), {});

    const auto listed = listBackups(dir.path(), name);
    std::vector<QString> names;
    for (const Backup& b : listed) {
        names.push_back(QFileInfo(b.path).fileName());
        EXPECT_TRUE(b.damaged()) << "three bytes are no officer file";
    }
    EXPECT_EQ(names,
              (std::vector<QString>{backupName(name, t, 1), backupName(name, t, 2),
                                    backupName(name, t, 10), backupName(name, t.addSecs(1), 1)}));
}

// Both calls pass the same time, so the second finds its first choice of name taken and must move
// on to "-2".
TEST(BackupNames, WritingNeverReplacesABackupTakenInTheSameSecond)
{
    QTemporaryDir dir;
    const QDateTime t(QDate(2024, 5, 1), QTime(10, 0, 0));
    const QString first = writeBackup(dir.path(), QStringLiteral("MakeData.s11"), "one", t);
    const QString second = writeBackup(dir.path(), QStringLiteral("MakeData.s11"), "two", t);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("MakeData.s11.20240501-100000.bak"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("MakeData.s11.20240501-100000-2.bak"));
    EXPECT_EQ(test::readFile(first), QByteArray("one"));
    EXPECT_EQ(test::readFile(second), QByteArray("two"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no scratch file is left";
}

// Of 41 files 31 stay: the complete one from minute 1, which does not count towards the 30, and
// those from minutes 11 to 40. The damaged file is older than all of them but must not take the
// place of the oldest complete backup; it goes, together with minutes 2 to 10.
TEST(BackupRetention, KeepsTheOldestCompleteBackupAndTheNewestOthers)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("MakeData.s11");
    const QDateTime t0(QDate(2024, 1, 1), QTime(0, 0, 0));
    // A damaged one first (a crash left it), then 40 complete ones a minute apart.
    test::writeFile(dir.filePath(backupName(name, t0, 1)), QByteArray(10, 'x'));
    for (int i = 1; i <= 40; ++i) {
        test::writeFile(dir.filePath(backupName(name, t0.addSecs(60 * i), 1)), officerFileBytes(i));
    }
    pruneBackups(dir.path(), name, 30);

    const auto kept = listBackups(dir.path(), name);
    // Has to be an ASSERT, since the lines below index into the list.
    ASSERT_EQ(kept.size(), 31u);
    EXPECT_EQ(kept.front().taken, t0.addSecs(60)) << "the oldest complete backup stays for ever";
    EXPECT_EQ(kept[1].taken, t0.addSecs(60 * 11)) << "then the newest 30";
    EXPECT_EQ(kept.back().taken, t0.addSecs(60 * 40));
}

TEST_F(BackupTest, TheFirstSaveSinceALoadBacksUpTheWholeFileAsItWasOnDisk)
{
    doc.load(path);
    EXPECT_FALSE(doc.backupFolder().startsWith(dir.filePath(QStringLiteral("SaveData"))));
    doc.image().bytes()[5] ^= 0xFF;
    doc.save();
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(test::readFile(backups().front().path), officerFileBytes(1))
        << "header, records and tail as they were before the save";

    doc.image().bytes()[6] ^= 0xFF;
    doc.save();
    EXPECT_EQ(backups().size(), 1u) << "only the first overwrite since the load is backed up";

    doc.reload();
    // Read before the save, because by now the file holds the two earlier saves and no longer
    // equals officerFileBytes(1).
    const QByteArray beforeSecondRound = test::readFile(path);
    doc.image().bytes()[7] ^= 0xFF;
    doc.save();
    ASSERT_EQ(backups().size(), 2u) << "a reload starts a new round";
    // Both backups may fall in the same second; back() is still the newer one because the list
    // orders by number within a second.
    EXPECT_EQ(test::readFile(backups().back().path), beforeSecondRound);
}

TEST_F(BackupTest, TheNumberKeptComesFromTheUserSettings)
{
    // Leaves the test before the setting is written if test mode is off. In test mode
    // QStandardPaths gives locations apart from the user's own.
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    userSettings()->setValue(QLatin1String(kBackupCountKey), 2);
    // Each round loads again, so each save is the first since a load and takes a backup. With a
    // count of 2, the first, fourth and fifth of the five remain.
    for (int i = 0; i < 5; ++i) {
        doc.load(path);
        doc.image().bytes()[0] = std::uint8_t(i);
        doc.save();
    }
    // Removed before the checks, so that the last of them sees backupCount() fall back to its
    // default.
    userSettings()->remove(QLatin1String(kBackupCountKey));
    EXPECT_EQ(backups().size(), 3u) << "the oldest and the newest two";
    EXPECT_EQ(test::readFile(backups().front().path), officerFileBytes(1));
    EXPECT_EQ(backupCount(), kDefaultBackupCount);
}

TEST_F(BackupTest, ABackupThatCannotBeWrittenStopsTheSave)
{
    doc.load(path);
    doc.image().bytes()[5] ^= 0xFF;
    // A copy, to compare with the records after the save has failed.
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

    // With the obstacle gone the same document saves without a new load. One backup must appear:
    // the failed attempt must not count as the backup of this round.
    QFile::remove(root());
    doc.save();
    EXPECT_FALSE(doc.hasUnsavedChanges());
    EXPECT_EQ(backups().size(), 1u);
}

// The comparison goes by content: rewriting the same bytes is no change, while a file of equal
// size with other bytes is one. It covers the tail too, although the tail is not part of the
// records in memory.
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
        // Written again for each case, since the case before may have altered, deleted or cut the
        // file.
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
    // Without a stamp the save has no consent to overwrite, so it must throw before it takes a
    // backup or writes the file.
    EXPECT_THROW(doc.save(), ChangedElsewhereError);
    EXPECT_EQ(test::readFile(path), officerFileBytes(3));
    EXPECT_EQ(backups().size(), backupsBefore);
    // Changed once more after the caller looked: what it agreed to overwrite is not there now.
    test::writeFile(path, officerFileBytes(4));
    try {
        // The stamp belongs to the seed 3 bytes while the disk holds seed 4, so the consent does
        // not cover what would be lost.
        doc.save(theirs->stamp);
        ADD_FAILURE() << "the save wrote over a version nobody agreed to overwrite";
    } catch (const ChangedElsewhereError& e) {
        EXPECT_EQ(e.theirs().bytes, officerFileBytes(4)) << "the error carries what is there now";
    }
    EXPECT_EQ(test::readFile(path), officerFileBytes(4));
    // Puts back the version the stamp was taken from; the stamp must match again although the file
    // has been written anew.
    test::writeFile(path, officerFileBytes(3));
    doc.save(theirs->stamp);
    EXPECT_FALSE(doc.changedElsewhere());
    // This round already had its first save right after the load, so a backup here shows that
    // overwriting foreign bytes takes one regardless.
    EXPECT_EQ(test::readFile(backups().back().path), officerFileBytes(3))
        << "overwriting a file changed elsewhere backs up what is on disk now";
}

TEST_F(BackupTest, ASaveWhoseReadBackDiffersIsAnErrorAndStaysUnsaved)
{
    doc.load(path);
    doc.image().bytes()[5] ^= 0xFF;
    int seen = 0;
    // The filter alters the bytes read back, not the file, so the disk holds the right records
    // while the save sees a mismatch. Flipping one bit of the last byte shows that the comparison
    // reaches the end of the records.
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
    // If the written bytes were not recorded as ours, the retry below, which passes no stamp,
    // would end in ChangedElsewhereError.
    EXPECT_FALSE(doc.changedElsewhere()) << "what the failed save wrote is ours";

    // Cleared before the retry, which would otherwise fail in the same way. The lambda also refers
    // to a local variable, while the document outlives the test body.
    doc.setReadBackFilter({});
    doc.save();
    EXPECT_FALSE(doc.hasUnsavedChanges());
}

} // namespace
} // namespace veltrane
