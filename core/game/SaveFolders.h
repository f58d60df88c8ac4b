// Where the open dialog starts: the game's save-data folder. On Linux the game runs under
// Steam's Proton or under Wine, so its Windows documents folder lies inside a prefix.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/game/Places.h"

namespace veltrane {

// documentsFolder + "/Koei/San11/SaveData" when that folder exists; otherwise (not on Windows,
// where the game keeps its saves there alone) the first SaveData folder found inside a Proton
// prefix of the Steam libraries below homeFolder, then inside the Wine prefix (winePrefixEnv, or
// ~/.wine when it is empty); otherwise documentsFolder + "/Koei/San11/SaveData" all the same.
QString saveDataStartFolder(const QString& documentsFolder, const QString& homeFolder,
                            const QString& winePrefixEnv);

// The library folders that a Steam libraryfolders.vdf lists, in file order.
QStringList steamLibraryFolders(const QByteArray& vdf);

// Every Steam library once: the folders Steam installs itself to (below homeFolder on Linux; on
// Windows the one the registry value HKCU\Software\Valve\Steam\SteamPath names) and the
// libraries their libraryfolders.vdf lists, in that order.
QStringList steamLibraries(const QString& homeFolder);

// Where a retail copy of the game installs itself (Windows: Koei\San11 and Koei\San11PK below
// the program folders, each with a final '/'); none elsewhere.
QStringList retailGameFolders();

// saveDataStartFolder's search without its fallback: empty when no SaveData folder exists.
QString foundSaveDataFolder(const QString& documentsFolder, const QString& homeFolder,
                            const QString& winePrefixEnv);

// Where the game folder browser starts: the first steamapps/common/* folder of the Steam
// libraries that holds the portrait archive (with a final '/'), then the first retail game
// folder that holds it, otherwise homeFolder.
QString gameFolderBrowserStart(const QString& homeFolder);

// The places the game folder browser offers beside its folders: the home folder (主文件夹), then
// the steamapps/common folder of every Steam library (the library itself when it has none),
// named "Steam 游戏库", "Steam 游戏库 2" …. Steam keeps its libraries in hidden folders, which a
// browser otherwise does not show.
std::vector<SidebarPlace> gameFolderBrowserPlaces(const QString& homeFolder);

// Where the open dialog starts, the first that exists of: the folder of the file opened last,
// the save folder found, gamePath + "SaveData/", the home folder.
QString openDialogStartFolder(const QString& lastOpenedFile, const QString& foundSaveFolder,
                              const QString& gamePath, const QString& homeFolder);

// Where the export dialog starts, the first that exists of: the folder of the last export, the
// documents folder, the home folder. A folder inside a Wine or Proton prefix or a game's save
// folder is never offered: Steam deletes a prefix with the game, and the game reads its folder.
QString exportDialogStartFolder(const QString& lastExportFolder, const QString& documentsFolder,
                                const QString& homeFolder);

} // namespace veltrane
