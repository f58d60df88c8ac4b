#include "gui/mainwindow/FileCommands.h"

#include <algorithm>

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "core/common/LocalPaths.h"
#include "core/common/RecentFiles.h"
#include "core/common/UserSettings.h"
#include "core/document/Backups.h"
#include "core/document/Changes.h"
#include "core/document/OfficerDocument.h"
#include "core/game/SaveFolders.h"
#include "core/officerfile/RosterNames.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/dialogs/RestoreDialog.h"
#include "gui/mainwindow/HistoryCommands.h"
#include "gui/mainwindow/ShownOfficer.h"
#include "gui/mainwindow/StatusLine.h"

namespace veltrane {

namespace {

const QString kOpenFilter = QStringLiteral("三国志11自登陆武将文件 (MakeData.s11)");
const QString kUnsavedQuestion = QStringLiteral("新武将档已修改但尚未保存，是否保存？");
const QString kLastOpenedKey = QStringLiteral("open/lastFile");

// The three answers to a file changed elsewhere, in button order.
enum ChangedElsewhereAnswer { Overwrite, ReloadTheirs, CancelCommand };
const QStringList kChangedElsewhereButtons = {QStringLiteral("覆盖"), QStringLiteral("重新载入"),
                                              QStringLiteral("取消")};

// The officers whose records differ between memory and the file on disk, as the list names them
// in memory ("850 秦岚、851 张铁"); after ten, how many there are in all.
QString differingOfficers(const OfficerFile& ours, const QByteArray& theirs,
                          const CodeTables& tables)
{
    constexpr std::size_t kNamed = 10;
    OfficerFile disk;
    std::copy_n(theirs.constData() + kHeaderSize, kImageSize,
                reinterpret_cast<char*>(disk.bytes().data()));
    const std::vector<int> differing = changedSlots(ours, disk);
    if (differing.empty()) {
        return QStringLiteral("武将数据与内存中的相同，只有文件的其他部分不同");
    }
    const RosterLookup names(ours, tables);
    QStringList named;
    for (std::size_t i = 0; i < std::min(differing.size(), kNamed); ++i) {
        named.append(names.numbered(officerOfSlot(differing[i])));
    }
    QString text = QStringLiteral("与内存中不同的武将：") + named.join(QStringLiteral("、"));
    if (differing.size() > kNamed) {
        text += QStringLiteral(" 等 %1 名").arg(differing.size());
    }
    return text;
}

QString changedElsewhereQuestion(const QString& path, const FileContent& theirs,
                                 const OfficerFile& ours, const CodeTables& tables)
{
    return QStringLiteral("新武将档在载入或保存之后已被其他程序（例如游戏）修改：\n%1\n"
                          "磁盘上的版本修改于 %2\n%3\n\n"
                          "覆盖：写入内存中的武将（磁盘上的版本先备份）\n"
                          "重新载入：放弃内存中的修改，载入磁盘上的版本")
        .arg(QDir::toNativeSeparators(path),
             theirs.stamp.modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             differingOfficers(ours, theirs.bytes, tables));
}

} // namespace

FileCommands::FileCommands(OfficerDocument& document, Dialogs& dialogs, const CodeTables& tables,
                           QWidget* window, StatusLine& status, HistoryCommands& history,
                           ShownOfficer& shown, Folders folders, Shown after)
    : document_(document), dialogs_(dialogs), tables_(tables), window_(window), status_(status),
      history_(history), shown_(shown), folders_(std::move(folders)), after_(std::move(after))
{
}

std::unique_ptr<QSettings> FileCommands::settingsFile() const
{
    return folders_.configFolder.isEmpty() ? userSettings() : userSettingsIn(folders_.configFolder);
}

void FileCommands::takeSettings(const QSettings& settings)
{
    recentFiles_ = recentFiles(settings);
    if (!folders_.configFolder.isEmpty()) {
        lastOpened_ = settings.value(kLastOpenedKey).toString();
    }
}

void FileCommands::setFoundSaveFolder(const QString& folder)
{
    foundSaveFolder_ = folder;
    openDialogFolder_ = openDialogStart();
}

void FileCommands::open()
{
    if (!settleBeforeLeaving()) {
        return;
    }
    openDialogFolder_ = openDialogStart();
    const std::optional<QString> path = dialogs_.openFile(window_, openDialogFolder_, kOpenFilter);
    if (path) {
        openPicked(*path);
    }
}

void FileCommands::openFile(const QString& path)
{
    // At start-up nothing is open and neither question comes up.
    if (settleBeforeLeaving()) {
        openPicked(path);
    }
}

void FileCommands::openPicked(const QString& path)
{
    load(path);
    rememberOpenedFile(path);
}

void FileCommands::reload()
{
    if (!shown_.settleUnconfirmedEdits()) {
        return;
    }
    // Without unsaved records a reload loses nothing, whoever wrote the file.
    const std::optional<FileContent> theirs =
        document_.hasUnsavedChanges() ? document_.changedElsewhere() : std::nullopt;
    if (theirs) {
        switch (askChangedElsewhere(*theirs)) {
        case Overwrite:
            document_.save(theirs->stamp);
            reloadFile();
            return;
        case ReloadTheirs:
            reloadTheirs(theirs->stamp);
            return;
        default:
            return;
        }
    }
    if (settleUnsavedChanges()) {
        reloadFile();
    }
}

void FileCommands::save()
{
    if (shown_.settleUnconfirmedEdits()) {
        saveChecked();
    }
}

bool FileCommands::settleBeforeLeaving()
{
    return shown_.settleUnconfirmedEdits() && settleUnsavedChanges();
}

int FileCommands::askChangedElsewhere(const FileContent& theirs)
{
    // Return and Esc both cancel: a key pressed out of habit neither writes over the other
    // program's file nor throws away the records in memory.
    return dialogs_.ask(
        window_,
        changedElsewhereQuestion(shownPath(document_.path()), theirs, document_.image(), tables_),
        kChangedElsewhereButtons, CancelCommand, CancelCommand);
}

bool FileCommands::saveChecked()
{
    std::optional<FileContent> theirs = document_.changedElsewhere();
    bool backedUp = false;
    for (;;) {
        if (theirs) {
            switch (askChangedElsewhere(*theirs)) {
            case Overwrite:
                break;
            case ReloadTheirs:
                reloadTheirs(theirs->stamp);
                return false;
            default:
                return false;
            }
        }
        try {
            backedUp =
                document_.save(theirs ? std::optional<FileStamp>(theirs->stamp) : std::nullopt);
            break;
        } catch (const ChangedElsewhereError& e) {
            // Written again while the question was open, or just before the save's lock: the
            // user answers for what is there now.
            theirs = e.theirs();
        }
    }
    after_.saved();
    status_.showNote(QStringLiteral("已保存 %1%2")
                         .arg(QFileInfo(shownPath(document_.path())).fileName(),
                              backedUp ? QStringLiteral("（已备份）") : QString()),
                     5000);
    return true;
}

void FileCommands::reloadTheirs(const FileStamp& theirs)
{
    if (document_.hasUnsavedChanges()) {
        switch (dialogs_.askSave(window_, kUnsavedQuestion)) {
        case SaveAnswer::Save:
            // The user has just been told the file changed: this is the overwrite, backed up.
            document_.save(theirs);
            break;
        case SaveAnswer::Discard:
            break;
        case SaveAnswer::Cancel:
            return;
        }
    }
    reloadFile();
}

void FileCommands::load(const QString& path)
{
    // A failed read leaves the previous file in effect, its list included.
    document_.load(path);
    after_.loaded();
}

void FileCommands::reloadFile()
{
    document_.reload();
    after_.loaded();
}

bool FileCommands::settleUnsavedChanges()
{
    if (!document_.hasUnsavedChanges()) {
        return true;
    }
    switch (dialogs_.askSave(window_, kUnsavedQuestion)) {
    case SaveAnswer::Save:
        return saveChecked(); // a failed save throws, which cancels the command
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

QString FileCommands::openDialogStart() const
{
    return openDialogStartFolder(lastOpened_, foundSaveFolder_, folders_.gamePath(),
                                 folders_.homeFolder);
}

void FileCommands::rememberOpenedFile(const QString& path)
{
    const QString opened = QFileInfo(document_.path()).absoluteFilePath();
    const bool recentChanges =
        !isStandInPath(path) && recentFiles_.value(0) != QFileInfo(path).absoluteFilePath();
    // A stand-in names the file only while this program runs.
    const bool lastChanges =
        !folders_.configFolder.isEmpty() && !isStandInPath(path) && lastOpened_ != opened;
    if (!recentChanges && !lastChanges) {
        return; // opening the same file again: the settings file is neither read nor written
    }
    // The open dialog's convenience only: a settings file that cannot be written is no reason
    // to trouble the user. QSettings writes it once, when `settings` goes.
    const std::unique_ptr<QSettings> settings = settingsFile();
    if (lastChanges) {
        settings->setValue(kLastOpenedKey, opened);
        lastOpened_ = opened;
    }
    if (recentChanges) {
        // Added to what the file holds now, which another window may have added to.
        addRecentFile(*settings, path);
        recentFiles_ = recentFiles(*settings);
        refreshRecentMenu();
    }
}

// ---------------------------------------------------------------------------------------------
// 文件 → 最近打开: the officer files opened last, newest first, as the user's settings held them
// at start-up and this window's opens changed them.

void FileCommands::setRecentMenu(QMenu* menu, std::function<void(const QString&)> picked)
{
    recentMenu_ = menu;
    recentPicked_ = std::move(picked);
    refreshRecentMenu();
}

void FileCommands::refreshRecentMenu()
{
    // Deleted later: the item that opened a file may be emitting its signal right now.
    for (QAction* old : recentMenu_->actions()) {
        recentMenu_->removeAction(old);
        old->deleteLater();
    }
    const QStringList& files = recentFiles_;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString shown = QDir::toNativeSeparators(files[i]);
        shown.replace(u'&', QStringLiteral("&&"));
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        QObject::connect(action, &QAction::triggered, window_,
                         [this, path = files[i]] { recentPicked_(path); });
    }
    recentMenu_->setEnabled(!files.isEmpty());
}

void FileCommands::openRecent(const QString& path)
{
    if (!settleBeforeLeaving()) {
        return;
    }
    if (!QFileInfo(path).isFile()) {
        const std::unique_ptr<QSettings> settings = settingsFile();
        removeRecentFile(*settings, path);
        recentFiles_ = recentFiles(*settings);
        refreshRecentMenu();
        dialogs_.message(window_, QStringLiteral("文件已不存在，已从“最近打开”中移除：\n%1")
                                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    openPicked(path);
}

// ---------------------------------------------------------------------------------------------
// 从备份恢复…: the chosen backup's records replace those in memory as unsaved changes. Only a
// later save writes the file, and it backs the file up first like any save.

void FileCommands::restore()
{
    // The restore shows the selected officer again, which would drop typing never confirmed.
    if (!document_.isOpen() || !shown_.settleUnconfirmedEdits()) {
        return;
    }
    const QString folder = document_.backupFolder();
    RestoreDialog dialog(folder, listBackupsOf(folder, document_.path()), document_.image(),
                         tables_, window_);
    if (dialogs_.exec(dialog) != QDialog::Accepted) {
        return;
    }
    const std::optional<Backup> backup = dialog.chosen();
    const std::optional<OfficerFile> records = dialog.chosenRecords();
    if (!backup || !records) {
        return; // a damaged backup can never be chosen
    }
    // One undoable step; a backup equal to the records in memory changes nothing.
    history_.push(document_.stepTo(
        QStringLiteral("从备份恢复 %1").arg(QFileInfo(backup->path).fileName()), *records));
}

} // namespace veltrane
