// Makes a file read-only for the duration of a test, also for root: permission bits first, the
// file system's immutable flag when the bits are not enough.
#pragma once

#include <QString>

namespace veltrane::test {

class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False when neither way keeps this user from opening the file for writing.
    bool effective() const { return effective_; }

private:
    QString path_;
    bool immutable_ = false;
    bool effective_ = false;
};

} // namespace veltrane::test
