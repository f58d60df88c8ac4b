#include "core/common/RegularFile.h"

#include <QFileInfo>

#include "core/common/IoError.h"
#include "core/common/LocalPaths.h"
#include "core/common/Messages.h"

namespace veltrane {

void requireRegularFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        requireUsablePath(path);
        return;
    }
    // exists() and isFile() follow links, so a link to a regular file passes and a dangling
    // link is left to the open.
    if (!info.isFile()) {
        throw IoError(messages::notRegularFile(), path);
    }
}

} // namespace veltrane
