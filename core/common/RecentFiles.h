// The officer files opened last, newest first, kept in the user's settings
// (core/common/UserSettings).
#pragma once

#include <QSettings>
#include <QStringList>

namespace veltrane {

inline constexpr int kRecentFileCount = 8;

QStringList recentFiles(const QSettings& settings);

// Puts `path` first (once, as an absolute path) and keeps the newest kRecentFileCount.
void addRecentFile(QSettings& settings, const QString& path);

void removeRecentFile(QSettings& settings, const QString& path);

} // namespace veltrane
