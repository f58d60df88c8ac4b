// The compiled-in pictures must be registered and decodable in a program that only links the
// static library, and the form font must resolve to an installed font that has Chinese glyphs.
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include "resources/Fonts.h"
#include "resources/Resources.h"
#include "support/Fonts.h"

namespace veltrane {
namespace {

// A flat or empty picture would mean the drawing went wrong, not merely that a file loaded.
int distinctColours(const QImage& img)
{
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            colours.insert(img.pixel(x, y));
        }
    }
    return int(colours.size());
}

TEST(Resources, AppIconIs32By32AndDrawn)
{
    const QIcon icon = appIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    const QImage img = icon.pixmap(32, 32).toImage();
    ASSERT_EQ(img.size(), QSize(32, 32));
    EXPECT_GT(distinctColours(img), 10);
}

TEST(Resources, PlaceholderPortraitIsA64By80Picture)
{
    const QPixmap portrait = placeholderPortrait();
    ASSERT_FALSE(portrait.isNull()) << "JPEG not registered or not decodable";
    EXPECT_EQ(portrait.size(), QSize(64, 80));
    EXPECT_GT(distinctColours(portrait.toImage()), 50);
}

TEST(Resources, FormFontIs12PixelsAndResolvesToAChineseFont)
{
    const QFont font = formFont();
    EXPECT_EQ(font.pixelSize(), 12);
    VELTRANE_SKIP_WITHOUT_FONTS();
    const QString resolved = QFontInfo(font).family();
    EXPECT_TRUE(font.families().contains(resolved))
        << "resolved to " << resolved.toStdString() << "; is a CJK font package installed?";
    const QFontMetrics metrics(font);
    for (char32_t c : {U'男', U'确', U'关', U'（'}) {
        EXPECT_TRUE(metrics.inFontUcs4(c)) << "no glyph for U+" << std::hex << unsigned(c);
    }
}

} // namespace
} // namespace veltrane
