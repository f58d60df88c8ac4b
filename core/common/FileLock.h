// The advisory lock every save of an officer file holds, from the look at what is on disk to the
// read-back of what it wrote, so two saves of one file (two windows, the editor and
// veltrane-cli) run one after the other and the second sees the first one's bytes. Advisory: the
// game and other programs neither take nor notice it.
#pragma once

#include <chrono>

#include <QString>

namespace veltrane {

class FileLock
{
public:
    // How long a second saver waits for the first: a save takes well under a second.
    static constexpr std::chrono::milliseconds kDefaultWait{2000};

    // Takes the exclusive lock on the existing file at `path`, trying again until `wait` has
    // passed. Throws IoError naming the path: "另一个程序正在保存此文件" when another holder keeps
    // it that long, messages::fileInUse() when another program keeps the file open without sharing
    // it (Windows), the platform's text when the file cannot be opened otherwise.
    explicit FileLock(const QString& path, std::chrono::milliseconds wait = kDefaultWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
#ifdef _WIN32
    void* handle_ = nullptr; // HANDLE
#else
    int fd_ = -1;
#endif
};

} // namespace veltrane
