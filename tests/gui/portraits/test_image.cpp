// The widget side: pixels become a 64 x 80 picture, and the labels get placeholder, white or the
// decoded portrait.
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "gui/portraits/PortraitImage.h"
#include "support/PortraitFixtures.h"
#include "tools/sample/SampleArchive.h"

namespace veltrane {
namespace {

using sample::ArchiveBuilder;
using sample::BlockForm;

QImage shownImage(const QLabel& label)
{
    // Images only compare equal in the same format, and a pixmap may come back in another one, so
    // both sides are brought to RGB888.
    return label.pixmap().toImage().convertToFormat(QImage::Format_RGB888);
}

QPixmap placeholderPixmap()
{
    QPixmap p(kPortraitWidth, kPortraitHeight);
    p.fill(QColor(255, 0, 255));
    return p;
}

TEST(PortraitImage, ToImageKeepsPixelOrderAndColour)
{
    PortraitPixels pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The cast wraps at 256. As 7 is odd, the values repeat only after 256 bytes, so swapped
        // channels or shifted pixels show up.
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    }
    const QImage image = toImage(pixels);
    ASSERT_EQ(image.size(), QSize(64, 80));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    // Both ends of the first row, a point inside and the last pixel. For (63, 79) the index is 3 *
    // (79 * 64 + 63) = 15357, so its three bytes are the last of the 15360.
    for (const QPoint pt : {QPoint(0, 0), QPoint(63, 0), QPoint(5, 41), QPoint(63, 79)}) {
        const std::size_t i = 3 * (static_cast<std::size_t>(pt.y()) * 64 + pt.x());
        EXPECT_EQ(image.pixelColor(pt), QColor(pixels[i], pixels[i + 1], pixels[i + 2]))
            << pt.x() << "," << pt.y();
    }
}

// Builds a small game folder whose archive holds a good picture under two numbers and a bad entry
// under a third, so the tests can reach each outcome of showing a portrait.
class PortraitLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ArchiveBuilder archive;
        picture = sample::drawSampleFace(2199).convertToFormat(QImage::Format_RGB888);
        const std::uint32_t block = archive.appendBlock(picture, 9);
        // Both numbers point to the same block, once in each form, so the two ways of reading must
        // give the same picture.
        archive.setPicture(2199, block, BlockForm::Primary);
        archive.setPicture(4, block, BlockForm::Secondary);
        // An offset far past the end of this small file, so reading number 8 has to fail.
        archive.setEntry(8, {0xFFFFFF00, 15384, 0, 0});
        gamePath = test::writeGameFolder(dir.path(), "game", archive.bytes());
        index = scanPortraitIndex(archivePath(gamePath));
        // A number that the index lists but whose entry has no data.
        index.portraitPosition[6] = 3;
    }

    QTemporaryDir dir;
    QString gamePath;
    QImage picture;
    PortraitIndex index;
    QLabel label;
    QPixmap placeholder = placeholderPixmap();
};

TEST_F(PortraitLabelTest, ShowPortraitChoosesWhatToShow)
{
    QImage white(64, 80, QImage::Format_RGB888);
    white.fill(Qt::white);
    struct Case
    {
        int n;
        QImage expected;
    };
    // 2200 and 5 are not in the index and get the placeholder; 6 is listed but empty and gets
    // white.
    const Case cases[] = {
        {2199, picture},
        {4, picture},
        {2200, placeholder.toImage().convertToFormat(QImage::Format_RGB888)},
        {5, placeholder.toImage().convertToFormat(QImage::Format_RGB888)},
        {6, white},
    };
    for (const Case& c : cases) {
        // Without this, a call that did nothing would pass on the picture left by the previous
        // case.
        label.clear();
        showPortrait(&label, archivePath(gamePath), index, c.n, placeholder);
        EXPECT_EQ(shownImage(label), c.expected) << "portrait " << c.n;
    }
}

TEST_F(PortraitLabelTest, ShowPortraitWithoutArchiveShowsThePlaceholderQuietly)
{
    // The index still lists 2199, so the lookup succeeds and only the file is absent. An exception
    // would fail the test.
    showPortrait(&label, archivePath(gamePath + "elsewhere/"), index, 2199, placeholder);
    EXPECT_EQ(shownImage(label), placeholder.toImage().convertToFormat(QImage::Format_RGB888));
}

TEST_F(PortraitLabelTest, DrawPortrait)
{
    drawPortrait(&label, 2199, archivePath(gamePath), placeholder);
    EXPECT_EQ(shownImage(label), picture);
    // No number at all gives the placeholder, without an error.
    drawPortrait(&label, std::nullopt, archivePath(gamePath), placeholder);
    EXPECT_EQ(shownImage(label), placeholder.toImage().convertToFormat(QImage::Format_RGB888));
    EXPECT_THROW(drawPortrait(&label, 8, archivePath(gamePath), placeholder), IoError);
    EXPECT_THROW(showPortrait(
                     &label, archivePath(gamePath),
                     [this] {
                         // Lists number 8 in a copy, so that `showPortrait` gets past the index
                         // and meets the bad entry, while the fixture's own index stays unchanged.
                         PortraitIndex i = index;
                         i.portraitPosition[8] = 4;
                         return i;
                     }(),
                     8, placeholder),
                 IoError);
}

} // namespace
} // namespace veltrane
