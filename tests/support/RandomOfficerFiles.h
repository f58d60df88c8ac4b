// Officer files of random bytes and random sizes, for the tests that hold the editor and the
// exchange of officers to "every byte nobody named stays". Random bytes seldom hold the values a
// commit normalises, so a quarter of the records get them on purpose.
#pragma once

#include <cstddef>
#include <random>

#include <QByteArray>

#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/OfficerRecord.h"

namespace veltrane::test {

inline constexpr std::size_t kLargestRandomFile = 200000;

// How many times fewer random files a test tries in the sanitizer build, which runs several
// times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSanitizerScale = 4;
#else
inline constexpr int kSanitizerScale = 1;
#endif

// A whole file, kMinimumFileSize … kLargestRandomFile bytes long.
inline QByteArray randomOfficerFile(std::mt19937_64& random)
{
    std::uniform_int_distribution<std::size_t> size(kMinimumFileSize, kLargestRandomFile);
    QByteArray bytes(qsizetype(size(random)), '\0');
    for (char& b : bytes) {
        b = char(random());
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (random() % 4 != 0) {
            continue;
        }
        char* rec = bytes.data() + kHeaderSize + kRecordSize * std::size_t(slot - 1);
        rec[skill.offset] = char(100);
        rec[debateSkills.offset] = char(0x07 | (random() & 0xF8));
        rec[father.offset] = char(1000 & 0xFF);
        rec[father.offset + 1] = char(1000 >> 8);
        rec[spearAptitude.offset] = char(4);
    }
    return bytes;
}

// The records of such a file, as a load gives them.
inline OfficerFile randomOfficerImage(std::mt19937_64& random)
{
    const QByteArray bytes = randomOfficerFile(random);
    OfficerFile file;
    std::copy(bytes.begin() + qsizetype(kHeaderSize),
              bytes.begin() + qsizetype(kHeaderSize + kImageSize), file.bytes().begin());
    return file;
}

} // namespace veltrane::test
