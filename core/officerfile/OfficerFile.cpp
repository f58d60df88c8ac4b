#include "core/officerfile/OfficerFile.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <string>

#include <QDir>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/common/IoError.h"
#include "core/common/Messages.h"
#include "core/common/RegularFile.h"
#ifdef Q_OS_WIN
#include "core/common/WindowsError.h"
#endif

namespace veltrane {

namespace {

// Byte counts as a reader takes them in at a glance: "1,073,741,824".
QString grouped(qint64 n)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(n);
}

// Existing file, read and write, never created; other programs may keep it open meanwhile.
void openExisting(QFile& f)
{
    requireRegularFile(f.fileName());
    requireOfficerFileSize(f.fileName());
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        throw IoError(f.errorString(), f.fileName());
    }
    if (!f.seek(static_cast<qint64>(kHeaderSize))) {
        throw IoError(f.errorString(), f.fileName());
    }
}

#ifdef Q_OS_WIN
// The game keeps its officer file open without sharing it for writing while it runs: Qt's open
// would fail with the system's text, which does not say what to do. Any other failure is left to
// that open to report.
void requireNotHeldElsewhere(const QString& path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE h = ::CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
    } else if (const DWORD error = ::GetLastError();
               error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        throw IoError(messages::fileInUse(), path);
    }
}

#endif

// A file cut below an officer file's size since it was loaded is no longer that file: writing the
// records into it would leave zeros where its header was.
void openForWriting(QFile& f)
{
#ifdef Q_OS_WIN
    requireNotHeldElsewhere(f.fileName());
#endif
    openExisting(f);
    if (f.size() < static_cast<qint64>(kMinimumFileSize)) {
        throw IoError(messages::fileCut(), f.fileName());
    }
}

// Past the page cache onto the device, so a read-back and a power cut see the same bytes.
bool syncToDevice(QFile& f)
{
#ifdef Q_OS_WIN
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(f.handle()))) != 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

// Allocates the blocks under the records before the first byte is written. A file with holes
// (written sparse by a tool or a copy) needs new blocks for an overwrite in place, and without
// them a full device would stop the write part-way, after some records and before others.
void reserveBlocks(QFile& f)
{
#ifdef Q_OS_WIN
    // Nothing to do: an ordinary NTFS or FAT file has every cluster up to its end allocated, so
    // an overwrite inside it needs none. Only a file marked sparse or compressed could, which
    // neither the game nor this program makes; the part-way message still covers that case.
    Q_UNUSED(f);
#else
    // KEEP_SIZE: a file cut short meanwhile is never grown back by this.
    int rc = 0;
    do {
        rc = ::fallocate(f.handle(), FALLOC_FL_KEEP_SIZE, off_t(kHeaderSize), off_t(kImageSize));
    } while (rc != 0 && errno == EINTR);
    // A file system that cannot allocate ahead (some network ones) writes as before.
    if (rc != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        throw IoError(QStringLiteral("写入前无法预留所需的磁盘空间，文件没有改动（%1）")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))),
                      f.fileName());
    }
#endif
}

} // namespace

void requireOfficerFileSize(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaximumFileSize) {
        throw IoError(QStringLiteral("文件过大：%1 字节，超过新武将档的上限 %2 字节（1 MiB；"
                                     "游戏的新武将档为 %3 字节）")
                          .arg(grouped(info.size()), grouped(kMaximumFileSize),
                               grouped(qint64(kMinimumFileSize))),
                      path);
    }
}

void checkOfficerFileWritable(const QString& path)
{
    QFile f(path);
    openForWriting(f);
}

OfficerFile readOfficerFile(const QString& path)
{
    QFile f(path);
    openExisting(f);
    OfficerFile image;
    auto bytes = image.bytes();
    qint64 done = 0;
    while (done < static_cast<qint64>(bytes.size())) {
        const qint64 n = f.read(reinterpret_cast<char*>(bytes.data()) + done,
                                static_cast<qint64>(bytes.size()) - done);
        if (n < 0) {
            throw IoError(f.errorString(), path);
        }
        if (n == 0) {
            throw IoError(messages::readBeyondEnd(), path);
        }
        done += n;
    }
    return image;
}

void writeOfficerFile(const QString& path, const OfficerFile& file)
{
    QFile f(path);
    openForWriting(f);
    reserveBlocks(f);
    auto bytes = file.bytes();
    qint64 done = 0;
    while (done < static_cast<qint64>(bytes.size())) {
        const qint64 n = f.write(reinterpret_cast<const char*>(bytes.data()) + done,
                                 static_cast<qint64>(bytes.size()) - done);
        if (n <= 0) {
            if (done == 0) {
                throw IoError(f.errorString(), path);
            }
            throw PartlyWrittenError(f.errorString(), path);
        }
        done += n;
    }
    // From here on every byte was handed over: a failure leaves unknown which reached the device.
    if (!f.flush()) {
        throw PartlyWrittenError(f.errorString(), path);
    }
    if (!syncToDevice(f)) {
#ifdef Q_OS_WIN
        throw PartlyWrittenError(windowsErrorText(::GetLastError()), path);
#else
        throw PartlyWrittenError(QString::fromLocal8Bit(std::strerror(errno)), path);
#endif
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        throw PartlyWrittenError(f.errorString(), path);
    }
}

} // namespace veltrane
