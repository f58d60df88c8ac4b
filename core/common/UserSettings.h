// The program's own settings, kept per user where the desktop keeps application settings. The
// game folder keeps its one line in Qorvendal.ini beside the program; everything else goes here.
#pragma once

#include <memory>

#include <QSettings>

namespace veltrane {

// The path of Veltrane.ini: userConfigFolder() (core/common/LocalPaths) + "/Veltrane.ini". Tests
// switch QStandardPaths to its test mode, so this never points into the real home folder under a
// test.
QString userSettingsPath();

// The settings file at userSettingsPath(), in INI format, written when the object goes.
std::unique_ptr<QSettings> userSettings();

// The same file in another configuration folder (the one the main window was given).
std::unique_ptr<QSettings> userSettingsIn(const QString& configFolder);

// How many steps the undo history keeps before it drops the oldest ("history/undoSteps").
inline constexpr int kDefaultUndoSteps = 1000;
int undoStepLimit(const QSettings& settings);

} // namespace veltrane
