// The floor of a portrait's showing: what the program's read does, with nothing around it —
// open the archive, read the index entry (and its second word for the secondary form), read the
// block, close.
#pragma once

#include <array>
#include <cstdint>

#include <QFile>
#include <QString>

#include "core/game/PortraitArchive.h"

namespace veltrane::bench {

inline std::uint32_t u32(const char* p)
{
    return static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8 |
           static_cast<std::uint8_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24;
}

inline void readBlockRaw(const QString& archive, int n, std::array<char, kBlockSize>& block)
{
    QFile f(archive);
    f.open(QIODevice::ReadOnly);
    std::array<char, 12> entry{};
    f.seek(kIndexOffset + kIndexEntrySize * static_cast<unsigned>(n));
    f.read(entry.data(), 8);
    std::uint32_t offset = u32(entry.data());
    if (u32(entry.data() + 4) < kPrimaryDataLength) {
        f.read(entry.data() + 8, 4);
        offset = u32(entry.data() + 8);
    }
    f.seek(offset);
    f.read(block.data(), block.size());
}

} // namespace veltrane::bench
