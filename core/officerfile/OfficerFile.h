// The in-memory image of the file's 150 records, and the one-block load and save that move it
// between memory and MakeData.s11.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "core/common/IoError.h"
#include "core/officerfile/OfficerRecord.h"

namespace veltrane {

class OfficerFile
{
public:
    OfficerFile() : bytes_(kImageSize, 0) {}

    // Slot 1..150.
    OfficerRecord record(int slot)
    {
        return OfficerRecord(bytes_.data() + recordOffsetInImage(slot), kRecordSize);
    }
    ConstOfficerRecord record(int slot) const
    {
        return ConstOfficerRecord(bytes_.data() + recordOffsetInImage(slot), kRecordSize);
    }

    std::span<std::uint8_t, kImageSize> bytes()
    {
        return std::span<std::uint8_t, kImageSize>(bytes_);
    }
    std::span<const std::uint8_t, kImageSize> bytes() const
    {
        return std::span<const std::uint8_t, kImageSize>(bytes_);
    }

    friend bool operator==(const OfficerFile&, const OfficerFile&) = default;

private:
    std::vector<std::uint8_t> bytes_;
};

// Throws IoError naming the path and the size when the file at `path` is larger than
// kMaximumFileSize. A path where no file stands passes, so the open that follows reports why.
void requireOfficerFileSize(const QString& path);

// A write that failed after some of its bytes may have reached the file: the file may now hold
// part of the new records and part of the old.
class PartlyWrittenError : public IoError
{
public:
    using IoError::IoError;
};

// Reads bytes 90..113,639 of an existing file, opened for reading and writing (so a read-only
// file fails, as the game's own file must be writable for a later save). The file is never
// created; one larger than kMaximumFileSize is refused. Throws IoError; the result is only returned
// after a complete read.
OfficerFile readOfficerFile(const QString& path);

// Throws the IoError that writeOfficerFile would throw before writing a byte: the file is missing,
// not writable, not a file, shorter than an officer file or larger than kMaximumFileSize. Lets a
// caller stop before the steps that come ahead of the write (the backup) when the write could not
// happen anyway.
void checkOfficerFileWritable(const QString& path);

// Writes the image over bytes 90..113,639 of the existing file, leaving the header and any tail
// untouched, and flushes it to the device; never creates or truncates. The blocks those bytes go
// into are allocated first, so a full device stops the write before its first byte. Throws
// IoError when nothing was written, PartlyWrittenError when a failure came after the first byte.
void writeOfficerFile(const QString& path, const OfficerFile& file);

} // namespace veltrane
