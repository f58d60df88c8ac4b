// The main window: its menu, the program-wide state, the start-up steps and the routing of every
// event to the code that does the work. Its controls are the FormControls it derives from.
#pragma once

#include <QMainWindow>
#include <QPixmap>

#include "app/Dialogs.h"
#include "app/GameFolder.h"
#include "app/Guard.h"
#include "document/OfficerDocument.h"
#include "editor/FormControls.h"
#include "portraits/PortraitArchive.h"
#include "textconv/CodeTables.h"

class QAction;
class QMenu;

namespace veltrane {

class OfficerRoster;
class TForm2;
class TForm3;

// Where the program finds its files and the user's folders; tests pass their own.
struct Places
{
    QString programFolder; // code tables and the settings file: the executable's folder
    QString documentsFolder;
    QString homeFolder;
    QString winePrefix; // $WINEPREFIX, empty when unset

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

    // Opens the officer file named on the command line (the desktop passes the one the user
    // opened with the program); a failure shows its error box like the menu command's.
    void openFile(const QString& path);

    // Menu items, by their form names.
    QMenu* F1 = nullptr;
    QMenu* D1 = nullptr;
    QAction* A1 = nullptr;
    QAction* O1 = nullptr;
    QAction* R1 = nullptr;
    QAction* S1 = nullptr;
    QAction* N1 = nullptr;
    QAction* x1 = nullptr;
    QAction* N11I1 = nullptr;

    // Program-wide state, read by tests.
    const OfficerDocument& document() const { return document_; }
    const CodeTables& codeTables() const { return codeTables_; }
    const PortraitIndex& portraitIndex() const { return portraitIndex_; }
    int currentPortrait() const { return currentPortrait_; }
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
    void x1Click();
    void N11I1Click();
    void A1Click();
    void ListView1Click();
    void ListView1Change();
    void ListView1ColumnClick(int column);
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every handler runs inside the one guard that shows the error box.
    template <class Handler>
    void handle(Handler&& handler)
    {
        guarded(dialogs_, this, std::forward<Handler>(handler));
    }
    void FormCreate();
    void buildMenu(); // Unit1Menu.cpp, from the command table, as the shortcut handling
    void connectControls();
    // Opens the file at `path` (or the open one again) and lists its officers.
    void load(const QString& path);
    void openPicked(const QString& path);
    void reload();
    void showLoadedFile();
    // Unsaved commits: true when the user saved or discarded them, false to stop the command.
    bool settleUnsavedChanges();

    Dialogs& dialogs_;
    Places places_;
    GameFolder gameFolder_;
    OfficerRoster* roster_ = nullptr;
    bool startUpCompleted_ = true;
    bool shown_ = false;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;

    OfficerDocument document_;
    CodeTables codeTables_;
    PortraitIndex portraitIndex_;
    int currentPortrait_ = 0;
    int sortColumn_ = 0;
    bool sortAscending_ = false;
    QString openDialogFolder_;

    // Editor form state (Unit1Editor.cpp): the bindings of the form to the selected record,
    // made on first use. Shared only so this header needs no complete type.
    std::shared_ptr<class OfficerEditor> editor_;
    OfficerEditor& editor();
    // Sets currentPortrait and draws it, as showing an officer does.
    void showPortraitOf(int portraitNumber);
};

} // namespace veltrane
