#include "core/common/FileIo.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>

#include "core/common/RegularFile.h"

namespace veltrane {

FileTooLarge::FileTooLarge(qint64 size, qint64 limit, const QString& path)
    : IoError(size >= 0 ? QStringLiteral("文件过大（%1 字节）").arg(size)
                        : QStringLiteral("文件过大（超过 %1 字节）").arg(limit),
              path),
      size_(size), limit_(limit)
{
}

QByteArray readWhole(const QString& path, qint64 limit)
{
    requireRegularFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw FileReadError(f.errorString(), path);
    }
    if (f.size() > limit) {
        throw FileTooLarge(f.size(), limit, path);
    }
    return readWhole(f, limit, path);
}

QByteArray readWhole(QFile& file, qint64 limit, const QString& path)
{
    // The buffer starts at what the file says it holds, one byte more to see whether it grew,
    // rather than at the cap: a check of 100 files would otherwise take and give back the cap
    // for each. Standard input has no size and grows its buffer as it goes.
    constexpr qint64 kFirstPipeChunk = 64 * 1024;
    const qint64 most = limit + 1;
    const qint64 expected = file.isSequential() ? kFirstPipeChunk : file.size() + 1;
    QByteArray bytes(qsizetype(std::clamp<qint64>(expected, 1, most)), Qt::Uninitialized);
    qint64 got = 0;
    while (got < most) {
        if (got == bytes.size()) {
            bytes.resize(qsizetype(std::min(most, got * 2)));
        }
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n <= 0) {
            break; // the end, or an error told below
        }
        got += n;
    }
    if (file.error() != QFileDevice::NoError) {
        throw FileReadError(file.errorString(), path);
    }
    if (got > limit) {
        throw FileTooLarge(-1, limit, path);
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

void writeAtomically(const QString& path, const QByteArray& bytes)
{
    requireRegularFile(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw IoError(file.errorString(), path);
    }
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
        !f.flush()) {
        throw IoError(f.errorString(), path);
    }
}

} // namespace veltrane
