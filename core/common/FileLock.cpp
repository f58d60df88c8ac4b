#include "core/common/FileLock.h"

#include <thread>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <string>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "core/common/IoError.h"
#include "core/common/Messages.h"
#include "core/common/RegularFile.h"
#ifdef _WIN32
#include "core/common/WindowsError.h"
#endif

namespace veltrane {

namespace {

constexpr std::chrono::milliseconds kRetryPause{20};

QString heldElsewhere()
{
    return QStringLiteral("另一个程序正在保存此文件");
}

#ifdef _WIN32
// LockFileEx locks are mandatory for the bytes they cover: a lock on the records would make our
// own write through another handle fail. One byte far past any end of file is locked instead
// (Windows allows locks beyond the end); nobody reads or writes there, so only other lockers
// meet it, which is the advisory lock wanted.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

OVERLAPPED lockPlace()
{
    OVERLAPPED place{};
    place.Offset = 0;
    place.OffsetHigh = kLockOffsetHigh;
    return place;
}
#endif

} // namespace

FileLock::FileLock(const QString& path, std::chrono::milliseconds wait)
{
    requireRegularFile(path);
    const QDeadlineTimer deadline(wait);
#ifdef _WIN32
    // Shared for reading, writing and deleting: the save opens the file again to write it, and
    // the game may have it open.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    HANDLE h = ::CreateFileW(native.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // The game keeps its file open without sharing it while it runs.
        if (error == ERROR_SHARING_VIOLATION) {
            throw IoError(messages::fileInUse(), path);
        }
        throw IoError(windowsErrorText(error), path);
    }
    for (;;) {
        OVERLAPPED place = lockPlace();
        if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
            break;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            ::CloseHandle(h);
            throw IoError(windowsErrorText(error), path);
        }
        if (deadline.hasExpired()) {
            ::CloseHandle(h);
            throw IoError(heldElsewhere(), path);
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    handle_ = h;
#else
    // flock, not fcntl: an fcntl lock would be dropped the moment the save closes any other
    // descriptor of the file (the stamp's read, the write, the read-back all open it afresh).
    // Non-blocking so that a pipe put there meanwhile cannot stop the open.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        throw IoError(qt_error_string(errno), path);
    }
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            break;
        }
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            throw IoError(qt_error_string(error), path);
        }
        if (deadline.hasExpired()) {
            ::close(fd);
            throw IoError(heldElsewhere(), path);
        }
        if (error != EINTR) {
            std::this_thread::sleep_for(kRetryPause);
        }
    }
    fd_ = fd;
#endif
}

FileLock::~FileLock()
{
#ifdef _WIN32
    OVERLAPPED place = lockPlace();
    ::UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &place);
    ::CloseHandle(static_cast<HANDLE>(handle_));
#else
    // Closing the only descriptor of this open file releases the lock.
    ::close(fd_);
#endif
}

} // namespace veltrane
