// The game's installation folder (gamePath) and the one-line settings file Qorvendal.ini that
// keeps it between runs. The portrait archive must lie below the folder for it to be accepted.
#pragma once

#include <QString>

class QWidget;

namespace veltrane {

class Dialogs;

inline constexpr char kSettingsFileName[] = "Qorvendal.ini";

class GameFolder
{
public:
    // settingsFolder: where Qorvendal.ini lives, the program's own folder.
    GameFolder(Dialogs& dialogs, QString settingsFolder);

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
    QString settingsPath() const;

private:
    enum class Mode { StartUp, Menu };

    // chooseGamePath and saveGamePath until a folder passes, the user cancels, or the settings
    // file cannot be written. False only for a cancel at start-up without a valid folder.
    bool settle(QWidget* parent, Mode mode, bool browseFirst);
    bool passesCheck() const;
    void readSettings();
    void writeSettings() const;

    Dialogs& dialogs_;
    QString settingsFolder_;
    QString gamePath_;
};

} // namespace veltrane
