// The pictures compiled into the program: the application icon and the placeholder portrait.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace veltrane {

// Registers the compiled-in pictures. A static library's resources are not registered by
// themselves; the accessors below call this, and calling it again does nothing.
void initResources();

// The 32 x 32 application icon, for the windows and the About window.
QIcon appIcon();

// The 64 x 80 face shown where no portrait can be read.
QPixmap placeholderPortrait();

// The same two pictures decoded, for a thread other than the windows' own: an image may be read
// on any thread, a pixmap or an icon only made on the windows' thread.
QImage appIconImage();
QImage placeholderPortraitImage();

} // namespace veltrane
