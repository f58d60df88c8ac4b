// The desktop icons that the build draws for installation: one picture at every size the icon
// theme asks for, and an SVG that is the same drawing, not merely a file that parses.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

// The tests run in the build folder, where resources/ leaves the drawn icons.
const QString kIcons = QStringLiteral("resources/art/icons/hicolor/");
const QString kName = QStringLiteral("org.veltrane.Veltrane");

QImage iconAt(int size)
{
    return QImage(kIcons + QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(kName))
        .convertToFormat(QImage::Format_ARGB32);
}

// Mean difference per channel, 0 ... 255.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * a.width() * a.height());
}

TEST(DesktopIcons, EverySizeIsDrawnAtItsSizeWithTransparentCorners)
{
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage img = iconAt(size);
        EXPECT_EQ(img.size(), QSize(size, size));
        if (img.size() == QSize(size, size)) {
            EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "the tile's rounded corner is see-through";
            EXPECT_EQ(qAlpha(img.pixel(size / 2, size / 2)), 255);
        }
    }
}

TEST(DesktopIcons, TheSvgDrawsWhatThePicturesShow)
{
    QSvgRenderer svg(kIcons + QStringLiteral("scalable/apps/%1.svg").arg(kName));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, 32, 32));

    const QImage png = iconAt(256);
    ASSERT_EQ(png.size(), QSize(256, 256));
    QImage rendered(256, 256, QImage::Format_ARGB32);
    rendered.fill(Qt::transparent);
    {
        QPainter p(&rendered);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
    }
    // A lost gradient or shape shifts whole regions by far more than edge smoothing does.
    EXPECT_LT(meanDifference(rendered, png), 3.0);
}

} // namespace
