/*
 * Keeps a short list of file paths under one settings key. Adding and removing both start from the
 * list recentFiles has tidied, edit it in memory and write it back whole.
 */
#include "core/common/RecentFiles.h"

#include <QFileInfo>

#include "core/common/LocalPaths.h"

namespace veltrane {

namespace {

const QString kKey = QStringLiteral("RecentFiles");

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QStringList recentFiles(const QSettings& settings)
{
    QStringList files = settings.value(kKey).toStringList();
    // Empty entries go before the cut, so they use up none of the eight places.
    files.removeAll(QString());
    return files.mid(0, kRecentFileCount);
}

void addRecentFile(QSettings& settings, const QString& path)
{
    if (isStandInPath(path)) {
        return; // it names the file only while this program runs
    }
    QStringList files = recentFiles(settings);
    files.removeAll(absolute(path));
    files.prepend(absolute(path));
    settings.setValue(kKey, files.mid(0, kRecentFileCount));
}

void removeRecentFile(QSettings& settings, const QString& path)
{
    QStringList files = recentFiles(settings);
    // A stored entry may differ from its absolute form, so the text as given is matched too.
    files.removeAll(path);
    files.removeAll(absolute(path));
    settings.setValue(kKey, files);
}

} // namespace veltrane
