/*
 * Fills in Places from Qt and the environment, in the order the struct declares its fields;
 * applicationDirPath needs the QCoreApplication to exist before this is called.
 */
#include "core/game/Places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/common/UserSettings.h"

namespace veltrane {

Places Places::ofThisProgram()
{
    return Places{QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                  QDir::homePath(),
                  qEnvironmentVariable("WINEPREFIX"),
                  QString(),
                  QFileInfo(userSettingsPath()).absolutePath()};
}

} // namespace veltrane
