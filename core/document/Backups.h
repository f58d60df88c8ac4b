// The backups of officer files: a copy of the whole file as it was on disk, taken before a save
// first overwrites it, kept outside the game's Wine or Proton prefix (which Steam deletes with the
// game). One folder per officer file; backups are named by the UTC time they were taken and a
// number that only grows, so their order survives a clock set back or a change of daylight
// saving time. Backups named by local time, as earlier versions wrote them, are still read.
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include "core/officerfile/OfficerFile.h"

namespace veltrane {

// How many backups of a file are kept besides its oldest, unless the user's settings say
// otherwise (the key kBackupCountKey of core/common/UserSettings).
inline constexpr int kDefaultBackupCount = 30;
inline constexpr char kBackupCountKey[] = "Backups/count";

// QStandardPaths' AppDataLocation + "/backups": ~/.local/share/Veltrane/backups for a user.
QString defaultBackupsRoot();

// The folder of one officer file's backups below `root`: its readable name and a short hash of
// its path with links resolved ("MakeData-1a2b3c4d"), so the files of two games never mix and one
// file reached through a linked folder keeps one folder.
QString backupFolderFor(const QString& root, const QString& officerFilePath);

// "MakeData.s11.20240131-155959Z-000042.bak": the UTC time it was taken and its number.
QString backupName(const QString& fileName, const QDateTime& taken, qint64 sequence);

// Why a file of `size` bytes cannot be a backup ("短于新武将档"); empty when it can.
QString damageOf(qint64 size);

struct Backup
{
    QString path;
    QDateTime taken; // to the second, from the name
    qint64 sequence = 1;
    bool localTimeName = false; // named as earlier versions did: "….20240131-235959-2.bak"
    qint64 size = 0;

    // Not the size of an officer file: it cannot give back the records.
    bool damaged() const { return !damageOf(size).isEmpty(); }
};

// The backups of the file called `fileName` in `folder`, oldest first: those named by local time
// by that time and number, then the others by their number. Empty files (the name claimed by a
// save that never finished) and scratch files are none.
std::vector<Backup> listBackups(const QString& folder, const QString& fileName);

// listBackups of the file at `officerFilePath`, whose folder is `folder` (from backupFolderFor),
// together with those an earlier version kept in a folder named from the path as given, before
// links were resolved.
std::vector<Backup> listBackupsOf(const QString& folder, const QString& officerFilePath);

// Writes `bytes` as a new backup of `fileName` into `folder` (created when missing), named after
// `now` and numbered after every backup there; never replaces an existing backup. Returns its
// path. Throws IoError naming the backup and the reason (lack of space among them); nothing is
// left behind then.
QString writeBackup(const QString& folder, const QString& fileName, const QByteArray& bytes,
                    const QDateTime& now);

// Deletes the complete backups of `fileName` beyond the oldest and the newest `keep` others;
// `writtenNow` (the backup this save took) always stays. Damaged backups are neither counted nor
// deleted. Empty and scratch files that saves killed in the middle left, older than a minute, are
// removed. A file that cannot be deleted stays; nothing is lost by that.
void pruneBackups(const QString& folder, const QString& fileName, int keep,
                  const QString& writtenNow = {});

// One officer file's backups in `folder` as a save sees them: the folder is listed once, when
// this is made, and the save's own backup joins the list when it is written. A save that backs
// up and then prunes so looks at the folder once instead of three times. A backup another copy
// of the editor writes meanwhile is stepped over by the write's exclusive claim; the pruning
// does not count it and so never deletes more than it would have.
class BackupFolder
{
public:
    BackupFolder(QString folder, QString fileName);

    const QString& folder() const { return folder_; }
    // The complete and damaged backups listed, oldest first, as listBackups gives them.
    std::vector<Backup> backups() const;

    // writeBackup into this folder, numbered after every backup listed.
    QString write(const QByteArray& bytes, const QDateTime& now);
    // pruneBackups of this folder over what was listed and written since.
    void prune(int keep, const QString& writtenNow = {});

private:
    struct Entry
    {
        QFileInfo info;
        std::optional<Backup> backup; // nullopt: not a backup's name
        bool scratch = false;         // QSaveFile's scratch file of a backup
    };
    QString folder_;
    QString fileName_;
    std::vector<Entry> entries_;
};

// The records of a backup (bytes 90 … 113,639), reading no more than those. Throws IoError for an
// unreadable or damaged one.
OfficerFile readBackup(const QString& path);

// The number of backups to keep besides the oldest, from the user's settings.
int backupCount();

} // namespace veltrane
