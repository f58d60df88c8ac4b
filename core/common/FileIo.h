// Whole files in and out: one reader with a cap on what it takes, one atomic writer for the
// files the program makes (exports), one plain writer for the generators and fixtures.
//
//     const QByteArray bytes = readWhole(path, kMaxImportSize); // throws FileTooLarge, IoError
//     writeAtomically(path, exportOfficers(...));
#pragma once

#include <QByteArray>
#include <QString>

#include "core/common/IoError.h"

class QFile;

namespace veltrane {

// A file that holds more than the reader takes. `size()` is what it held when it was opened, or
// -1 when it grew past the cap while it was read.
class FileTooLarge : public IoError
{
public:
    FileTooLarge(qint64 size, qint64 limit, const QString& path);
    qint64 size() const { return size_; }
    qint64 limit() const { return limit_; }

private:
    qint64 size_;
    qint64 limit_;
};

// The open or a read failed; the text is the platform's.
class FileReadError : public IoError
{
public:
    using IoError::IoError;
};

// Every byte of the regular file at `path`, at most `limit` of them. A pipe or a device is
// refused before it is opened (IoError, from requireRegularFile), a file larger than `limit` by
// its size before a byte is read. The buffer is what the file holds, not the cap.
QByteArray readWhole(const QString& path, qint64 limit);

// The same for a device already open (standard input), read to its end; `path` names it in
// errors. Throws FileTooLarge with size -1 past `limit`, FileReadError.
QByteArray readWhole(QFile& file, qint64 limit, const QString& path);

// Writes `bytes` to a new or replaced regular file at `path`: the old file stays whole until the
// new one is complete. Throws IoError (a pipe or a device at `path` is refused, as a save would
// put a regular file in its place and report success).
void writeAtomically(const QString& path, const QByteArray& bytes);

// Writes `bytes` over the file at `path`, created when missing. Throws IoError.
void writeWhole(const QString& path, const QByteArray& bytes);

} // namespace veltrane
