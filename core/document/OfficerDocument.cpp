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

// The stamp of what is on disk, or nullopt when it cannot be read whole.
std::optional<FileStamp> stampNow(const QString& path)
{
    const std::optional<FileContent> content = readWithStamp(path);
    if (!content) {
        return std::nullopt;
    }
    return content->stamp;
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
    std::optional<FileStamp> stamp = stampNow(path);
    // Read into a scratch image first: only a complete read replaces what is open.
    OfficerFile image = readOfficerFile(path);
    image_ = image;
    saved_ = std::move(image);
    path_ = path;
    open_ = true;
    stamp_ = std::move(stamp);
    lastBackup_.clear();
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
    std::optional<FileContent> now = readWithStamp(path_);
    if (!now || now->stamp.size < static_cast<qint64>(kMinimumFileSize) ||
        (stamp_ && sameBytes(now->stamp, *stamp_))) {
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
    std::optional<FileContent> disk = readWithStamp(path_);
    if (!disk) {
        checkOfficerFileWritable(path_); // gone since the line above: report why
        throw IoError(QStringLiteral("无法读取"), path_);
    }
    const bool unchanged = stamp_ && sameBytes(disk->stamp, *stamp_);
    if (!unchanged && !(overwriting && sameBytes(disk->stamp, *overwriting))) {
        throw ChangedElsewhereError(std::move(*disk), path_);
    }
    const QString fileName = QFileInfo(path_).fileName();
    const bool backUp = lastBackup_.isEmpty() || !unchanged;
    if (backUp) {
        lastBackup_ =
            writeBackup(backupFolder(), fileName, disk->bytes, QDateTime::currentDateTime());
    }

    try {
        writeOfficerFile(path_, image_);
    } catch (const PartlyWrittenError& e) {
        stamp_ = stampNow(path_);
        throw IoError(partlyWritten(e.text(), lastBackup_), path_);
    } catch (...) {
        // Whatever the failed write left there is ours, not a change made elsewhere.
        stamp_ = stampNow(path_);
        throw;
    }

    // The read-back: what the device gives back must be the records in memory.
    std::optional<FileContent> written = readWithStamp(path_);
    stamp_ = written ? std::optional<FileStamp>(written->stamp) : std::nullopt;
    if (!written || written->bytes.size() < qsizetype(kMinimumFileSize)) {
        throw IoError(QStringLiteral("写入后无法读回新武将档"), path_);
    }
    auto readBack = std::span<std::uint8_t>(
        reinterpret_cast<std::uint8_t*>(written->bytes.data()) + kHeaderSize, kImageSize);
    if (readBackFilter_) {
        readBackFilter_(readBack);
    }
    const auto ours = image_.bytes();
    if (!std::equal(readBack.begin(), readBack.end(), ours.begin())) {
        throw IoError(QStringLiteral("写入后读回的内容与内存中的武将数据不一致，修改仍未保存"),
                      path_);
    }
    saved_ = image_;
    if (backUp) {
        pruneBackups(backupFolder(), fileName, backupCount(), lastBackup_);
    }
    return backUp;
}

} // namespace veltrane
