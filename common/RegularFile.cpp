#include "common/RegularFile.h"

#include <QFileInfo>

#include "common/IoError.h"
#include "common/Messages.h"

namespace veltrane {

void requireRegularFile(const QString& path)
{
    const QFileInfo info(path);
    // exists() and isFile() follow links, so a link to a regular file passes and a dangling
    // link is left to the open.
    if (info.exists() && !info.isFile()) {
        throw IoError(messages::notRegularFile(), path);
    }
}

} // namespace veltrane
