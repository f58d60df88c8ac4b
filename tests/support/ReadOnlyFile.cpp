/*
 * Clears a file's write bits, probes by opening it for writing, and sets the inode's immutable
 * flag only if that open still succeeds. The destructor clears the flag, then gives the owner read
 * and write access.
 */
#include "support/ReadOnlyFile.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace veltrane::test {

namespace {

bool writable(const QString& path)
{
    // Without Truncate the probe leaves the contents alone, and ExistingOnly keeps it from
    // creating a missing file.
    QFile f(path);
    return f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changes one bit of the flags just read, so the others survive.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

ReadOnlyFile::ReadOnlyFile(const QString& path) : path_(path)
{
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (writable(path)) {
        immutable_ = setImmutable(path, true);
    }
    effective_ = !writable(path);
}

ReadOnlyFile::~ReadOnlyFile()
{
    // Must come first: an immutable file refuses permission changes.
    if (immutable_) {
        setImmutable(path_, false);
    }
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace veltrane::test
