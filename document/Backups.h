// The backups of officer files: a copy of the whole file as it was on disk, taken before a save
// first overwrites it, kept outside the game's Wine or Proton prefix (which Steam deletes with the
// game). One folder per officer file, backups named by the local time they were taken.
#pragma once

#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "officerfile/OfficerFile.h"

namespace veltrane {

// How many backups of a file are kept besides its oldest, unless the user's settings say
// otherwise (the key kBackupCountKey of common/UserSettings).
inline constexpr int kDefaultBackupCount = 30;
inline constexpr char kBackupCountKey[] = "Backups/count";

// QStandardPaths' AppDataLocation + "/backups": ~/.local/share/Veltrane/backups for a user.
QString defaultBackupsRoot();

// The folder of one officer file's backups below `root`: its readable name and a short hash of
// its absolute path ("MakeData-1a2b3c4d"), so the files of two games never mix.
QString backupFolderFor(const QString& root, const QString& officerFilePath);

// "MakeData.s11.20240131-235959.bak", and "….20240131-235959-2.bak" for the second backup taken
// in that second.
QString backupName(const QString& fileName, const QDateTime& taken, int sequence);

struct Backup
{
    QString path;
    QDateTime taken; // local time, to the second, from the name
    int sequence = 1;
    qint64 size = 0;

    // Shorter than an officer file: it cannot give back the records.
    bool damaged() const { return size < static_cast<qint64>(kMinimumFileSize); }
};

// The backups of the file called `fileName` in `folder`, oldest first (by the time and number
// in their names, not by the letters).
std::vector<Backup> listBackups(const QString& folder, const QString& fileName);

// Writes `bytes` as a new backup of `fileName` into `folder` (created when missing), named after
// `now`; never replaces an existing backup. Returns its path. Throws IoError naming the backup
// and the reason; nothing is left behind then.
QString writeBackup(const QString& folder, const QString& fileName, const QByteArray& bytes,
                    const QDateTime& now);

// Deletes the backups of `fileName` beyond the oldest complete one and the newest `keep` others.
// A backup that cannot be deleted stays; nothing is lost by that.
void pruneBackups(const QString& folder, const QString& fileName, int keep);

// The records of a backup (bytes 90 … 113,639). Throws IoError for an unreadable or damaged one.
OfficerFile readBackup(const QString& path);

// The number of backups to keep besides the oldest, from the user's settings.
int backupCount();

} // namespace veltrane
