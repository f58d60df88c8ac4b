#include "officerfile/OfficerFile.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include "common/IoError.h"
#include "common/Messages.h"
#include "common/RegularFile.h"

namespace veltrane {

namespace {

// Existing file, read and write, never created; other programs may keep it open meanwhile.
void openExisting(QFile& f)
{
    requireRegularFile(f.fileName());
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        throw IoError(f.errorString(), f.fileName());
    }
    if (!f.seek(static_cast<qint64>(kHeaderSize))) {
        throw IoError(f.errorString(), f.fileName());
    }
}

// A file cut below an officer file's size since it was loaded is no longer that file: writing the
// records into it would leave zeros where its header was.
void openForWriting(QFile& f)
{
    openExisting(f);
    if (f.size() < static_cast<qint64>(kMinimumFileSize)) {
        throw IoError(messages::fileCut(), f.fileName());
    }
}

// Past the page cache onto the device, so a read-back and a power cut see the same bytes.
bool syncToDevice(QFile& f)
{
#ifdef Q_OS_WIN
    return ::_commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

} // namespace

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
    auto bytes = file.bytes();
    qint64 done = 0;
    while (done < static_cast<qint64>(bytes.size())) {
        const qint64 n = f.write(reinterpret_cast<const char*>(bytes.data()) + done,
                                 static_cast<qint64>(bytes.size()) - done);
        if (n <= 0) {
            throw IoError(f.errorString(), path);
        }
        done += n;
    }
    if (!f.flush()) {
        throw IoError(f.errorString(), path);
    }
    if (!syncToDevice(f)) {
        throw IoError(QString::fromLocal8Bit(std::strerror(errno)), path);
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        throw IoError(f.errorString(), path);
    }
}

} // namespace veltrane
