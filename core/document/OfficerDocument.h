// The open officer file: its records in memory, the copy taken when it was loaded or saved, and
// its path. It is the only writer of its records: every change is a step (core/document/History.h)
// that the document makes and applies, announcing the slots it changed. The main window holds one
// and asks it; backups, the check for changes made elsewhere, undo and the change view belong
// here too.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include <QList>
#include <QObject>
#include <QString>

#include "core/common/IoError.h"
#include "core/document/Backups.h"
#include "core/document/FileStamp.h"
#include "core/document/History.h"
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

class OfficerDocument : public QObject
{
    Q_OBJECT

public:
    explicit OfficerDocument(QObject* parent = nullptr) : QObject(parent) {}

    // True once a load succeeded; no later failure closes the file again.
    bool isOpen() const { return open_; }
    const QString& path() const { return path_; }

    // The records in memory, read-only: they change only through apply().
    const OfficerFile& image() const { return image_; }

    // The step named `name` that puts `record` into `slot`: a commit, the revert of one officer.
    // Empty when the slot holds those bytes already.
    RecordsStep stepFor(const QString& name, int slot, ConstOfficerRecord record) const
    {
        return makeStep(name, image_, slot, record);
    }
    // The step named `name` that turns the records into `image`: an import, a restore, a batch
    // change. Empty when they are equal.
    RecordsStep stepTo(const QString& name, const OfficerFile& image) const
    {
        return makeStep(name, image_, image);
    }
    // Writes the step's bytes after it (Forward) or before it (Back) and announces its slots
    // through recordsChanged; an empty step changes nothing and announces nothing. A change makes
    // hasUnsavedChanges() true until the next save or load.
    void apply(const RecordsStep& step, StepDirection direction = StepDirection::Forward);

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

signals:
    // After apply(): the slots whose records it wrote, in the step's order. A load or reload
    // replaces every record and says so to its caller instead.
    void recordsChanged(QList<int> changedSlots);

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
