// The archive reader: the index scan, the choice of offset field, the column rotation of stored
// rows, and untrusted offsets that point past the end of the file.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "core/game/PortraitArchive.h"
#include "support/PortraitFixtures.h"
#include "support/TempDir.h"
#include "tools/sample/SampleArchive.h"

namespace veltrane {
namespace {

using sample::ArchiveBuilder;
using sample::BlockForm;
using sample::IndexEntry;
using sample::StoredBlock;

// Builds small archives in memory, writes them to a scratch folder and checks what
// scanPortraitIndex, readPortrait and portraitToShow make of them. The scan goes by the data
// length of each entry and gives positions that count from 1. readPortrait goes back to the file,
// picks one of two offsets by that length and decodes the block found there, while portraitToShow
// asks the index first and the file second. The decoding tests need no file and work on a block in
// memory. Entries must be set in the builder before bytes() is taken.
constexpr int kIndexEnd = static_cast<int>(kIndexOffset + kIndexEntrySize * kPortraitNumbers);

// The channels are int so that expected values such as v + 2 fit the braces without a narrowing
// cast.
struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Decoded pixels run row by row from the top, three bytes each in the order red, green, blue.
// Pixel (2, 1) starts at 3 * (1 * 64 + 2) = 198. The caller keeps x and y inside the picture.
Rgb pixelAt(const PortraitPixels& p, int x, int y)
{
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * kPortraitWidth + x);
    return {p[i], p[i + 1], p[i + 2]};
}

class ArchiveTest : public ::testing::Test
{
protected:
    // The file name is fixed, so a second call in one test aims at the same path.
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath("San11Face00.fce");
        test::writeFile(path, bytes);
        return path;
    }
    // gtest makes a new fixture object for each test, so no archive is left over from another one.
    QTemporaryDir dir;
};

TEST(PortraitDecode, PixelsComeFromRotatedStoredColumns)
{
    // Each row stores picture columns 56..63 first, then 0..55; pixels are blue, green, red.
    struct Case
    {
        int blueOffset; // in the block
        int x, y;       // picture pixel, worked out from the stored layout
    };
    // Stored column c of row y begins at 192 * y + 3 * c and belongs to picture column (c + 56) %
    // 64. Offset 222 is thus row 1, stored column 10, picture column 66 % 64 = 2.
    const Case cases[] = {
        {0, 56, 0},               // stored column 0 of row 0
        {21, 63, 0},              // stored column 7: the picture's last column
        {24, 0, 0},               // stored column 8: the picture's first column
        {189, 55, 0},             // stored column 63
        {192 + 30, 2, 1},         // row 1, stored column 10
        {192 * 79, 56, 79},       // the bottom row
        {192 * 79 + 189, 55, 79}, // the block's last three bytes
    };
    StoredBlock block{};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The marked bytes run from 10 to 72, so none is 0 and all fit a byte; v, v + 1 and v + 2
        // make a swapped colour order visible.
        const int v = 10 * static_cast<int>(i + 1);
        block[static_cast<std::size_t>(cases[i].blueOffset)] = static_cast<std::uint8_t>(v);
        block[static_cast<std::size_t>(cases[i].blueOffset) + 1] = static_cast<std::uint8_t>(v + 1);
        block[static_cast<std::size_t>(cases[i].blueOffset) + 2] = static_cast<std::uint8_t>(v + 2);
    }
    const PortraitPixels pixels = decodePortrait(block);

    // Counts the pixels that are not black. The rest of the block is zero, so a marked pixel
    // decoded into two places would give more than seven.
    int lit = 0;
    for (int y = 0; y < kPortraitHeight; ++y) {
        for (int x = 0; x < kPortraitWidth; ++x) {
            lit += pixelAt(pixels, x, y) == Rgb{0, 0, 0} ? 0 : 1;
        }
    }
    EXPECT_EQ(lit, static_cast<int>(std::size(cases))) << "only the marked pixels are set";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int v = 10 * static_cast<int>(i + 1);
        EXPECT_EQ(pixelAt(pixels, cases[i].x, cases[i].y), (Rgb{v + 2, v + 1, v}))
            << "block offset " << cases[i].blueOffset;
    }
}

TEST(PortraitDecode, RightmostEightColumnsComeFromFirst24BytesOfEachRow)
{
    // Row numbers stop at 79 and so never equal the 200 that fills the rest. A right-hand pixel
    // from a wrong row shows up, and so does a pixel from the wrong side of the split.
    StoredBlock block{};
    for (int y = 0; y < kPortraitHeight; ++y) {
        for (int i = 0; i < 192; ++i) {
            block[static_cast<std::size_t>(192 * y + i)] =
                static_cast<std::uint8_t>(i < 24 ? y : 200);
        }
    }
    const PortraitPixels pixels = decodePortrait(block);
    for (int y = 0; y < kPortraitHeight; ++y) {
        for (int x = 0; x < kPortraitWidth; ++x) {
            const int v = x >= 56 ? y : 200;
            ASSERT_EQ(pixelAt(pixels, x, y), (Rgb{v, v, v})) << "x " << x << " y " << y;
        }
    }
}

TEST_F(ArchiveTest, ScanListsNumbersWithDataInAscendingOrder)
{
    ArchiveBuilder archive;
    // Offsets are not looked at by the scan, not even implausible ones.
    archive.setEntry(0, {100, 0, 200, 300});
    archive.setEntry(5, {0xFFFFFFFF, 1, 0xFFFFFFFF, 0});
    archive.setEntry(17, {0, 15383, 0, 0});
    archive.setEntry(1000, {0, 15384, 0, 0});
    // Length 0 leaves 1001 out although both of its last fields are filled.
    archive.setEntry(1001, {0, 0, 77, 0xFFFFFFFF});
    // As a signed number this length would be -1; it must still count as data.
    archive.setEntry(2199, {0, 0xFFFFFFFF, 0, 0});

    const PortraitIndex index = scanPortraitIndex(write(archive.bytes()));

    EXPECT_EQ(index.portraitCount, 4);
    const int expected[] = {5, 17, 1000, 2199};
    for (int k = 1; k <= 4; ++k) {
        // Positions count from 1 and the list from 0, so position k sits at k - 1. Both directions
        // have to agree: 1000 is third in the list and its position is 3.
        EXPECT_EQ(index.portraitList[static_cast<std::size_t>(k - 1)], expected[k - 1]);
        EXPECT_EQ(index.positionOf(expected[k - 1]), k);
    }
    // -1, 2200 and 65535 lie outside the index and must get the same answer as a number without
    // data.
    for (int n : {0, 1, 6, 1001, 2198, 2200, -1, 65535}) {
        EXPECT_EQ(index.positionOf(n), kNoPosition) << n;
    }
}

TEST_F(ArchiveTest, ScanOfArchiveEndingInsideItsIndexFails)
{
    // The scan needs the first 8 bytes of the last entry, no more.
    const int needed = kIndexEnd - 8;
    // No entry is set, so even the complete index lists no picture. The checks after the catch
    // therefore hold both for a scan that succeeds and for one that throws and leaves the default
    // index in place.
    const QByteArray whole = ArchiveBuilder().bytes();
    struct Case
    {
        const char* name;
        int size;
        bool ok;
    };
    const Case cases[] = {
        {"empty", 0, false},
        {"no index", static_cast<int>(kIndexOffset), false},
        {"half the index", static_cast<int>(kIndexOffset) + 17600, false},
        {"one byte short of the last entry's length", needed - 1, false},
        {"the last entry's first two fields", needed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(whole.left(c.size));
        PortraitIndex index;
        try {
            index = scanPortraitIndex(path);
            EXPECT_TRUE(c.ok);
        } catch (const IoError& e) {
            EXPECT_FALSE(c.ok);
            EXPECT_EQ(e.text(), "文件不完整，读取超出了文件末尾");
            EXPECT_EQ(e.path(), path);
        }
        EXPECT_EQ(index.portraitCount, 0);
        EXPECT_EQ(index.positionOf(0), kNoPosition);
    }
}

TEST_F(ArchiveTest, MissingArchiveFailsWithThePlatformText)
{
    const QString path = dir.filePath("nothing.fce");
    try {
        scanPortraitIndex(path);
        ADD_FAILURE() << "scan of a missing file succeeded";
    } catch (const IoError& e) {
        // The wording comes from the platform and varies, so the test asks only that there is
        // some.
        EXPECT_FALSE(e.text().isEmpty());
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_THROW(readPortrait(path, 0), IoError);
}

TEST_F(ArchiveTest, DataLengthChoosesTheOffsetField)
{
    ArchiveBuilder archive;
    // A uniform block looks the same after the column rotation, so a single decoded byte tells
    // which offset was followed.
    const std::uint32_t primary = archive.appendBlock(test::uniformBlock(0x11), 5);
    const std::uint32_t secondary = archive.appendBlock(test::uniformBlock(0x22), 5);
    struct Case
    {
        std::uint32_t dataLength;
        int expected;
    };
    // Unsigned comparison; 0 is not special when a picture is read directly.
    const Case cases[] = {{15384, 0x11}, {0xFFFFFFFF, 0x11}, {15385, 0x11},
                          {15383, 0x22}, {1, 0x22},          {0, 0x22}};
    // Each entry carries two good offsets, so the length alone decides: 15384 leads to the primary
    // one, 15383 to the secondary.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        archive.setEntry(i, {primary, cases[i].dataLength, secondary, 0});
    }
    const QString path = write(archive.bytes());
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const PortraitPixels pixels = readPortrait(path, i);
        EXPECT_EQ(pixels[0], cases[i].expected) << "dataLength " << cases[i].dataLength;
        EXPECT_EQ(pixels[pixels.size() - 1], cases[i].expected);
    }
}

TEST_F(ArchiveTest, BlockPastTheEndIsAnError)
{
    ArchiveBuilder archive;
    const std::uint32_t last = archive.appendBlock(test::uniformBlock(0x33), 0);
    const std::uint32_t size = last + kBlockSize;
    struct Case
    {
        const char* name;
        IndexEntry entry;
        bool ok;
    };
    // A block is 80 rows of 192 bytes, 15360 in all, and must lie wholly inside the file. For the
    // offset 0xFFFFFFFF a 32-bit sum would wrap to 15359 and seem to fit, so the bound must hold
    // without wrapping. The last case has length 0 and reads at its secondary offset 3, which is
    // allowed because only the end of the file sets a limit.
    const Case cases[] = {
        {"block ends at the end of the file", {last, 15384, 0, 0}, true},
        {"block one byte short", {last + 1, 15384, 0, 0}, false},
        {"block starts at the end", {size, 15384, 0, 0}, false},
        {"offset near 4 GB", {0xFFFFFFFF, 15384, 0, 0}, false},
        {"secondary offset past the end", {last, 100, 0xFFFFFF00, 0}, false},
        {"block inside the bytes before the index", {0, 0, 3, 0}, true},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        archive.setEntry(i, cases[i].entry);
    }
    const QString path = write(archive.bytes());
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        try {
            readPortrait(path, i);
            EXPECT_TRUE(cases[i].ok);
        } catch (const IoError& e) {
            EXPECT_FALSE(cases[i].ok);
            EXPECT_EQ(e.text(), "文件不完整，读取超出了文件末尾");
            EXPECT_EQ(e.path(), path);
        }
    }
}

TEST_F(ArchiveTest, SecondaryOffsetIsReadOnlyWhenTheBlockLiesThere)
{
    // The file ends right after the first two fields of the last entry.
    ArchiveBuilder archive;
    archive.setEntry(2199, {0, 15384, 0, 0}); // block at 0, among the bytes before the index
    // Cuts bytes 8 to 15 off entry 2199, where its secondary offset would be. Length 15384 leads
    // to the primary offset, so the read does not need them.
    const QString path = write(archive.bytes().left(kIndexEnd - 8));
    EXPECT_EQ(scanPortraitIndex(path).portraitCount, 1);
    EXPECT_NO_THROW(readPortrait(path, 2199));

    // One less in the length sends the read to the secondary offset field, whose bytes are cut
    // off.
    archive.setEntry(2199, {0, 15383, 0, 0});
    const QString shortPath = write(archive.bytes().left(kIndexEnd - 8));
    EXPECT_THROW(readPortrait(shortPath, 2199), IoError);
}

TEST_F(ArchiveTest, PortraitToShow)
{
    ArchiveBuilder archive;
    const std::uint32_t block = archive.appendBlock(test::uniformBlock(0x44), 0);
    archive.setPicture(0, block, BlockForm::Primary);
    archive.setPicture(2199, block, BlockForm::Secondary, 1);
    archive.setPicture(50, block, BlockForm::Secondary);
    const QString path = write(archive.bytes());
    const PortraitIndex index = scanPortraitIndex(path);
    // The index of another archive, where 60 has a picture that this one lacks.
    PortraitIndex stale = index;
    // The real positions are 1 for 0, 2 for 50 and 3 for 2199; only the position table is changed
    // here, not the count or the list.
    stale.portraitPosition[60] = 2;

    struct Case
    {
        const char* name;
        int n;
        const PortraitIndex* index;
        ShowKind kind;
    };
    // Without a position in the index the answer is Placeholder. With one, the entry in the file
    // decides: length 0 gives White, although readPortrait would follow the secondary offset of
    // such an entry.
    const Case cases[] = {
        {"first number", 0, &index, ShowKind::Picture},
        {"last number", 2199, &index, ShowKind::Picture},
        {"no picture", 1, &index, ShowKind::Placeholder},
        {"past the index", 2200, &index, ShowKind::Placeholder},
        {"largest record value", 65535, &index, ShowKind::Placeholder},
        {"negative", -1, &index, ShowKind::Placeholder},
        {"dataLength 0 in this archive", 60, &stale, ShowKind::White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownPortrait shown = portraitToShow(path, *c.index, c.n);
        EXPECT_EQ(shown.kind, c.kind);
        if (c.kind == ShowKind::Picture) {
            EXPECT_EQ(shown.pixels, decodePortrait(test::uniformBlock(0x44)));
        }
        if (c.kind == ShowKind::White) {
            EXPECT_EQ(shown.pixels, decodePortrait(test::uniformBlock(255)));
        }
    }
}

TEST_F(ArchiveTest, PortraitToShowWithoutAnArchiveFileShowsThePlaceholder)
{
    PortraitIndex index;
    index.portraitCount = 1;
    // Number 3 needs a position here, or the index alone would lead to the placeholder and the
    // file would play no part.
    index.portraitPosition[3] = 1;
    // The second path is an existing folder, which cannot be read as an archive.
    for (const QString& path : {dir.filePath("missing.fce"), dir.path()}) {
        EXPECT_EQ(portraitToShow(path, index, 3).kind, ShowKind::Placeholder) << path.toStdString();
    }
}

TEST_F(ArchiveTest, PortraitToShowReportsABrokenBlock)
{
    ArchiveBuilder archive;
    archive.setEntry(9, {0, 15384, 0, 0});
    const QString path = write(archive.bytes());
    const PortraitIndex index = scanPortraitIndex(path);
    // The scan ignores offsets, so a bad one comes to light only when the block is read. It must
    // then reach the caller as an IoError and not pass for a missing picture.
    archive.setEntry(9, {0x7FFFFFFF, 15384, 0, 0});
    write(archive.bytes());
    EXPECT_THROW(portraitToShow(path, index, 9), IoError);
}

TEST(PortraitArchivePath, IsAPlainPrefix)
{
    // No separator is added, so the folder must be passed with its final slash; an empty folder
    // gives a relative path.
    EXPECT_EQ(archivePath("/games/San11/"), "/games/San11/Media/face/San11Face00.fce");
    EXPECT_EQ(archivePath("/games/San11"), "/games/San11Media/face/San11Face00.fce");
    EXPECT_EQ(archivePath(""), "Media/face/San11Face00.fce");
}

} // namespace
} // namespace veltrane
