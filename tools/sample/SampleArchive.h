// Writes portrait archives in the layout the editor reads: unrelated bytes up to the index, the
// 2200 index entries, then pixel blocks with unrelated bytes after each. Used for the sample game
// folder and for test and benchmark fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "core/game/PortraitArchive.h"

namespace veltrane::sample {

using StoredBlock = std::array<std::uint8_t, kBlockSize>;

// The stored form of a 64 x 80 picture: rows of blue, green, red, columns 56..63 first.
StoredBlock encodePortrait(const QImage& picture);

struct IndexEntry
{
    std::uint32_t primaryOffset = 0;
    std::uint32_t dataLength = 0;
    std::uint32_t secondaryOffset = 0;
    std::uint32_t fourth = 0;
};

// Which offset field names the block; the dataLength decides.
enum class BlockForm { Primary, Secondary };

class ArchiveBuilder
{
public:
    // Every entry starts without a picture; the filler bytes come from `seed`.
    explicit ArchiveBuilder(std::uint32_t seed = 1);

    // Appends a block after everything so far, followed by `fillerAfter` unrelated bytes.
    // Returns the block's file offset.
    std::uint32_t appendBlock(std::span<const std::uint8_t, kBlockSize> block, int fillerAfter);
    std::uint32_t appendBlock(const QImage& picture, int fillerAfter);

    void setEntry(int n, const IndexEntry& entry);
    const IndexEntry& entry(int n) const;

    // Gives portrait number n the block at `offset`. dataLength defaults to 15384 for Primary
    // and 15360 for Secondary; the unused offset field gets `otherOffset`, so a reader that
    // takes the wrong field reads another block (or the filler at 0) instead.
    void setPicture(int n, std::uint32_t offset, BlockForm form,
                    std::optional<std::uint32_t> dataLength = std::nullopt,
                    std::uint32_t otherOffset = 0);

    // The whole archive.
    QByteArray bytes() const;
    // Creates or replaces the file (and its folder); throws IoError.
    void writeTo(const QString& path) const;

private:
    QByteArray filler(int count);

    std::mt19937 random_;
    QByteArray head_; // bytes 0 .. kIndexOffset - 1
    std::array<IndexEntry, kPortraitNumbers> entries_{};
    QByteArray blocks_; // everything after the index
};

// A distinct 64 x 80 face for portrait number n with the number written across its foot.
QImage drawSampleFace(int n);

// The sample game's archive: pictures for 0..814 but kSampleMissing, and for 2199.
inline constexpr std::array kSampleMissing{7, 100, 404, 512, 777};
inline constexpr int kSampleLastRun = 814;
inline constexpr int kSampleLoneNumber = 2199;
ArchiveBuilder buildSampleArchive();

} // namespace veltrane::sample
