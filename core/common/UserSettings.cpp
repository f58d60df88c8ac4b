/*
 * Opens the INI file of one fixed name in the user's configuration folder or a given one, and
 * reads the undo limit from it.
 */
#include "core/common/UserSettings.h"

#include "core/common/LocalPaths.h"

namespace veltrane {

namespace {
const QString kFileName = QStringLiteral("Veltrane.ini");
}

QString userSettingsPath()
{
    return userConfigFolder() + u'/' + kFileName;
}

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(userSettingsPath(), QSettings::IniFormat);
}

std::unique_ptr<QSettings> userSettingsIn(const QString& configFolder)
{
    return std::make_unique<QSettings>(configFolder + u'/' + kFileName, QSettings::IniFormat);
}

int undoStepLimit(const QSettings& settings)
{
    bool ok = false;
    const int n = settings.value(QStringLiteral("history/undoSteps"), kDefaultUndoSteps).toInt(&ok);
    // Text that is no number fails ok; "0" parses but fails n > 0. Both give the default.
    return ok && n > 0 ? n : kDefaultUndoSteps;
}

} // namespace veltrane
