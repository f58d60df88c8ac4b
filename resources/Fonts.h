// The font of every window: "宋体" 12 px as the game's players know it, falling back to the CJK
// fonts a Linux desktop has, so Chinese never shows as boxes.
#pragma once

#include <QFont>

namespace veltrane {

QFont formFont();

} // namespace veltrane
