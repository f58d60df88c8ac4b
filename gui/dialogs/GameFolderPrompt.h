// The game folder cycle of the window: the start-up read of Qorvendal.ini, the folder browser,
// the check for the archive, the message for a wrong folder and the way out by cancelling. The
// setting itself (the file, its check, its paths) is core/game/GameFolder.h.
#pragma once

#include <QString>

#include "core/game/GameFolder.h"

class QWidget;

namespace veltrane {

class Dialogs;

class GameFolderPrompt
{
public:
    // settingsFolder and userFolder: as for GameFolder. homeFolder: where the browser looks for
    // the game and what its sidebar offers (empty: nothing is looked for).
    GameFolderPrompt(Dialogs& dialogs, QString settingsFolder, QString userFolder = {},
                     QString homeFolder = {});

    // The start-up read: the stored folder, or the folder browser when there is none or the
    // stored one lacks the archive. False when the user cancelled the browser while no valid
    // folder was in effect: the program then ends. A settings file that cannot be read shows
    // the error box and leaves gamePath as far as it got.
    bool startUp(QWidget* parent);

    // The menu command: browse again. Cancelling, also after a refused folder, keeps the folder
    // that was in effect when the command began, valid or not.
    void choose(QWidget* parent);

    const GameFolder& folder() const { return folder_; }
    const QString& gamePath() const { return folder_.gamePath(); }
    QString archivePath() const { return folder_.archivePath(); }
    QString settingsPath() const { return folder_.settingsPath(); }
    // Where the browser opens: the folder in effect when it passes the check, else the first
    // Steam game folder holding the archive, else the home folder.
    QString browserStart() const;

private:
    enum class Mode { StartUp, Menu };

    // chooseGamePath and saveGamePath until a folder passes, the user cancels, or the settings
    // file cannot be written. False only for a cancel at start-up without a valid folder.
    bool settle(QWidget* parent, Mode mode, bool browseFirst);
    // At start-up without a valid folder: true when the user confirms that the program ends.
    bool confirmQuit(QWidget* parent) const;

    Dialogs& dialogs_;
    GameFolder folder_;
    QString homeFolder_;
};

} // namespace veltrane
