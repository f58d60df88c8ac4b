/*
 * Makes a path refuse writes or a file system run full, and lifts the fault in the destructor.
 * ReadOnlyPath drops the permission bits, probes with a real write, and sets the immutable flag
 * only if that still succeeds; a second probe decides what effective() reports. SmallFileSystem
 * mounts a tmpfs that fill() can exhaust.
 */
#include "support/FaultFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The immutable flag and tmpfs are Linux's; elsewhere neither fault can be made, and the tests
// that need them skip.
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace veltrane::test {

namespace {

bool setImmutable([[maybe_unused]] const QString& path, [[maybe_unused]] bool on)
{
#ifndef __linux__
    return false;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    // The set call replaces the whole flag word, so the current flags are read first and only one
    // bit changes.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#endif
}

bool writable(const QString& path, bool folder)
{
    // ExistingOnly keeps the probe from creating a missing file, and opening without truncation
    // leaves the contents alone.
    if (!folder) {
        QFile f(path);
        return f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
    }
    const QString probe = path + QStringLiteral("/.write-probe");
    QFile f(probe);
    const bool ok = f.open(QIODevice::WriteOnly);
    f.close();
    QFile::remove(probe);
    return ok;
}

} // namespace

ReadOnlyPath::ReadOnlyPath(const QString& path) : path_(path), folder_(QFileInfo(path).isDir())
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (writable(path, folder_)) {
        immutable_ = setImmutable(path, true);
    }
    effective_ = !writable(path, folder_);
}

ReadOnlyPath::~ReadOnlyPath()
{
    // The flag has to go first, because an immutable file refuses permission changes even from
    // root.
    if (immutable_) {
        setImmutable(path_, false);
    }
    QFile::setPermissions(path_,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

SmallFileSystem::SmallFileSystem(const QString& folder, qint64 bytes) : folder_(folder)
{
    QDir().mkpath(folder);
#ifdef __linux__
    const QByteArray options = "size=" + QByteArray::number(bytes);
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                       options.constData()) == 0;
#else
    (void)bytes;
#endif
}

SmallFileSystem::~SmallFileSystem()
{
#ifdef __linux__
    if (mounted_) {
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
#endif
}

qint64 SmallFileSystem::fill(const QString& name) const
{
    QFile f(folder_ + QLatin1Char('/') + name);
    // Unbuffered, so that a full device shows in the result of write() itself and not at a later
    // flush.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return 0;
    }
    const QByteArray block(4096, 'f');
    qint64 total = 0;
    for (;;) {
        // A short write still counts towards the total; the loop ends on the next one that writes
        // nothing or fails.
        const qint64 n = f.write(block);
        if (n <= 0) {
            break;
        }
        total += n;
    }
    return total;
}

} // namespace veltrane::test
