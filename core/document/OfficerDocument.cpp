#include "core/document/OfficerDocument.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFileInfo>

#include "core/common/FileLock.h"
#include "core/common/IoError.h"
#include "core/document/Backups.h"

namespace veltrane {

namespace {

// What the file at `path` holds now, as the stamp and the bytes kept of it; none when it cannot
// be read whole.
void takeStamp(const QString& path, std::optional<FileStamp>& stamp, QByteArray& bytes)
{
    std::optional<FileContent> content = readWithStamp(path);
    if (content) {
        stamp = std::move(content->stamp);
        bytes = std::move(content->bytes);
    } else {
        stamp.reset();
        bytes.clear();
    }
}

// A write that failed part-way: the officer file may hold a mixture now, so the message says so
// and where the file as it was can be had back.
QString partlyWritten(const QString& reason, const QString& backup)
{
    return QStringLiteral("写入中途失败（%1），新武将档可能只写入了一部分。\n"
                          "内存中的修改仍未保存：排除问题后可再次保存；"
                          "也可用“从备份恢复”取回这份备份：\n%2")
        .arg(reason, QDir::toNativeSeparators(backup));
}

} // namespace

ChangedElsewhereError::ChangedElsewhereError(FileContent theirs, const QString& path)
    : IoError(QStringLiteral("读取后已被其他程序改动，没有写入"), path), theirs_(std::move(theirs))
{
}

void OfficerDocument::load(const QString& path)
{
    // Before the stamp, which would read all of a huge file.
    requireOfficerFileSize(path);
    // Stamped before the read: a write by someone else after this point shows as a change at
    // the next save, never hides behind the stamp.
    std::optional<FileStamp> stamp;
    QByteArray onDisk;
    takeStamp(path, stamp, onDisk);
    // Read into a scratch image first: only a complete read replaces what is open.
    OfficerFile image = readOfficerFile(path);
    image_ = image;
    saved_ = std::move(image);
    path_ = path;
    open_ = true;
    stamp_ = std::move(stamp);
    onDisk_ = std::move(onDisk);
    lastBackup_.clear();
    // Listed again by the first save: another file, or backups restored or deleted meanwhile.
    backups_.reset();
}

void OfficerDocument::apply(const RecordsStep& step, StepDirection direction)
{
    if (step.empty()) {
        return;
    }
    applyStep(image_, step, direction);
    QList<int> changed;
    changed.reserve(qsizetype(step.records.size()));
    for (const RecordsStep::Slot& s : step.records) {
        changed.append(s.slot);
    }
    emit recordsChanged(changed);
}

void OfficerDocument::reload()
{
    // A copy: load() replaces path_ only after the read succeeded.
    const QString path = path_;
    load(path);
}

std::optional<FileContent> OfficerDocument::changedElsewhere() const
{
    if (!open_) {
        return std::nullopt;
    }
    // The bytes kept of the last load or save tell an unchanged file without a hash.
    std::optional<FileContent> now = readUnhashed(path_);
    if (!now || now->stamp.size < static_cast<qint64>(kMinimumFileSize) ||
        (stamp_ && now->bytes == onDisk_)) {
        return std::nullopt;
    }
    now->stamp = stampOf(now->bytes, now->stamp.modified);
    if (stamp_ && sameBytes(now->stamp, *stamp_)) {
        return std::nullopt;
    }
    return now;
}

QString OfficerDocument::backupFolder() const
{
    return backupFolderFor(backupsRoot_.isEmpty() ? defaultBackupsRoot() : backupsRoot_, path_);
}

bool OfficerDocument::save(const std::optional<FileStamp>& overwriting)
{
    // A file that has gone, cannot be written or was cut short is reported as such, before a
    // backup is taken of it.
    checkOfficerFileWritable(path_);
    // Held until the read-back: a second save of this file waits here, and then finds this
    // save's bytes on disk as a change it has not seen, instead of writing over them.
    const FileLock lock(path_);
    // Compared byte for byte with what the last load or save found; hashed only when they
    // differ, for the comparison with what the user agreed to overwrite.
    std::optional<FileContent> disk = readUnhashed(path_);
    if (!disk) {
        checkOfficerFileWritable(path_); // gone since the line above: report why
        throw IoError(QStringLiteral("无法读取"), path_);
    }
    const bool unchanged = stamp_ && disk->bytes == onDisk_;
    if (!unchanged) {
        disk->stamp = stampOf(disk->bytes, disk->stamp.modified);
        if (!(overwriting && sameBytes(disk->stamp, *overwriting))) {
            throw ChangedElsewhereError(std::move(*disk), path_);
        }
    }
    const bool backUp = lastBackup_.isEmpty() || !unchanged;
    if (backUp) {
        if (!backups_) {
            backups_.emplace(backupFolder(), QFileInfo(path_).fileName());
            backupsKept_ = backupCount();
        }
        lastBackup_ = backups_->write(disk->bytes, QDateTime::currentDateTime());
    }

    try {
        writeOfficerFile(path_, image_);
    } catch (const PartlyWrittenError& e) {
        takeStamp(path_, stamp_, onDisk_);
        throw IoError(partlyWritten(e.text(), lastBackup_), path_);
    } catch (...) {
        // Whatever the failed write left there is ours, not a change made elsewhere.
        takeStamp(path_, stamp_, onDisk_);
        throw;
    }

    // The read-back: what the device gives back must be the records in memory. Its stamp is
    // the one hash of the save.
    std::optional<FileContent> written = readWithStamp(path_);
    stamp_ = written ? std::optional<FileStamp>(written->stamp) : std::nullopt;
    onDisk_ = written ? written->bytes : QByteArray();
    if (!written || written->bytes.size() < qsizetype(kMinimumFileSize)) {
        throw IoError(QStringLiteral("写入后无法读回新武将档"), path_);
    }
    // A copy only for the test seam, which may change what it sees: the bytes kept stay those
    // on disk.
    QByteArray readBackBytes = written->bytes;
    auto readBack = std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(readBackBytes.constData()) + kHeaderSize, kImageSize);
    if (readBackFilter_) {
        auto seen = std::span<std::uint8_t>(
            reinterpret_cast<std::uint8_t*>(readBackBytes.data()) + kHeaderSize, kImageSize);
        readBackFilter_(seen);
        readBack = seen;
    }
    const auto ours = image_.bytes();
    if (!std::equal(readBack.begin(), readBack.end(), ours.begin())) {
        throw IoError(QStringLiteral("写入后读回的内容与内存中的武将数据不一致，修改仍未保存"),
                      path_);
    }
    saved_ = image_;
    if (backUp) {
        backups_->prune(backupsKept_, lastBackup_);
    }
    return backUp;
}

} // namespace veltrane
