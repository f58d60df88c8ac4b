// The in-memory image of the file's 150 records, and the one-block load and save that move it
// between memory and MakeData.s11.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "officerfile/OfficerRecord.h"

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

// Reads bytes 90..113,639 of an existing file, opened for reading and writing (so a read-only
// file fails, as the game's own file must be writable for a later save). The file is never
// created. Throws IoError; the result is only returned after a complete read.
OfficerFile readOfficerFile(const QString& path);

// Throws the IoError that writeOfficerFile would throw before writing a byte: the file is missing,
// not writable, not a file, or shorter than an officer file. Lets a caller stop before the steps
// that come ahead of the write (the backup) when the write could not happen anyway.
void checkOfficerFileWritable(const QString& path);

// Writes the image over bytes 90..113,639 of the existing file, leaving the header and any tail
// untouched, and flushes it to the device; never creates or truncates. Throws IoError.
void writeOfficerFile(const QString& path, const OfficerFile& file);

} // namespace veltrane
