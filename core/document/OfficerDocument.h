// The open officer file: its records in memory, the copy taken when it was loaded or saved, and
// its path. The main window holds one and asks it; backups, the check for changes made elsewhere,
// undo and the change view belong here too.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include <QString>

#include "core/common/IoError.h"
#include "core/document/Backups.h"
#include "core/document/FileStamp.h"
#include "core/officerfile/OfficerFile.h"

namespace veltrane {

// Thrown by OfficerDocument::save when the file, looked at again under the save's lock just
// before the write, holds bytes the caller has not seen: another program wrote it meanwhile.
// Nothing was written or backed up then.
class ChangedElsewhereError : public IoError
{
public:
    ChangedElsewhereError(FileContent theirs, const QString& path);
    // What the file holds now.
    const FileContent& theirs() const { return theirs_; }

private:
    FileContent theirs_;
};

class OfficerDocument
{
public:
    // True once a load succeeded; no later failure closes the file again.
    bool isOpen() const { return open_; }
    const QString& path() const { return path_; }

    const OfficerFile& image() const { return image_; }
    // Where commits write; a change makes hasUnsavedChanges() true until the next save or load.
    OfficerFile& image() { return image_; }

    // Reads the file at `path` and makes it the open one. A file larger than kMaximumFileSize is
    // refused before a byte of it is read. Throws IoError; a failed read leaves
    // the open file, its records and its path as they were, so a later save can never write one
    // file's records into another.
    void load(const QString& path);
    // load(path()).
    void reload();
    // Writes the records over the open file and takes them as saved. The whole save holds the
    // file's FileLock, so a second save of the same file (another window, veltrane-cli) waits
    // for this one. Under the lock the file is looked at once more: bytes other than those of
    // the last load or save, and other than `overwriting` (what changedElsewhere() gave and the
    // user agreed to overwrite), stop the save with ChangedElsewhereError. Before the first
    // write since the load, and before overwriting a file changed elsewhere, the file as it is
    // on disk is copied into the backup folder; a backup that fails stops the save. After the
    // write the records are read back and compared. Throws IoError (a write that failed
    // part-way says so and names the newest backup), and the records then still count as
    // unsaved. True when this save took a backup.
    bool save(const std::optional<FileStamp>& overwriting = std::nullopt);

    // The records as last loaded or saved: what "unsaved" and the change view compare with.
    const OfficerFile& savedImage() const { return saved_; }

    // True when the file now holds other bytes than at the last load or save (its size or the
    // hash of all its bytes differ): the game or another program wrote it. Gives what the file
    // holds now then; nullopt when it is unchanged, gone, shorter than an officer file or larger
    // than one can be (save and reload report those as errors of their own).
    std::optional<FileContent> changedElsewhere() const;

    // The folder holding the per-file backup folders; defaultBackupsRoot() unless set.
    void setBackupsRoot(const QString& root) { backupsRoot_ = root; }
    // The backup folder of the open file.
    QString backupFolder() const;

    // Test seam: sees (and may change) the records as a save reads them back from the file.
    using ReadBackFilter = std::function<void(std::span<std::uint8_t>)>;
    void setReadBackFilter(ReadBackFilter filter) { readBackFilter_ = std::move(filter); }

    // Commits since the last load or save, as a byte comparison with the copy taken then.
    bool hasUnsavedChanges() const { return open_ && image_ != saved_; }

private:
    OfficerFile image_;
    OfficerFile saved_;
    QString path_;
    bool open_ = false;
    // What the file held at the last load or save; nullopt when it could not be read whole.
    std::optional<FileStamp> stamp_;
    // Those bytes themselves: a save compares the file with them, which costs less than a hash.
    QByteArray onDisk_;
    // The backup folder as the first save since the load listed it, kept up to date by the
    // saves after it; with the number of backups to keep, read from the settings then.
    std::optional<BackupFolder> backups_;
    int backupsKept_ = kDefaultBackupCount;
    // The newest backup this document wrote; empty until the first save since the load.
    QString lastBackup_;
    QString backupsRoot_;
    ReadBackFilter readBackFilter_;
};

} // namespace veltrane
