// The game's installation folder (gamePath) and the one-line settings file Qorvendal.ini that
// keeps it between runs. The portrait archive must lie below the folder for it to be accepted.
// The file lives beside the program; where the program's folder cannot be written (an installed
// copy), it lives in the user's configuration folder instead. Asking the user for a folder is the
// window's part (gui/dialogs/GameFolderPrompt.h); the command-line tool reads the same file.
#pragma once

#include <QString>

namespace veltrane {

inline constexpr char kSettingsFileName[] = "Qorvendal.ini";

class GameFolder
{
public:
    // settingsFolder: the program's own folder, where Qorvendal.ini lives. userFolder: the
    // user's configuration folder, which keeps it when settingsFolder cannot be written (empty:
    // nowhere else).
    explicit GameFolder(QString settingsFolder, QString userFolder = {});

    // A plain prefix of the archive path; a folder from the browser ends in '/'.
    const QString& gamePath() const { return gamePath_; }
    // Takes a folder as the browser gives it, with one final separator.
    void take(const QString& folder);
    // Puts back a folder that was in effect before, exactly as it was.
    void restore(const QString& gamePath) { gamePath_ = gamePath; }

    QString archivePath() const;
    // True when the portrait archive is a file below the folder in effect.
    bool passesCheck() const;

    // Where Qorvendal.ini is read from and written to: beside the program while that folder
    // can be written; otherwise in the user's folder, except that a file beside the program is
    // read as long as the user's folder has none.
    QString settingsPath() const;
    // True when a file stands at settingsPath(). Something else in its place (a folder, a pipe)
    // counts as no file; writing then fails with the error that names it.
    bool hasSettingsFile() const;

    // gamePath from the first line of the settings file: up to LF, CR LF, a 0x1A byte or the
    // end, nothing trimmed, decoded from GBK. Throws IoError naming the file; gamePath then
    // stays as it was.
    void readSettings();
    // Writes gamePath as the whole settings file, in GBK, and reads it back. Throws IoError
    // naming the file when it cannot be written, does not read back, or the folder's name holds
    // a character GBK cannot (the file is then left alone).
    void writeSettings() const;

private:
    bool programFolderWritable() const;
    QString writePath() const;

    QString settingsFolder_;
    QString userFolder_;
    QString gamePath_;
};

} // namespace veltrane
