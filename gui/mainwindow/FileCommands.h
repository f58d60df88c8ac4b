// The 文件 menu's work on the officer file as a whole: open (the dialog, the command line, a drop,
// 最近打开), 重新载入, 保存 with its changed-elsewhere question, the unsaved-changes question
// before a file is given up, and 从备份恢复… as one step.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

class QMenu;
class QSettings;
class QWidget;

namespace veltrane {

class CodeTables;
class Dialogs;
class HistoryCommands;
class OfficerDocument;
class ShownOfficer;
class StatusLine;
struct FileContent;
struct FileStamp;

class FileCommands
{
public:
    struct Folders
    {
        // The program's own settings (the file opened last, the recent files); empty: the file
        // opened last is not kept, and the rest is in the user's settings file.
        QString configFolder;
        QString homeFolder;
        std::function<QString()> gamePath; // the game folder now in effect
    };
    // What the window does after a file was loaded (`loaded`: the list, the roster, the first
    // officer) and after a save (`saved`: the marks of changed rows).
    struct Shown
    {
        std::function<void()> loaded;
        std::function<void()> saved;
    };

    FileCommands(OfficerDocument& document, Dialogs& dialogs, const CodeTables& tables,
                 QWidget* window, StatusLine& status, HistoryCommands& history, ShownOfficer& shown,
                 Folders folders, Shown after);

    // The settings file the window reads at start-up and writes when an open changes it.
    std::unique_ptr<QSettings> settingsFile() const;
    // What the settings file held at start-up: the recent files and the file opened last.
    void takeSettings(const QSettings& settings);
    // The recent files' submenu, rebuilt from the list; a pick calls `picked` with its path.
    void setRecentMenu(QMenu* menu, std::function<void(const QString&)> picked);
    // The game's save folder found at start-up, where the open dialog starts before any open.
    void setFoundSaveFolder(const QString& folder);

    // 打开新武将档.
    void open();
    // The officer file named on the command line or dropped: asks about unconfirmed typing and
    // unsaved records first.
    void openFile(const QString& path);
    // A pick of 最近打开; a file that has gone is taken off the list.
    void openRecent(const QString& path);
    void reload();
    void save();
    void restore();
    // Unconfirmed typing and unsaved records before the file is given up (open, exit): true to
    // go on.
    bool settleBeforeLeaving();

    // Where the open dialog starts now (the last open command's choice once there was one).
    const QString& openDialogFolder() const { return openDialogFolder_; }

private:
    void openPicked(const QString& path);
    void load(const QString& path);
    void reloadFile();
    bool settleUnsavedChanges();
    bool saveChecked();
    int askChangedElsewhere(const FileContent& theirs);
    void reloadTheirs(const FileStamp& theirs);
    QString openDialogStart() const;
    void refreshRecentMenu();
    void rememberOpenedFile(const QString& path);

    OfficerDocument& document_;
    Dialogs& dialogs_;
    const CodeTables& tables_;
    QWidget* window_;
    StatusLine& status_;
    HistoryCommands& history_;
    ShownOfficer& shown_;
    Folders folders_;
    Shown after_;
    QMenu* recentMenu_ = nullptr;
    std::function<void(const QString&)> recentPicked_;

    QString openDialogFolder_;
    // What the settings file held at start-up, kept since as this window wrote it: an open
    // compares with these and touches the file only on a change.
    QStringList recentFiles_;
    QString lastOpened_;
    QString foundSaveFolder_;
};

} // namespace veltrane
