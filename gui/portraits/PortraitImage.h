// Portraits as the windows show them: the decoded pixels become a 64 x 80 picture in a label.
#pragma once

#include <optional>

#include <QImage>
#include <QPixmap>
#include <QString>

#include "core/game/PortraitArchive.h"

class QLabel;

namespace veltrane {

// A 64 x 80 RGB888 picture of the pixels.
QImage toImage(const PortraitPixels& pixels);

// Shows portrait number n, or the placeholder for none. Callers pass only numbers that have a
// position in the index. Throws IoError when the archive cannot be read.
void drawPortrait(QLabel* image, std::optional<int> n, const QString& archivePath,
                  const QPixmap& placeholder);

// Shows the officer's portrait: the placeholder when no archive file exists or the number has
// no position, white for an entry without data, else the picture. Throws IoError otherwise.
void showPortrait(QLabel* image, const QString& archivePath, const PortraitIndex& index,
                  int currentPortrait, const QPixmap& placeholder);

} // namespace veltrane
