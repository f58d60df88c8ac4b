// The pictures compiled into the program: the application icon and the placeholder portrait.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace veltrane {

// Registers the compiled-in pictures. A static library's resources are not registered by
// themselves; the accessors below call this, and calling it again does nothing.
void initResources();

// The 32 x 32 application icon, for the windows and the About window.
QIcon appIcon();

// The 64 x 80 face shown where no portrait can be read.
QPixmap placeholderPortrait();

} // namespace veltrane
