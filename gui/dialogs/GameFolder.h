// The game's installation folder (gamePath) and the one-line settings file Qorvendal.ini that
// keeps it between runs. The portrait archive must lie below the folder for it to be accepted.
// The file lives beside the program; where the program's folder cannot be written (an installed
// copy), it lives in the user's configuration folder instead.
#pragma once

#include <QString>

class QWidget;

namespace veltrane {

class Dialogs;

inline constexpr char kSettingsFileName[] = "Qorvendal.ini";

class GameFolder
{
public:
    // settingsFolder: the program's own folder, where Qorvendal.ini lives. userFolder: the
    // user's configuration folder, which keeps it when settingsFolder cannot be written (empty:
    // nowhere else). homeFolder: where the browser looks for the game and what its sidebar
    // offers (empty: nothing is looked for).
    GameFolder(Dialogs& dialogs, QString settingsFolder, QString userFolder = {},
               QString homeFolder = {});

    // The start-up read: the stored folder, or the folder browser when there is none or the
    // stored one lacks the archive. False when the user cancelled the browser while no valid
    // folder was in effect: the program then ends. A settings file that cannot be read shows
    // the error box and leaves gamePath as far as it got.
    bool startUp(QWidget* parent);

    // The menu command: browse again. Cancelling, also after a refused folder, keeps the folder
    // that was in effect when the command began, valid or not.
    void choose(QWidget* parent);

    // A plain prefix of the archive path; a folder from the browser ends in '/'.
    const QString& gamePath() const { return gamePath_; }
    QString archivePath() const;
    // Where Qorvendal.ini is read from and written to: beside the program while that folder
    // can be written; otherwise in the user's folder, except that a file beside the program is
    // read as long as the user's folder has none.
    QString settingsPath() const;
    // Where the browser opens: the folder in effect when it passes the check, else the first
    // Steam game folder holding the archive, else the home folder.
    QString browserStart() const;

private:
    enum class Mode { StartUp, Menu };

    // chooseGamePath and saveGamePath until a folder passes, the user cancels, or the settings
    // file cannot be written. False only for a cancel at start-up without a valid folder.
    bool settle(QWidget* parent, Mode mode, bool browseFirst);
    bool passesCheck() const;
    // At start-up without a valid folder: true when the user confirms that the program ends.
    bool confirmQuit(QWidget* parent) const;
    bool programFolderWritable() const;
    QString writePath() const;
    void readSettings();
    void writeSettings() const;

    Dialogs& dialogs_;
    QString settingsFolder_;
    QString userFolder_;
    QString homeFolder_;
    QString gamePath_;
};

} // namespace veltrane
