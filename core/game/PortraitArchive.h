// The game's portrait archive (read only): its index of 2200 entries and the 64 x 80 pictures.
// No widget code here; PortraitImage.h turns the pixels into an image for a label.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <QString>

namespace veltrane {

inline constexpr int kPortraitNumbers = 2200;
inline constexpr int kNoPosition = 10000;
inline constexpr int kPortraitWidth = 64;
inline constexpr int kPortraitHeight = 80;

// Where the archive keeps what we read; everything else in the file is the game's business.
inline constexpr std::uint32_t kIndexOffset = 26420;
inline constexpr std::uint32_t kIndexEntrySize = 16;
// dataLength from here up takes the block from primaryOffset, below it from secondaryOffset.
inline constexpr std::uint32_t kPrimaryDataLength = 15384;
inline constexpr std::uint32_t kBlockRowSize = kPortraitWidth * 3;
inline constexpr std::uint32_t kBlockSize = kBlockRowSize * kPortraitHeight; // 15360
// Stored rows start with picture columns 56..63, then 0..55.
inline constexpr int kStoredColumnShift = 8;

// The archive below a game folder; gamePath is a plain prefix, no separator is inserted.
QString archivePath(const QString& gamePath);

struct PortraitIndex
{
    // portraitList[k - 1] is the portrait number at position k (1..portraitCount).
    std::array<int, kPortraitNumbers> portraitList{};
    // portraitPosition[n] is n's position, or kNoPosition.
    std::array<int, kPortraitNumbers> portraitPosition;
    int portraitCount = 0;

    PortraitIndex() { portraitPosition.fill(kNoPosition); }
    // Position of portrait number n (any int), or kNoPosition.
    int positionOf(int n) const;
};

// Reads the index of the archive at `path` in one read. Throws IoError for a missing file or one
// that ends inside the index; the caller's index is then left as it was (empty at start-up).
PortraitIndex scanPortraitIndex(const QString& path);

// Picture pixels as RGB888, top row first, already in picture column order.
using PortraitPixels = std::array<std::uint8_t, kPortraitWidth * kPortraitHeight * 3>;
using PortraitBlock = std::span<const std::uint8_t, kBlockSize>;

// The stored block (rows of blue, green, red with rotated columns) as a picture.
PortraitPixels decodePortrait(PortraitBlock block);

// Reads and decodes portrait number n (0..2199; std::out_of_range otherwise) from the archive at
// `path`. Throws IoError when the file cannot be read or the entry or block lies past its end.
// A dataLength of 0 is not special here.
PortraitPixels readPortrait(const QString& path, int n);

// What showPortrait draws for a portrait number.
enum class ShowKind { Placeholder, White, Picture };
struct ShownPortrait
{
    ShowKind kind = ShowKind::Placeholder;
    PortraitPixels pixels{}; // the picture for Picture, every byte 255 for White
};
// The showPortrait decision: placeholder when no file is at `path`, n is out of range or has no
// position in `index`; all white for dataLength 0; otherwise the decoded picture. Opens the
// archive once. Throws IoError for other read failures.
ShownPortrait portraitToShow(const QString& path, const PortraitIndex& index, int n);

} // namespace veltrane
