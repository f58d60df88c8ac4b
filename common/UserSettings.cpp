/*
 * Keeps the settings in an INI file under Qt's AppConfigLocation; each userSettings call gives the
 * caller its own QSettings.
 */
#include "common/UserSettings.h"

#include <QStandardPaths>

namespace veltrane {

QString userSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/Veltrane.ini");
}

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(userSettingsPath(), QSettings::IniFormat);
}

} // namespace veltrane
