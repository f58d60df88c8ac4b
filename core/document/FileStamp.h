// What a file held when the editor last read or wrote it: its size, modification time and a hash
// of all its bytes. Comparing a fresh stamp with the one taken at load or save tells whether the
// game or another program has written the file since.
#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace veltrane {

struct FileStamp
{
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Whether two stamps hold the same bytes. The time alone does not count: a file written again
// with the very bytes it held (a copy put back, a program saving without a change) loses nothing
// when it is overwritten.
inline bool sameBytes(const FileStamp& a, const FileStamp& b)
{
    return a.size == b.size && a.hash == b.hash;
}

// The stamp of `bytes`, the whole content of a file last modified at `modified`.
FileStamp stampOf(const QByteArray& bytes, const QDateTime& modified);

// The whole content of the file at `path` and its stamp, from one read; nullopt when the file
// cannot be read (gone, a folder, no permission) or is larger than an officer file can be
// (kMaximumFileSize), which is then not read at all.
struct FileContent
{
    QByteArray bytes;
    FileStamp stamp;
};
std::optional<FileContent> readWithStamp(const QString& path);

// readWithStamp without the hash: the bytes and the modification time, the stamp's hash left
// empty. For a caller that compares the bytes themselves and hashes only when they differ.
std::optional<FileContent> readUnhashed(const QString& path);

} // namespace veltrane
