// Turning decoded portraits into label pixmaps.
#include "gui/portraits/PortraitImage.h"

#include <cstring>

#include <QLabel>

namespace veltrane {

QImage toImage(const PortraitPixels& pixels)
{
    QImage image(kPortraitWidth, kPortraitHeight, QImage::Format_RGB888);
    // QImage may pad its lines, so copy row by row.
    for (int y = 0; y < kPortraitHeight; ++y) {
        std::memcpy(image.scanLine(y), pixels.data() + kBlockRowSize * static_cast<unsigned>(y),
                    kBlockRowSize);
    }
    return image;
}

void drawPortrait(QLabel* image, std::optional<int> n, const QString& archivePath,
                  const QPixmap& placeholder)
{
    if (!n) {
        image->setPixmap(placeholder);
        return;
    }
    // The pixels are wrapped rather than copied into an image first: the pixmap converts them
    // into its own format in one pass either way.
    const PortraitPixels pixels = readPortrait(archivePath, *n);
    static_assert(kBlockRowSize % 4 == 0, "QImage wants its lines 32-bit aligned");
    const QImage wrapped(pixels.data(), kPortraitWidth, kPortraitHeight, int(kBlockRowSize),
                         QImage::Format_RGB888);
    image->setPixmap(QPixmap::fromImage(wrapped));
}

void showPortrait(QLabel* image, const QString& archivePath, const PortraitIndex& index,
                  int currentPortrait, const QPixmap& placeholder)
{
    const ShownPortrait shown = portraitToShow(archivePath, index, currentPortrait);
    if (shown.kind == ShowKind::Placeholder) {
        image->setPixmap(placeholder);
        return;
    }
    image->setPixmap(QPixmap::fromImage(toImage(shown.pixels)));
}

} // namespace veltrane
