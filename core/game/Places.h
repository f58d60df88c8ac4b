// Where things are: the folders the program works in, and the folders offered to the user by
// name, as the folder browser's sidebar lists them (the game-folder search makes those; the
// dialogs show them).
#pragma once

#include <QString>

namespace veltrane {

// A folder the folder browser offers in its sidebar, under `name` (empty: the folder's own name).
struct SidebarPlace
{
    QString folder;
    QString name;
};

// Where the program finds its files and the user's folders; tests pass their own.
struct Places
{
    QString programFolder; // code tables and the settings file: the executable's folder
    QString documentsFolder;
    QString homeFolder;
    QString winePrefix;         // $WINEPREFIX, empty when unset
    QString backupsFolder = {}; // empty: the user's data folder (core/document/Backups.h)
    // The user's configuration folder: the program's own settings (the file opened last, the
    // recent files, the undo limit) and Qorvendal.ini when the program folder cannot be written.
    // Empty: the file opened last is not kept, and the rest is in the user's settings file.
    QString configFolder = {};

    // This program's own: beside its executable, and the user's folders of this machine.
    static Places ofThisProgram();
};

} // namespace veltrane
