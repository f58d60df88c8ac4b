// The font of every window, 12 px: on Linux "宋体" as the game's players know it, falling back to
// the CJK fonts a Linux desktop has, so Chinese never shows as boxes; on Windows the system's
// Chinese UI font, "Microsoft YaHei", then "SimSun".
#pragma once

#include <QFont>

namespace veltrane {

QFont formFont();

} // namespace veltrane
