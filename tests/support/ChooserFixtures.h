// Portrait archives for the chooser: `count` pictures at portrait numbers that differ from their
// positions, each a uniform block whose grey level tells which portrait number was drawn.
#pragma once

#include <cstdint>

#include <QString>

#include "core/game/PortraitArchive.h"
#include "support/PortraitFixtures.h"
#include "tools/sample/SampleArchive.h"

namespace veltrane::test {

// Position k (1..) of the fixture holds portrait number 2k + 3, so positions and numbers never
// agree and the numbers in between have no picture.
inline int chooserNumberAt(int position)
{
    return 2 * position + 3;
}

// The grey level of portrait number n's picture; `shift` lets a second archive with the same
// index show different pictures.
inline std::uint8_t chooserShade(int number, int shift = 0)
{
    return static_cast<std::uint8_t>((number + shift) & 0xFF);
}

inline sample::ArchiveBuilder chooserArchive(int count, int shift = 0)
{
    sample::ArchiveBuilder builder;
    for (int k = 1; k <= count; ++k) {
        const int n = chooserNumberAt(k);
        const std::uint32_t offset = builder.appendBlock(uniformBlock(chooserShade(n, shift)), 0);
        builder.setPicture(n, offset, sample::BlockForm::Primary);
    }
    return builder;
}

} // namespace veltrane::test
