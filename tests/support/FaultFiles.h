// Faults for the fault-injection tests: a file or folder made read-only also for root, and a
// small in-memory file system that can be filled to the last block.
#pragma once

#include <QString>

namespace veltrane::test {

// Read-only for the duration of a test: permission bits, and the immutable flag, which stops
// root too. A folder then takes no new entries; a file cannot be opened for writing.
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const QString& path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    // False when this user can still write there (no permission to set the flag).
    bool effective() const { return effective_; }

private:
    QString path_;
    bool folder_ = false;
    bool immutable_ = false;
    bool effective_ = false;
};

// A tmpfs of `bytes` mounted on `folder` (created when missing), unmounted again at the end.
// Mounting needs root; mounted() is false otherwise, and the test skips.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString& folder, qint64 bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // Writes `name` in the folder until the device is full; returns the bytes written.
    qint64 fill(const QString& name) const;

private:
    QString folder_;
    bool mounted_ = false;
};

} // namespace veltrane::test
