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
    image->setPixmap(QPixmap::fromImage(toImage(readPortrait(archivePath, *n))));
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
