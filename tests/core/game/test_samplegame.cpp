// The sample game folder the build writes: an archive the reader pages through as the chooser
// will, and an officer file whose names come back through the code tables.
#include <map>
#include <set>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/game/PortraitArchive.h"
#include "core/officerfile/OfficerRecord.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "support/TempDir.h"
#include "tools/sample/SampleArchive.h"
#include "tools/sample/SampleOfficers.h"

namespace veltrane {
namespace {

using sample::IndexEntry;

// Checks the generated sample data through the readers for archives and officer records. One
// archive is built and written for the whole suite, and its tests only read it, from the builder's
// entries or from the file, so their order does not matter. The other tests do without this
// fixture: one builds the archive twice, the other builds an officer file and follows names from
// the record to the field bytes, from the game's code to GBK, and on to a QString.
class SampleArchiveTest : public ::testing::Test
{
protected:
    // gtest calls this once before the first test of the suite, not before each test, so the
    // pictures are built only once for them.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        builder = new sample::ArchiveBuilder(sample::buildSampleArchive());
        path = dir->filePath("San11Face00.fce");
        builder->writeTo(path);
    }
    // Deleting the QTemporaryDir also removes the archive, so path leads nowhere afterwards.
    static void TearDownTestSuite()
    {
        delete builder;
        delete dir;
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline sample::ArchiveBuilder* builder = nullptr;
    static inline QString path;
};

TEST_F(SampleArchiveTest, FillsTheCustomOfficersPageAndLeavesGaps)
{
    const PortraitIndex index = scanPortraitIndex(path);
    // With 30 pictures to a page, page 27 ends at 27 * 30 = 810; the last picture, 2199, is at
    // position 811.
    EXPECT_EQ(index.portraitCount, 811);
    EXPECT_GE(index.portraitCount, 810) << "page 27 shows positions 781..810";
    for (int n : sample::kSampleMissing) {
        EXPECT_EQ(index.positionOf(n), kNoPosition) << n;
    }
    // Number 0 has position 1, so without a gap 8 would stand at 9. One missing number below it
    // brings that down to 8.
    EXPECT_EQ(index.positionOf(8), 8) << "numbers after a gap move up one position";
    EXPECT_EQ(index.positionOf(2199), 811);
    EXPECT_EQ(index.positionOf(2198), kNoPosition);
}

TEST_F(SampleArchiveTest, UsesBothOffsetFormsAndUnrelatedBytes)
{
    // These entries cover the limit itself, the largest length below it and the smallest length
    // that still means data.
    EXPECT_EQ(builder->entry(0).dataLength, kPrimaryDataLength);
    EXPECT_EQ(builder->entry(1).dataLength, kPrimaryDataLength - 1);
    EXPECT_EQ(builder->entry(3).dataLength, 1u);
    int primary = 0;
    int secondary = 0;
    int gapsAfterBlocks = 0;
    std::uint32_t previousEnd = 0;
    for (int n = 0; n < kPortraitNumbers; ++n) {
        const IndexEntry& e = builder->entry(n);
        if (e.dataLength == 0) {
            continue;
        }
        // The same choice as the reader makes: a length at or above the limit selects the primary
        // offset.
        const std::uint32_t offset =
            e.dataLength >= kPrimaryDataLength ? e.primaryOffset : e.secondaryOffset;
        (e.dataLength >= kPrimaryDataLength ? primary : secondary) += 1;
        // Counts blocks that begin beyond the end of the block before them, in order of number.
        // previousEnd is still 0 at the first block, which has none before it. With 811 pictures
        // the count can reach 810 at most.
        gapsAfterBlocks += previousEnd != 0 && offset > previousEnd ? 1 : 0;
        previousEnd = offset + kBlockSize;
    }
    EXPECT_GT(primary, 300);
    EXPECT_GT(secondary, 300);
    EXPECT_GT(gapsAfterBlocks, 700);

    const QByteArray bytes = test::readFile(path);
    const QByteArray head = bytes.left(static_cast<int>(kIndexOffset));
    EXPECT_GT(head.count('\0'), 0);
    // Evenly spread bytes would be 0 about once in 256, well below the limit of one in 50.
    EXPECT_LT(head.count('\0'), head.size() / 50) << "bytes before the index are no zero padding";
}

TEST_F(SampleArchiveTest, EveryPictureIsItsOwnFaceAndReadsBackAsDrawn)
{
    const PortraitIndex index = scanPortraitIndex(path);
    std::set<QByteArray> seen;
    for (int k = 1; k <= index.portraitCount; ++k) {
        const int n = index.portraitList[static_cast<std::size_t>(k - 1)];
        const PortraitPixels pixels = readPortrait(path, n);
        // A set keeps equal hashes once, so two identical faces would leave it smaller than
        // portraitCount.
        seen.insert(QCryptographicHash::hash(
            QByteArrayView(pixels.data(), static_cast<qsizetype>(pixels.size())),
            QCryptographicHash::Sha1));
        // Positions 1, 98, 195 and so on up to 777 are compared with the drawing byte for byte, as
        // are the lowest numbers and the last; the others are only read and hashed.
        if (k % 97 == 1 || n <= 3 || n == 2199) {
            // QImage pads rows to a multiple of 4 bytes. A row of 64 pixels takes 192 bytes in
            // RGB888, so there is no padding and the whole buffer can be compared at once.
            const QImage drawn = sample::drawSampleFace(n).convertToFormat(QImage::Format_RGB888);
            const QByteArray expected(reinterpret_cast<const char*>(drawn.constBits()),
                                      drawn.sizeInBytes());
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(pixels.data()), pixels.size()),
                      expected)
                << "portrait " << n;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(index.portraitCount));
}

TEST(SampleGame, RegeneratesTheSameBytes)
{
    EXPECT_EQ(sample::buildSampleArchive().bytes(), sample::buildSampleArchive().bytes());
}

TEST(SampleGame, OfficerFileNamesADozenOfficersThroughTheCodeTables)
{
    CodeTables tables;
    // The code tables are read from the test program's own folder and must be there when it runs.
    tables.loadCodeTables(QCoreApplication::applicationDirPath());
    const QByteArray file = sample::buildSampleOfficerFile(tables).bytes();
    ASSERT_EQ(file.size(), static_cast<qsizetype>(kMinimumFileSize));
    EXPECT_EQ(sample::buildSampleOfficerFile(tables).bytes(), file);

    // The record points into file, which must outlive it. The slot's offset counts from the start
    // of the image, so the header size is added.
    auto record = [&](int slot) {
        return ConstOfficerRecord(reinterpret_cast<const std::uint8_t*>(file.constData()) +
                                      kHeaderSize + recordOffsetInImage(slot),
                                  kRecordSize);
    };
    auto raw = [&](int slot, const Field& f) {
        const auto bytes = bytesOf(record(slot), f);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    };
    auto text = [&](int slot, const Field& f) {
        QByteArray bytes = raw(slot, f);
        // Text that fills its field has no zero byte; indexOf then gives -1 and the whole field is
        // taken.
        if (const qsizetype end = bytes.indexOf('\0'); end >= 0) {
            bytes.truncate(end);
        }
        return fromGbk(tables.jisToGbk(bytes));
    };

    const std::map<int, QString> named{
        {1, "秦岚子衡"},    {2, "苏婉清音"},  {3, "司马澈文渊"}, {4, "诸葛青明远"},
        {5, "韩烈仲刚"},    {6, "沈霜月华"},  {8, "顾长风子逸"}, {9, "白羽飞卿"},
        {10, "欧阳雪静宜"}, {11, "张铁大勇"}, {12, "秦朗子明"},  {150, "孟云子安"},
    };
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const auto it = named.find(slot);
        if (it == named.end()) {
            // Slots absent from the map, such as 7, must have no name, which shows as a first byte
            // of 0.
            EXPECT_EQ(record(slot)[familyName.offset], 0) << "slot " << slot;
            continue;
        }
        EXPECT_NE(raw(slot, familyName), toGbk(text(slot, familyName)).bytes)
            << "stored in the game's code, not in GBK";
        EXPECT_EQ(text(slot, familyName) + text(slot, givenName) + text(slot, styleName),
                  it->second);
    }
    EXPECT_TRUE(text(1, biography).contains("\r\n"));

    // Relations point both ways.
    EXPECT_EQ(readU16(record(1), spouse), 851);
    // The fields hold officer numbers, not slots: slot 1 is officer 850 and slot 2 is 851, so
    // these two name each other.
    EXPECT_EQ(readU16(record(2), spouse), 850);
    EXPECT_EQ(readU16(record(12), father), 850);
    EXPECT_EQ(readU16(record(12), mother), 851);
    for (int slot : {5, 11, 150}) {
        const std::set<int> sworn{readU16(record(slot), swornSibling1),
                                  readU16(record(slot), swornSibling2)};
        // Each of the three must name the other two: slot 5 is officer 854, which leaves 860 and
        // 999. Comparing sets makes the order of the two fields irrelevant.
        std::set<int> others{854, 860, 999};
        others.erase(officerOfSlot(slot));
        EXPECT_EQ(sworn, others) << "slot " << slot;
    }
}

} // namespace
} // namespace veltrane
