// Reading the portrait archive. Offsets and lengths in it are untrusted: every read is checked
// against the file's size before it seeks, and every buffer has a fixed size.
#include "core/game/PortraitArchive.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "core/common/IoError.h"
#include "core/common/Messages.h"
#include "core/common/RegularFile.h"

namespace veltrane {

namespace {

// The scan needs the first two fields of each entry, so the last entry's other 8 bytes may be
// missing without harm.
constexpr std::uint32_t kScanSize = kIndexEntrySize * (kPortraitNumbers - 1) + 8;

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// One opening of the archive; closed when it goes out of scope.
class ArchiveFile
{
public:
    explicit ArchiveFile(const QString& path) : file_(path)
    {
        requireRegularFile(path);
        if (!file_.open(QIODevice::ReadOnly)) {
            throw IoError(file_.errorString(), path);
        }
        size_ = file_.size();
    }

    void read(std::uint64_t offset, std::span<std::uint8_t> out)
    {
        const auto length = static_cast<std::uint64_t>(out.size());
        if (offset > static_cast<std::uint64_t>(size_) ||
            length > static_cast<std::uint64_t>(size_) - offset) {
            throw IoError(messages::readBeyondEnd(), file_.fileName());
        }
        if (!file_.seek(static_cast<qint64>(offset))) {
            throw IoError(file_.errorString(), file_.fileName());
        }
        const qint64 got =
            file_.read(reinterpret_cast<char*>(out.data()), static_cast<qint64>(length));
        if (got < 0) {
            throw IoError(file_.errorString(), file_.fileName());
        }
        if (static_cast<std::uint64_t>(got) != length) {
            throw IoError(messages::readBeyondEnd(), file_.fileName());
        }
    }

    std::uint32_t readU32At(std::uint64_t offset)
    {
        std::array<std::uint8_t, 4> b{};
        read(offset, b);
        return readU32(b.data());
    }

private:
    QFile file_;
    qint64 size_ = 0;
};

std::uint64_t entryOffset(int n)
{
    return kIndexOffset + static_cast<std::uint64_t>(kIndexEntrySize) * static_cast<unsigned>(n);
}

struct EntryStart
{
    std::uint32_t primaryOffset;
    std::uint32_t dataLength;
};

EntryStart readEntryStart(ArchiveFile& archive, int n)
{
    std::array<std::uint8_t, 8> b{};
    archive.read(entryOffset(n), b);
    return {readU32(b.data()), readU32(b.data() + 4)};
}

// secondaryOffset is read only when the block lies there.
PortraitPixels readBlock(ArchiveFile& archive, int n, EntryStart entry)
{
    const std::uint32_t offset = entry.dataLength < kPrimaryDataLength
                                     ? archive.readU32At(entryOffset(n) + 8)
                                     : entry.primaryOffset;
    std::array<std::uint8_t, kBlockSize> block; // filled whole or the read throws
    archive.read(offset, block);
    return decodePortrait(block);
}

void checkNumber(int n)
{
    if (n < 0 || n >= kPortraitNumbers) {
        throw std::out_of_range("portrait number outside 0..2199");
    }
}

} // namespace

QString archivePath(const QString& gamePath)
{
    return gamePath + QStringLiteral("Media/face/San11Face00.fce");
}

int PortraitIndex::positionOf(int n) const
{
    if (n < 0 || n >= kPortraitNumbers) {
        return kNoPosition;
    }
    return portraitPosition[static_cast<std::size_t>(n)];
}

PortraitIndex scanPortraitIndex(const QString& path)
{
    ArchiveFile archive(path);
    std::vector<std::uint8_t> entries(kScanSize);
    archive.read(kIndexOffset, entries);

    PortraitIndex index;
    for (int n = 0; n < kPortraitNumbers; ++n) {
        const std::uint8_t* entry = entries.data() + kIndexEntrySize * static_cast<unsigned>(n);
        if (readU32(entry + 4) != 0) {
            index.portraitList[static_cast<std::size_t>(index.portraitCount)] = n;
            ++index.portraitCount;
            index.portraitPosition[static_cast<std::size_t>(n)] = index.portraitCount;
        }
    }
    return index;
}

PortraitPixels decodePortrait(PortraitBlock block)
{
    // Each picture row is two runs of its stored row: stored columns 8..63, then 0..7.
    constexpr std::size_t kTail = 3 * kStoredColumnShift;
    PortraitPixels pixels; // every byte is written below
    std::uint8_t* out = pixels.data();
    auto copyRun = [&out](const std::uint8_t* from, const std::uint8_t* to) {
        for (; from != to; from += 3) {
            *out++ = from[2];
            *out++ = from[1];
            *out++ = from[0];
        }
    };
    for (std::size_t y = 0; y < kPortraitHeight; ++y) {
        const std::uint8_t* row = block.data() + kBlockRowSize * y;
        copyRun(row + kTail, row + kBlockRowSize);
        copyRun(row, row + kTail);
    }
    return pixels;
}

PortraitPixels readPortrait(const QString& path, int n)
{
    checkNumber(n);
    ArchiveFile archive(path);
    return readBlock(archive, n, readEntryStart(archive, n));
}

ShownPortrait portraitToShow(const QString& path, const PortraitIndex& index, int n)
{
    ShownPortrait shown;
    if (!QFileInfo(path).isFile() || index.positionOf(n) == kNoPosition) {
        return shown;
    }
    ArchiveFile archive(path);
    const EntryStart entry = readEntryStart(archive, n);
    if (entry.dataLength == 0) {
        // The index was scanned from an archive that had a picture here; this one has none.
        shown.kind = ShowKind::White;
        shown.pixels.fill(255);
        return shown;
    }
    shown.kind = ShowKind::Picture;
    shown.pixels = readBlock(archive, n, entry);
    return shown;
}

} // namespace veltrane
