// The game's portrait archive (read only): its index of 2200 entries and the 64 x 80 pictures.
// No widget code here; the chooser and the main window turn Portrait into an image.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

namespace veltrane {

inline constexpr int kPortraitNumbers = 2200;
inline constexpr int kNoPosition = 10000;
inline constexpr int kPortraitWidth = 64;
inline constexpr int kPortraitHeight = 80;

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

// Reads the index of the archive at `path`; throws IoError (missing file, short index).
PortraitIndex scanPortraitIndex(const QString& path);

// Picture pixels as RGB888, top row first, already in picture column order.
using PortraitPixels = std::array<std::uint8_t, kPortraitWidth * kPortraitHeight * 3>;

// Reads and decodes portrait number n (0..2199) from the archive at `path`. Throws IoError when
// the file cannot be read or the block lies past its end. A dataLength of 0 is not special here.
PortraitPixels readPortrait(const QString& path, int n);

// What showPortrait draws for a portrait number.
enum class ShowKind { Placeholder, White, Picture };
struct ShownPortrait
{
    ShowKind kind = ShowKind::Placeholder;
    PortraitPixels pixels{}; // filled for Picture
};
// The showPortrait decision: placeholder when the archive is missing, n is out of range or has
// no position; all white for dataLength 0; otherwise the decoded picture. Throws IoError.
ShownPortrait portraitToShow(const QString& path, const PortraitIndex& index, int n);

} // namespace veltrane
