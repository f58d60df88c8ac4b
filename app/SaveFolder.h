// Where the open dialog starts: the game's save-data folder. On Linux the game runs under
// Steam's Proton or under Wine, so its Windows documents folder lies inside a prefix.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace veltrane {

// documentsFolder + "/Koei/San11/SaveData" when that folder exists; otherwise the first
// SaveData folder found inside a Proton prefix of the Steam libraries below homeFolder, then
// inside the Wine prefix (winePrefixEnv, or ~/.wine when it is empty); otherwise
// documentsFolder + "/Koei/San11/SaveData" all the same.
QString saveDataStartFolder(const QString& documentsFolder, const QString& homeFolder,
                            const QString& winePrefixEnv);

// The library folders that a Steam libraryfolders.vdf lists, in file order.
QStringList steamLibraryFolders(const QByteArray& vdf);

} // namespace veltrane
