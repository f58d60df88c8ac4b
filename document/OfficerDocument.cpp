#include "document/OfficerDocument.h"

#include <algorithm>
#include <utility>

#include <QFileInfo>

#include "common/IoError.h"
#include "document/Backups.h"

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

} // namespace

void OfficerDocument::load(const QString& path)
{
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
    backedUp_ = false;
}

void OfficerDocument::reload()
{
    // A copy: load() replaces path_ only after the read succeeded.
    const QString path = path_;
    load(path);
}

std::optional<FileStamp> OfficerDocument::changedElsewhere() const
{
    if (!open_) {
        return std::nullopt;
    }
    std::optional<FileContent> now = readWithStamp(path_);
    if (!now || now->stamp.size < static_cast<qint64>(kMinimumFileSize) ||
        (stamp_ && sameBytes(now->stamp, *stamp_))) {
        return std::nullopt;
    }
    return std::move(now->stamp);
}

QString OfficerDocument::backupFolder() const
{
    return backupFolderFor(backupsRoot_.isEmpty() ? defaultBackupsRoot() : backupsRoot_, path_);
}

bool OfficerDocument::save()
{
    // A file that has gone, cannot be written or was cut short is reported as such, before a
    // backup is taken of it.
    checkOfficerFileWritable(path_);
    const std::optional<FileContent> disk = readWithStamp(path_);
    if (!disk) {
        checkOfficerFileWritable(path_); // gone since the line above: report why
        throw IoError(QStringLiteral("无法读取"), path_);
    }
    const QString fileName = QFileInfo(path_).fileName();
    const bool backUp = !backedUp_ || !stamp_ || !sameBytes(disk->stamp, *stamp_);
    if (backUp) {
        writeBackup(backupFolder(), fileName, disk->bytes, QDateTime::currentDateTime());
        backedUp_ = true;
    }

    try {
        writeOfficerFile(path_, image_);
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
        pruneBackups(backupFolder(), fileName, backupCount());
    }
    return backUp;
}

} // namespace veltrane
