// The main window: its menu, the program-wide state, the start-up steps and the routing of every
// event to the class that does the work (FileCommands, HistoryCommands, ExchangeCommands,
// ShownOfficer, Finder). Its controls are the FormControls it derives from.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include <QIcon>
#include <QMainWindow>
#include <QPixmap>

#include "core/document/OfficerDocument.h"
#include "core/game/Places.h"
#include "core/game/PortraitArchive.h"
#include "core/textconv/CodeTables.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/dialogs/GameFolderPrompt.h"
#include "gui/dialogs/Guard.h"
#include "gui/form/FormControls.h"
#include "gui/mainwindow/StatusLine.h"

class QAction;
class QLineEdit;
class QMenu;
class QTimer;
class QUndoStack;

namespace veltrane {

class ExchangeCommands;
class FileCommands;
class Finder;
class FormNotes;
class HistoryCommands;
class OfficerRoster;
class ShownOfficer;
class RelationsWindow;
class TForm2;
class TForm3;

class TForm1 : public QMainWindow, public FormControls
{
    Q_OBJECT

public:
    TForm1(Dialogs& dialogs, const Places& places, QWidget* parent = nullptr);
    ~TForm1() override;

    // What the window's first frame does not show is made right after it: the lists of the
    // choice boxes but ComboBox1's, the roster boxes' model, the search field's clear button and
    // the watch on the form's edits;
    // then the start-up's steps: the save folder found, the portrait index and the code tables.
    // The first turn of the event loop after the first paint calls this; so do every handler and
    // the first input event reaching the application before then, so no command and no key ever
    // meets a window without them. Tests that inspect the window right after making it call it
    // themselves. Calling it again does nothing.
    void finishStartup();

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

    // Every change of many records in memory: an import, a paste, a restore, a batch change. One
    // undo step named `stepName` ("导入 a.json") from the slots where `newImage` differs from the
    // records now, which the document applies; the window, the list and the form follow its
    // recordsChanged. False, with nothing pushed, when `newImage` equals the records.
    bool applyRecords(const QString& stepName, const OfficerFile& newImage);

    QUndoStack& undoStack() const;
    StatusLine& statusLine() { return *statusLine_; }
    // Whether the form holds edits "确认" has not stored (ShownOfficer::hasUnconfirmedEdits).
    bool formHasUnconfirmedEdits();
    QMenu* RecentMenu = nullptr; // 文件 → 最近打开, newest first

    // The search field in the menu bar's corner (Finder) and its Ctrl+F.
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
    int currentPortrait() const;
    // Where the open dialog starts now (the last open command's choice once there was one).
    const QString& openDialogFolder() const;
    const GameFolder& gameFolder() const { return gameFolder_.folder(); }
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
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every handler runs inside the one guard that shows the error box. Any handler may have
    // opened, changed or saved the file, so the caption and the commands' states are brought up
    // to date after each.
    template <class Handler>
    void handle(Handler&& handler)
    {
        finishStartup();
        runGuarded(std::forward<Handler>(handler));
    }
    // The same for the start-up's own steps, which finishStartup itself runs.
    template <class Handler>
    void runGuarded(Handler&& handler)
    {
        guarded(dialogs_, this, std::forward<Handler>(handler));
        updateTitle();
        updateActions();
    }
    // "Veltrane1.10", or "Veltrane1.10 - <file name>" with "*" after it while unsaved.
    void updateTitle();
    // Every command's enabled state from the command table's "enabled when" column
    // (Unit1Menu.cpp).
    void updateActions();
    void FormCreate();
    // finishStartup's last part; each step reports its own failure.
    void runStartUpSteps();
    void buildMenu(); // Unit1Menu.cpp, from the command table, as the shortcut handling
    void connectControls();
    // On a screen smaller than the window, puts the client area into a scroll area that fits.
    void fitToScreen(QWidget* client);
    // After a load or reload: the list, the roster, the first officer the filter keeps shown.
    void showLoadedFile();
    // After a step: the rows and roster entries of the `changed` slots, the form when it shows one
    // of them, the marks and the status bar.
    void showChangedRecords(const QList<int>& changed);
    // The rows' marks and the status bar's count, from a comparison with the saved records.
    void showChangeState();
    // The status bar's count of what the check finds in the records (Unit1Check.cpp), once per
    // turn of the event loop however many steps it takes.
    void scheduleProblemCount();
    void showProblemCount();
    QTimer* problemCount_ = nullptr;
    // What the status bar's note says about the focused box while the user types
    // (gui/form/FormNotes.h).
    void watchFocus();
    void focusMoved(QWidget* now);
    QString numberedName(int slot) const;

    // The list's context menu and its own Ctrl+C / Ctrl+V, and drops on the window.
    void setUpOfficerExchange();
    // Officers moved to another slot or swapped, their references following (Unit1Moves.cpp);
    // several rows selected at once, the status bar counting them.
    void setUpMoves();
    // Asks for the other slot, shows the preview and applies it as one step.
    void moveOrSwapSelected(bool swap);

    Dialogs& dialogs_;
    Places places_;
    GameFolderPrompt gameFolder_;
    OfficerRoster* roster_ = nullptr;
    bool startUpCompleted_ = true;
    bool shown_ = false;
    bool painted_ = false;
    bool startupFinished_ = false;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    std::function<TForm2*()> makeAbout_;
    std::function<TForm3*()> makeChooser_;
    // Form2 and Form3, made first when makeWindowsOnDemand() was called.
    TForm2* aboutWindow();
    TForm3* chooserWindow();
    // The placeholder read once while there is no chooser to hold it.
    mutable QPixmap placeholder_;
    // The program's icon and the placeholder, read on a thread of their own while the form is
    // built: the first picture read loads Qt's image plugins, which costs more than anything
    // else the window does before it shows. Taken before the first dialog can come up.
    std::future<std::pair<QImage, QImage>> pictures_; // the icon, the placeholder
    void takePictures();
    // Unit1Relations.cpp: the relations window, made on first use; drawn anew while it is open
    // whenever the records change, and told which officer the form shows.
    RelationsWindow* relations_ = nullptr;
    void refreshRelations();

    OfficerDocument document_;
    CodeTables codeTables_;
    PortraitIndex portraitIndex_;
    int sortColumn_ = 0;
    bool sortAscending_ = false;

    std::unique_ptr<StatusLine> statusLine_;
    FormNotes* notes_ = nullptr;
    bool statusFromFocus_ = false; // the status bar's note is the focused box's

    // The classes the handlers route into, each handed only what it needs.
    std::unique_ptr<HistoryCommands> history_;
    std::unique_ptr<ShownOfficer> officer_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<ExchangeCommands> exchange_;
    std::unique_ptr<Finder> finder_;
};

} // namespace veltrane
