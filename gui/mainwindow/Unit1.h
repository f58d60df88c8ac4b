// The main window: its menu, the program-wide state, the start-up steps and the routing of every
// event to the code that does the work. Its controls are the FormControls it derives from.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QPixmap>
#include <QSettings>

#include "core/document/History.h"
#include "core/document/OfficerDocument.h"
#include "core/exchange/OfficerExchange.h"
#include "core/game/PortraitArchive.h"
#include "core/textconv/CodeTables.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/dialogs/GameFolder.h"
#include "gui/dialogs/Guard.h"
#include "gui/form/FormControls.h"
#include "gui/mainwindow/StatusLine.h"

class QAction;
class QLineEdit;
class QMenu;
class QTimer;
class QUndoStack;

namespace veltrane {

class FormNotes;
class OfficerRoster;
class RelationsWindow;
class TForm2;
class TForm3;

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

    static Places ofThisProgram();
};

class TForm1 : public QMainWindow, public FormControls
{
    Q_OBJECT

public:
    TForm1(Dialogs& dialogs, const Places& places, QWidget* parent = nullptr);
    ~TForm1() override;

    // False when the user left the start-up folder choice without a game folder: the program
    // then ends without showing the window.
    bool startUpCompleted() const { return startUpCompleted_; }

    // The About window and the portrait chooser, created after the main window.
    void attachWindows(TForm2* about, TForm3* chooser);
    // Or made by these when first opened: neither is part of the first frame.
    void makeWindowsOnDemand(std::function<TForm2*()> about, std::function<TForm3*()> chooser);

    // Opens the officer file named on the command line (the desktop passes the one the user
    // opened with the program) or dropped on the window; a failure shows its error box like the
    // menu command's. Asks about unconfirmed typing and unsaved records first, as 打开 does.
    void openFile(const QString& path);
    // Reads the officer document at `path` (JSON or CSV), shows what it would change and
    // applies it as one undoable step when the user confirms: 导入武将… and a dropped file.
    void importFile(const QString& path);

    // Menu items, by their form names.
    QMenu* F1 = nullptr;
    QMenu* D1 = nullptr;
    QAction* A1 = nullptr;
    QAction* O1 = nullptr;
    QAction* R1 = nullptr;
    QAction* S1 = nullptr;
    QAction* RestoreAction = nullptr; // 从备份恢复…
    QAction* N1 = nullptr;
    QAction* x1 = nullptr;
    QAction* N11I1 = nullptr;
    QAction* ChangesAction = nullptr;    // 文件 → 查看改动…
    QMenu* EditMenu = nullptr;           // 编辑
    QAction* HistorySeparator = nullptr; // its separator
    QAction* UndoAction = nullptr;       // 撤销
    QAction* RedoAction = nullptr;       // 重做
    QAction* HistoryAction = nullptr;    // 历史记录…
    QAction* ExportAction = nullptr;     // 文件 → 导出武将…
    QAction* ImportAction = nullptr;     // 文件 → 导入武将…
    QAction* CopySeparator = nullptr;    // 编辑: the separator before copy and paste
    QAction* CopyAction = nullptr; // 复制武将: also in the list's context menu, Ctrl+C in the list
    QAction* PasteAction = nullptr; // 粘贴武将: also in the list's context menu, Ctrl+V in the list
    QMenu* ViewMenu = nullptr;      // 查看
    QAction* RelationsAction = nullptr; // 查看 → 关系图…
    QAction* CheckAction = nullptr; // 文件 → 检查武将档…, and the status bar's problem count
    QAction* SelectAllAction = nullptr; // 编辑 → 选择所有显示的武将
    QAction* BatchAction = nullptr; // 编辑 → 批量修改…, also in the list's context menu
    QAction* MoveAction = nullptr;  // 编辑 → 移动到…, also in the list's context menu
    QAction* SwapAction = nullptr;  // 编辑 → 交换…, also in the list's context menu

    // THE entry point for every change of the records in memory: a commit, the revert of an
    // officer, a restore from a backup, an import, a paste. Builds one undo step named
    // `stepName` ("确认 850 秦岚") from the slots where `newImage` differs from the records now,
    // puts it on the undo stack and applies it: the records, the roster entries and list rows
    // of those officers, the marks of changed rows, the status bar, and the form when it shows
    // one of them. False, with nothing pushed, when `newImage` equals the records.
    bool applyRecords(const QString& stepName, const OfficerFile& newImage);

    QUndoStack& undoStack() const { return *undoStack_; }
    StatusLine& statusLine() { return *statusLine_; }
    // Whether the form holds edits "确认" has not stored: what a commit would store now differs
    // from what it would have stored when the officer was shown (true when a commit would be
    // refused). Compared afresh each time, not kept as a flag.
    bool formHasUnconfirmedEdits();
    QMenu* RecentMenu = nullptr; // 文件 → 最近打开, newest first

    // The search field in the menu bar's corner (Unit1Finder.cpp) and its Ctrl+F.
    QLineEdit* FilterEdit = nullptr;
    QAction* FindAction = nullptr;

    // Program-wide state, read by tests.
    const OfficerDocument& document() const { return document_; }
    // Test seam: what a save reads back from the file passes through `filter` first.
    void setReadBackFilter(OfficerDocument::ReadBackFilter filter)
    {
        document_.setReadBackFilter(std::move(filter));
    }
    const CodeTables& codeTables() const { return codeTables_; }
    const PortraitIndex& portraitIndex() const { return portraitIndex_; }
    int currentPortrait() const { return currentPortrait_; }
    // Where the open dialog starts now (the last open command's choice once there was one).
    const QString& openDialogFolder() const { return openDialogFolder_; }
    const GameFolder& gameFolder() const { return gameFolder_; }
    OfficerRoster& roster() const { return *roster_; }
    // The portrait archive below the game folder now in effect.
    QString archivePath() const { return gameFolder_.archivePath(); }
    // The picture shown where no portrait can be read; the chooser holds it once it exists.
    QPixmap placeholder() const;

    // Event handlers.
    void FormShow();
    void O1Click();
    void R1Click();
    void S1Click();
    void RestoreActionClick();
    void x1Click();
    void N11I1Click();
    void A1Click();
    void ListView1Click();
    void ListView1Change();
    void ListView1ColumnClick(int column);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void ChangesActionClick();
    void UndoActionClick();
    void RedoActionClick();
    void HistoryActionClick();
    void FilterEditChange();
    void RecentFileClick(const QString& path);
    void ExportActionClick();
    void ImportActionClick();
    void CopyActionClick();
    void PasteActionClick();
    void RelationsActionClick();
    // The relations window once 关系图… has opened it, else null.
    RelationsWindow* relationsWindow() const { return relations_; }
    void CheckActionClick();
    void SelectAllActionClick();
    void BatchActionClick();
    void MoveActionClick();
    void SwapActionClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every handler runs inside the one guard that shows the error box. Any handler may have
    // opened, changed or saved the file, so the caption is brought up to date after each.
    template <class Handler>
    void handle(Handler&& handler)
    {
        guarded(dialogs_, this, std::forward<Handler>(handler));
        updateTitle();
    }
    // "Veltrane1.10", or "Veltrane1.10 - <file name>" with "*" after it while unsaved.
    void updateTitle();
    // The open dialog's start folder from the file opened last and the folders found now.
    QString openDialogStart() const;
    // The settings file the window reads at start-up and writes when an open changes it.
    std::unique_ptr<QSettings> settingsFile() const;
    void FormCreate();
    void buildMenu(); // Unit1Menu.cpp, from the command table, as the shortcut handling
    void connectControls();
    // On a screen smaller than the window, puts the client area into a scroll area that fits.
    void fitToScreen(QWidget* client);
    // Opens the file at `path` (or the open one again) and lists its officers.
    void load(const QString& path);
    void openPicked(const QString& path);
    void reload();
    void showLoadedFile();
    // Unsaved commits: true when the user saved or discarded them, false to stop the command.
    bool settleUnsavedChanges();
    // The save of the menu and of the unsaved-changes question: when the file was changed
    // elsewhere since it was loaded or saved, asks first, and again when it changes once more
    // before the write. True when the records were written.
    bool saveChecked();
    // The changed-elsewhere question about `theirs`: the index of the answer.
    int askChangedElsewhere(const FileContent& theirs);
    // Gives up the records in memory (after the unsaved-changes question) for the file on disk,
    // which holds `theirs`; saving them first overwrites exactly that.
    void reloadTheirs(const FileStamp& theirs);

    // History and the view of changes (Unit1History.cpp).
    friend class RecordsCommand;
    // Writes a step's bytes after (forward) or before it and shows what changed.
    void stepRecords(const RecordsStep& step, bool forward);
    // The rows' marks and the status bar's count, from a comparison with the saved records.
    void showChangeState();
    // The status bar's count of what the check finds in the records (Unit1Check.cpp), once per
    // turn of the event loop however many steps it takes.
    void scheduleProblemCount();
    void showProblemCount();
    QTimer* problemCount_ = nullptr;
    // The form's unconfirmed typing before save, exit, open and reload: true to go on.
    bool settleUnconfirmedEdits();
    // "确认" of the selected officer as one undo step. Throws StoreError with nothing changed.
    void commitForm();
    // Puts officer `number` back as last loaded or saved, as one undo step.
    void revertOfficer(int number);
    // What a commit of the form into the record of `slot` would store; nullopt when refused.
    std::optional<std::array<std::uint8_t, kRecordSize>> wouldStore(int slot);
    // After the selected officer was shown: what an untouched form's commit stores, the baseline
    // of formHasUnconfirmedEdits().
    void rememberShownOfficer();
    // Shows the selected officer; when that drops unconfirmed edits of the officer shown before,
    // the status bar says so.
    void showSelectedOfficer(bool noteDroppedEdits);
    // A new row selected while the form holds unconfirmed typing asks the question of
    // settleUnconfirmedEdits about the officer shown; false (the shown row selected again, the
    // typing kept) for 取消, and for a click on the shown officer's own row.
    bool settleRowChange();
    bool keepingShownRow_ = false; // after 取消, until the list is done selecting
    // Enter in an edit box or choice box of the form, and Ctrl+Enter in the memo, press 确认.
    void confirmOnEnter();
    void scheduleFormCheck();
    void watchFormEdits();
    QString numberedName(int slot) const;
    // Unit1Finder.cpp: the search field, the notes while typing and the status they write to.
    void buildFinder();
    void applyFilter();
    void focusMoved(QWidget* now);
    // Unit1Recent.cpp: the recent files' submenu, rebuilt from the user's settings.
    void refreshRecentMenu();
    // Records `path` as the file opened last and first of the recent files; the settings file
    // is written once, and only when that changes what it holds.
    void rememberOpenedFile(const QString& path);
    // The portrait box's tooltip: the other officers of the file that use its portrait.
    void nameSharedPortrait();

    // Officers in and out as documents (Unit1Exchange.cpp).
    // The list's context menu and its own Ctrl+C / Ctrl+V, and drops on the window.
    void setUpOfficerExchange();
    // The import of a document the user has chosen, after the question about unconfirmed typing.
    void importPicked(const QString& path);
    // A drag of one officer file or document on any widget of the window; true when taken.
    bool fileDropEvent(QObject* watched, QEvent* event);
    // Shows the preview of `bytes` read from `source` and applies it on confirmation.
    void previewImport(const QByteArray& bytes, const QString& source,
                       std::optional<OfficerFormat> format, const QString& stepName);
    // A paste of several officers into the selected slots, in the list's order.
    void pasteIntoSlots(const QByteArray& bytes, const std::vector<int>& targets);
    QString exchangeFolder_; // where the import dialog starts: the last import or export

    // Officers moved to another slot or swapped, their references following (Unit1Moves.cpp);
    // several rows selected at once, the status bar counting them.
    void setUpMoves();
    // Asks for the other slot, shows the preview and applies it as one step.
    void moveOrSwapSelected(bool swap);
    // Where the export dialog starts: the last export's folder, kept in the user's settings.
    QString exportStartFolder() const;

    Dialogs& dialogs_;
    Places places_;
    GameFolder gameFolder_;
    OfficerRoster* roster_ = nullptr;
    bool startUpCompleted_ = true;
    bool shown_ = false;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    std::function<TForm2*()> makeAbout_;
    std::function<TForm3*()> makeChooser_;
    // Form2 and Form3, made first when makeWindowsOnDemand() was called.
    TForm2* aboutWindow();
    TForm3* chooserWindow();
    // The placeholder read once while there is no chooser to hold it.
    mutable QPixmap placeholder_;
    // Unit1Relations.cpp: the relations window, made on first use; drawn anew while it is open
    // whenever the records change, and told which officer the form shows.
    RelationsWindow* relations_ = nullptr;
    void refreshRelations();

    OfficerDocument document_;
    CodeTables codeTables_;
    PortraitIndex portraitIndex_;
    int currentPortrait_ = 0;
    int sortColumn_ = 0;
    bool sortAscending_ = false;
    QString openDialogFolder_;
    // What the settings file held at start-up, kept since as this window wrote it: an open
    // compares with these and touches the file only on a change.
    QStringList recentFiles_;
    QString lastOpened_;
    QString foundSaveFolder_; // the game's save folder found at start-up, or empty

    QUndoStack* undoStack_ = nullptr;
    int droppedSteps_ = 0; // the oldest steps the limit took off the stack since the load
    std::unique_ptr<StatusLine> statusLine_;
    QTimer* formCheck_ = nullptr;
    std::optional<int> shownSlot_;
    std::optional<std::array<std::uint8_t, kRecordSize>> shownCommit_;

    // Editor form state (Unit1Editor.cpp): the bindings of the form to the selected record,
    // made on first use. Shared only so this header needs no complete type.
    std::shared_ptr<class OfficerEditor> editor_;
    OfficerEditor& editor();
    FormNotes* notes_ = nullptr;
    bool statusFromFocus_ = false; // the status bar's note is the focused box's

    // Sets currentPortrait and draws it, as showing an officer does.
    void showPortraitOf(int portraitNumber);
    // Draws currentPortrait; the placeholder when it cannot be read, which then throws IoError.
    void drawCurrentPortrait();
};

} // namespace veltrane
