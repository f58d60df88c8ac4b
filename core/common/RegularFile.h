// The one check before any file the program reads or writes is opened: only a regular file (or
// a link to one) may be opened. A named pipe would block the open for ever, and a device such
// as /dev/zero reads and writes without end or without keeping anything.
#pragma once

#include <QString>

namespace veltrane {

// Throws IoError naming `path` when something other than a regular file stands there. A path
// where nothing stands passes, so the open that follows reports the platform's own error, unless
// its text cannot name a file at all (see requireUsablePath).
void requireRegularFile(const QString& path);

} // namespace veltrane
