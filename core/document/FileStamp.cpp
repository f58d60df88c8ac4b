#include "core/document/FileStamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "core/officerfile/OfficerFile.h"

namespace veltrane {

FileStamp stampOf(const QByteArray& bytes, const QDateTime& modified)
{
    return FileStamp{bytes.size(), modified,
                     QCryptographicHash::hash(bytes, QCryptographicHash::Sha1)};
}

std::optional<FileContent> readUnhashed(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The time is taken before the read: a write that lands during the read then shows as a
    // newer time at the next look, never as an older one.
    const QDateTime modified = f.fileTime(QFileDevice::FileModificationTime);
    if (f.size() > kMaximumFileSize) {
        return std::nullopt;
    }
    // One byte past the cap tells a file that grew during the read.
    QByteArray bytes = f.read(kMaximumFileSize + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > kMaximumFileSize) {
        return std::nullopt;
    }
    const qint64 size = bytes.size();
    return FileContent{std::move(bytes), FileStamp{size, modified, {}}};
}

std::optional<FileContent> readWithStamp(const QString& path)
{
    std::optional<FileContent> content = readUnhashed(path);
    if (content) {
        content->stamp = stampOf(content->bytes, content->stamp.modified);
    }
    return content;
}

} // namespace veltrane
