// The portrait archive with any bytes: the index scan, the block read and the decoding, and the
// choice of what the main window shows. The input is the archive file itself. Checks: the scan
// fails with IoError exactly when the file ends inside the index, else it lists every number
// with a nonzero dataLength in ascending order with consistent positions; a block read takes the
// offset field that dataLength selects, fails with IoError exactly when the entry or the block
// runs past the end of the file, and otherwise decodes the stored bytes with the column shift;
// the shown portrait is the placeholder, white or that picture as its entry says.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "FuzzSupport.h"
#include "core/common/IoError.h"
#include "core/game/PortraitArchive.h"

using namespace veltrane;
using namespace veltrane::fuzz;

namespace {

std::uint32_t u32At(const std::uint8_t* data, std::size_t size, std::uint64_t offset, bool& inside)
{
    inside = offset + 4 <= size;
    if (!inside) {
        return 0;
    }
    const std::uint8_t* p = data + offset;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

struct Expected
{
    bool readable = false; // entry and block inside the file
    std::uint32_t dataLength = 0;
    PortraitPixels pixels{};
};

// What reading portrait n must give, from the bytes alone.
Expected expectedPortrait(const std::uint8_t* data, std::size_t size, int n)
{
    Expected e;
    const std::uint64_t entry = kIndexOffset + std::uint64_t(kIndexEntrySize) * unsigned(n);
    bool inside = false;
    const std::uint32_t primary = u32At(data, size, entry, inside);
    if (!inside) {
        return e;
    }
    e.dataLength = u32At(data, size, entry + 4, inside);
    if (!inside) {
        return e;
    }
    std::uint64_t offset = primary;
    if (e.dataLength < kPrimaryDataLength) {
        offset = u32At(data, size, entry + 8, inside);
        if (!inside) {
            return e;
        }
    }
    if (offset + kBlockSize > size) {
        return e;
    }
    e.readable = true;
    for (int y = 0; y < kPortraitHeight; ++y) {
        for (int x = 0; x < kPortraitWidth; ++x) {
            // Stored rows begin with picture columns 56..63.
            const int stored = x < 56 ? x + 8 : x - 56;
            const std::uint8_t* bgr = data + offset + std::uint64_t(192 * y + 3 * stored);
            std::uint8_t* rgb = e.pixels.data() + 3 * (kPortraitWidth * y + x);
            rgb[0] = bgr[2];
            rgb[1] = bgr[1];
            rgb[2] = bgr[0];
        }
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = scratchFolder() + "/San11Face00.fce";
    writeBytes(path, data, size);

    // The scan reads the first 8 bytes of each of the 2200 entries.
    const std::size_t scanEnd = kIndexOffset + kIndexEntrySize * (kPortraitNumbers - 1) + 8;
    PortraitIndex index;
    bool scanned = false;
    try {
        index = scanPortraitIndex(path);
        scanned = true;
    } catch (const IoError&) {
    }
    FUZZ_CHECK(scanned == (size >= scanEnd), "the scan fails exactly when the index is cut");

    std::vector<int> listed;
    if (scanned) {
        for (int n = 0; n < kPortraitNumbers; ++n) {
            bool inside = false;
            const std::uint64_t at = kIndexOffset + std::uint64_t(kIndexEntrySize) * unsigned(n);
            if (u32At(data, size, at + 4, inside) != 0) {
                listed.push_back(n);
            }
        }
    }
    FUZZ_CHECK(index.portraitCount == int(listed.size()), "one position per numbered picture");
    std::vector<int> expectedPosition(kPortraitNumbers, kNoPosition);
    for (std::size_t k = 0; k < listed.size(); ++k) {
        expectedPosition[std::size_t(listed[k])] = int(k) + 1;
        FUZZ_CHECK(index.portraitList[k] == listed[k], "the list ascends by portrait number");
    }
    for (int n = 0; n < kPortraitNumbers; ++n) {
        FUZZ_CHECK(index.positionOf(n) == expectedPosition[std::size_t(n)],
                   "a number's position is its place in the list, none without a picture");
    }
    FUZZ_CHECK(index.positionOf(-1) == kNoPosition &&
                   index.positionOf(kPortraitNumbers) == kNoPosition,
               "numbers outside 0..2199 have no position");

    // Which numbers to read: the first and last listed ones, and a few the input's own bytes
    // name, so that cut files and odd offsets get their turn.
    std::vector<int> numbers;
    if (!listed.empty()) {
        numbers.push_back(listed.front());
        numbers.push_back(listed.back());
        numbers.push_back(listed[listed.size() / 2]);
    }
    for (std::size_t k = 0; k < 4 && k < size; ++k) {
        numbers.push_back(int((data[k] | data[size - 1 - k] << 8) % kPortraitNumbers));
    }
    numbers.push_back(0);
    numbers.push_back(kPortraitNumbers - 1);

    // An index that lists every number, to reach the white picture of a dataLength of 0.
    PortraitIndex everything;
    for (int n = 0; n < kPortraitNumbers; ++n) {
        everything.portraitList[std::size_t(n)] = n;
        everything.portraitPosition[std::size_t(n)] = n + 1;
    }
    everything.portraitCount = kPortraitNumbers;

    for (int n : numbers) {
        const Expected expected = expectedPortrait(data, size, n);
        bool read = false;
        PortraitPixels pixels{};
        try {
            pixels = readPortrait(path, n);
            read = true;
        } catch (const IoError&) {
        }
        FUZZ_CHECK(read == expected.readable, "a block past the end of the archive is an error");
        FUZZ_CHECK(!read || pixels == expected.pixels, "the block decodes with the column shift");

        for (const PortraitIndex* idx : {&index, &everything}) {
            bool shownOk = false;
            ShownPortrait shown;
            try {
                shown = portraitToShow(path, *idx, n);
                shownOk = true;
            } catch (const IoError&) {
            }
            if (idx->positionOf(n) == kNoPosition) {
                FUZZ_CHECK(shownOk && shown.kind == ShowKind::Placeholder,
                           "a number without position shows the placeholder");
                continue;
            }
            // The entry's first two fields decide: no picture is white, else the block.
            const std::uint64_t at = kIndexOffset + std::uint64_t(kIndexEntrySize) * unsigned(n);
            if (at + 8 > size) {
                FUZZ_CHECK(!shownOk, "an entry past the end is an error");
                continue;
            }
            if (expected.dataLength == 0) {
                FUZZ_CHECK(shownOk && shown.kind == ShowKind::White, "dataLength 0 shows white");
                FUZZ_CHECK(std::all_of(shown.pixels.begin(), shown.pixels.end(),
                                       [](std::uint8_t b) { return b == 255; }),
                           "white is every byte 255");
                continue;
            }
            FUZZ_CHECK(shownOk == expected.readable, "a block past the end is an error");
            FUZZ_CHECK(!shownOk ||
                           (shown.kind == ShowKind::Picture && shown.pixels == expected.pixels),
                       "the shown picture is the decoded block");
        }
    }
    for (int n : {-1, kPortraitNumbers, 65535}) {
        bool thrown = false;
        try {
            (void)readPortrait(path, n);
        } catch (const std::out_of_range&) {
            thrown = true;
        }
        FUZZ_CHECK(thrown, "numbers outside 0..2199 are refused before any read");
        FUZZ_CHECK(portraitToShow(path, everything, n).kind == ShowKind::Placeholder,
                   "numbers outside 0..2199 show the placeholder");
    }
    return 0;
}
