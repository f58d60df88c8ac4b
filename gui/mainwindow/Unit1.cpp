#include "gui/mainwindow/Unit1.h"

#include <algorithm>
#include <future>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include "core/common/LocalPaths.h"
#include "core/common/UserSettings.h"
#include "core/game/SaveFolders.h"
#include "core/officerfile/OfficerNames.h"
#include "gui/about/Unit2.h"
#include "gui/dialogs/Guard.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/form/FormNotes.h"
#include "gui/form/OfficerEditor.h"
#include "gui/list/OfficerList.h"
#include "gui/list/OfficerListOrder.h"
#include "gui/mainwindow/ExchangeCommands.h"
#include "gui/mainwindow/FileCommands.h"
#include "gui/mainwindow/Finder.h"
#include "gui/mainwindow/HistoryCommands.h"
#include "gui/mainwindow/ShownOfficer.h"
#include "gui/mainwindow/Unit1Layout.h"
#include "gui/portraits/Unit3.h"
#include "gui/relations/RelationsWindow.h"
#include "resources/Fonts.h"
#include "resources/Resources.h"
#include "resources/Version.h"

namespace veltrane {

namespace {

constexpr int kClientWidth = 836;
constexpr int kClientHeight = 602;
constexpr int kDesignedLeft = 97;
constexpr int kDesignedTop = 17;

} // namespace

TForm1::TForm1(Dialogs& dialogs, const Places& places, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), places_(places),
      gameFolder_(dialogs, places.programFolder, places.configFolder, places.homeFolder),
      roster_(new OfficerRoster(this))
{
    // Decoded beside the form's building; made into an icon and a pixmap on this thread.
    pictures_ = std::async(std::launch::async,
                           [] { return std::pair(appIconImage(), placeholderPortraitImage()); });
    setObjectName(QStringLiteral("Form1"));
    updateTitle();
    setFont(formFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    if (!places_.backupsFolder.isEmpty()) {
        document_.setBackupsRoot(places_.backupsFolder);
    }
    buildMainForm(client, *this);
    // The rest once the first frame is drawn (finishStartup).
    fillShownChoiceBoxes(*this);
    statusLine_ = std::make_unique<StatusLine>(statusBar());
    statusLine_->onProblemCountClicked([this] { CheckActionClick(); });
    history_ = std::make_unique<HistoryCommands>(document_, dialogs_, codeTables_, this);
    officer_ = std::make_unique<ShownOfficer>(
        *this, document_, codeTables_, *roster_, dialogs_, this, *statusLine_, *history_,
        ShownOfficer::Portraits{[this] { return archivePath(); }, portraitIndex_,
                                [this] { return placeholder(); }},
        [this](const std::function<void()>& h) { handle(h); });
    officer_->onShown([this](std::optional<int> number) {
        if (relations_) {
            relations_->setShownOfficer(number);
        }
    });
    files_ = std::make_unique<FileCommands>(
        document_, dialogs_, codeTables_, this, *statusLine_, *history_, *officer_,
        FileCommands::Folders{places_.configFolder, places_.homeFolder,
                              [this] { return gameFolder_.gamePath(); }},
        FileCommands::Shown{[this] { showLoadedFile(); }, [this] { showChangeState(); }});
    exchange_ = std::make_unique<ExchangeCommands>(
        document_, dialogs_, codeTables_, *roster_, this, ListView1, *statusLine_, *history_,
        *officer_,
        ExchangeCommands::Folders{places_.configFolder, places_.documentsFolder,
                                  places_.homeFolder},
        ExchangeCommands::Drops{[this](const QString& path) { openFile(path); },
                                [this](const QString& path) { importFile(path); }});
    {
        // The one read of the settings file until an open changes it.
        const std::unique_ptr<QSettings> settings = files_->settingsFile();
        history_->setUndoLimit(undoStepLimit(*settings));
        files_->takeSettings(*settings);
    }
    buildMenu();
    finder_ = std::make_unique<Finder>(this, ListView1, document_, *statusLine_,
                                       [this] { FilterEditChange(); });
    FilterEdit = finder_->edit();
    FindAction = finder_->findAction();
    watchFocus();
    files_->setRecentMenu(RecentMenu, [this](const QString& path) { RecentFileClick(path); });
    setUpOfficerExchange();
    setUpMoves();
    connectControls();
    connect(&document_, &OfficerDocument::recordsChanged, this,
            [this](const QList<int>& changed) { showChangedRecords(changed); });
    updateActions();

    // The client area is fixed; the menu bar sits above it, as on the game's home platform, and
    // the status bar below it.
    setFixedSize(kClientWidth,
                 kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    move(kDesignedLeft, kDesignedTop);
    fitToScreen(client);

    takePictures();
    qApp->installEventFilter(this);
    FormCreate();
}

void TForm1::takePictures()
{
    const auto [iconImage, placeholderImage] = pictures_.get();
    const QIcon icon(QPixmap::fromImage(iconImage));
    // For this window and every dialog from here on, the start-up's folder choice included.
    if (QGuiApplication::windowIcon().isNull()) {
        QApplication::setWindowIcon(icon);
    }
    setWindowIcon(icon);
    placeholder_ = QPixmap::fromImage(placeholderImage);
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
    // Hiding the window from ~QWidget moves the focus, and the handlers of qApp's signals would
    // then run on a window that is no longer a TForm1.
    disconnect(qApp, nullptr, this, nullptr);
    // Cleared while the window is whole: clearing the stack announces the new undo text, which
    // the menu items take, and Qt would otherwise do it from ~QObject, after TForm1 is gone.
    history_.reset();
}

void TForm1::fitToScreen(QWidget* client)
{
    const QSize full = size();
    const QRect available = screen()->availableGeometry();
    // The title bar is the window manager's and not yet known here; the style's height of one
    // stands in for it, so that the bottom row is not hidden below the screen's edge.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    if (available.width() >= full.width() && available.height() >= full.height() + titleBar) {
        return;
    }
    // The client area keeps its size and every control its place; the scroll area shows as
    // much of it as the screen has room for, and "确认" is reached by scrolling.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ClientScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    // Taken out first: a central widget that is replaced is deleted on the next turn of the event
    // loop, and with it every control of the form.
    takeCentralWidget();
    scroll->setWidget(client);
    setCentralWidget(scroll);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize largest(full.width() + bar, full.height() + bar);
    setMinimumSize(0, 0);
    setMaximumSize(largest);
    resize(std::min(largest.width(), available.width()),
           std::min(largest.height(), available.height() - titleBar));
    // The designed place would push the window's right or bottom edge off the screen.
    move(available.topLeft());
}

void TForm1::attachWindows(TForm2* about, TForm3* chooser)
{
    Form2 = about;
    Form3 = chooser;
}

void TForm1::makeWindowsOnDemand(std::function<TForm2*()> about, std::function<TForm3*()> chooser)
{
    makeAbout_ = std::move(about);
    makeChooser_ = std::move(chooser);
}

TForm2* TForm1::aboutWindow()
{
    if (!Form2 && makeAbout_) {
        Form2 = std::exchange(makeAbout_, nullptr)();
    }
    return Form2;
}

TForm3* TForm1::chooserWindow()
{
    if (!Form3 && makeChooser_) {
        Form3 = std::exchange(makeChooser_, nullptr)();
    }
    return Form3;
}

void TForm1::connectControls()
{
    // The list: a click or any change of the selection shows the selected officer.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1Click(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1Change(); });
    ListView1->header()->setSectionsClickable(true);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListView1ColumnClick(column); });

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

QPixmap TForm1::placeholder() const
{
    if (Form3) {
        return Form3->placeholder();
    }
    if (placeholder_.isNull()) {
        placeholder_ = placeholderPortrait();
    }
    return placeholder_;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TForm1::FormCreate()
{
    // The game folder is settled before the window is shown; the browser may come up here.
    startUpCompleted_ = gameFolder_.startUp(this);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!painted_) {
        painted_ = true;
        // Queued: the controls are painted after the window itself, and the frame is flushed
        // before the event loop turns.
        QTimer::singleShot(0, this, [this] { finishStartup(); });
    }
}

void TForm1::finishStartup()
{
    if (startupFinished_) {
        return;
    }
    startupFinished_ = true;
    fillRemainingChoiceBoxes(*this, *roster_);
    finder_->addClearButton();
    officer_->watchTheForm();
    // Last, as their failures come up as error boxes over a window that is whole.
    runStartUpSteps();
}

void TForm1::FormShow()
{
    Image1->setPixmap(placeholder());
}

void TForm1::runStartUpSteps()
{
    runGuarded([&] {
        files_->setFoundSaveFolder(
            foundSaveDataFolder(places_.documentsFolder, places_.homeFolder, places_.winePrefix));
    });
    // Each step reports its own failure and the later ones still run: without the code tables
    // every name would read as empty and the next commit would destroy it.
    runGuarded([&] { portraitIndex_ = scanPortraitIndex(archivePath()); });
    runGuarded([&] { codeTables_.loadCodeTables(places_.programFolder); });
}

// ---------------------------------------------------------------------------------------------
// State read by tests

QUndoStack& TForm1::undoStack() const
{
    return history_->stack();
}

bool TForm1::formHasUnconfirmedEdits()
{
    return officer_->hasUnconfirmedEdits();
}

int TForm1::currentPortrait() const
{
    return officer_->currentPortrait();
}

const QString& TForm1::openDialogFolder() const
{
    return files_->openDialogFolder();
}

bool TForm1::applyRecords(const QString& stepName, const OfficerFile& newImage)
{
    return history_->push(document_.stepTo(stepName, newImage));
}

QString TForm1::numberedName(int slot) const
{
    return veltrane::numberedName(*roster_, slot);
}

// ---------------------------------------------------------------------------------------------
// What the window shows of the records

void TForm1::showLoadedFile()
{
    // A new start: nothing to undo into another file, and no edits of its officers yet.
    history_->clear();
    officer_->forget();
    refreshRelations();
    // A stand-in path (a folder named in GBK bytes) is shown as the user spelled it.
    statusLine_->setPath(shownPath(document_.path()));
    const auto names = fillOfficerList(ListView1, document_.image(), codeTables_);
    roster_->renameCustomOfficers(names);
    {
        // Selecting the first row the filter keeps is part of the load; it is shown once, below.
        const QSignalBlocker blocker(ListView1);
        finder_->apply();
        if (QTreeWidgetItem* first = firstVisibleRow(ListView1)) {
            ListView1->setCurrentItem(first);
        } else {
            ListView1->clearSelection();
        }
    }
    ListView1Click();
    showChangeState();
}

void TForm1::showChangedRecords(const QList<int>& changed)
{
    for (const int slot : changed) {
        refreshOfficer(*roster_, rowOfSlot(ListView1, slot), document_.image().record(slot), slot,
                       codeTables_);
    }
    officer_->recordsChanged(changed);
    showChangeState();
}

void TForm1::showChangeState()
{
    const OfficerFile& image = document_.image();
    const OfficerFile& saved = document_.savedImage();
    int changed = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        bool ok = false;
        const int number = row->text(NumberColumn).toInt(&ok);
        if (!ok || !isCustomOfficer(number)) {
            continue;
        }
        const int slot = slotOfOfficer(number);
        const ConstOfficerRecord now = image.record(slot);
        const bool differs = !std::equal(now.begin(), now.end(), saved.record(slot).begin());
        changed += differs ? 1 : 0;
        // Bold rows, their text untouched: the caption still finds the record.
        if (row->font(NumberColumn).bold() != differs) {
            QFont font = row->font(NumberColumn);
            font.setBold(differs);
            for (int column = 0; column < ListView1->columnCount(); ++column) {
                row->setFont(column, font);
            }
        }
    }
    statusLine_->setUnsavedOfficers(document_.isOpen() ? changed : 0);
    scheduleProblemCount();
    // Undo and redo also come from the history view, outside any handler.
    updateTitle();
    officer_->scheduleFormCheck();
}

void TForm1::updateTitle()
{
    QString title = QString::fromLatin1(kProductName) + QString::fromLatin1(kCaptionVersion);
    if (document_.isOpen()) {
        title += QStringLiteral(" - ") + QFileInfo(shownPath(document_.path())).fileName();
        if (document_.hasUnsavedChanges()) {
            title += u'*';
        }
    }
    if (title != windowTitle()) {
        setWindowTitle(title);
    }
}

void TForm1::watchFocus()
{
    notes_ = new FormNotes(
        *this, codeTables_,
        [this](const QString& text) {
            statusLine_->showNote(text, 0);
            statusFromFocus_ = true;
        },
        this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusMoved(now); });
}

void TForm1::focusMoved(QWidget* now)
{
    if (!now || now->window() != this) {
        return;
    }
    if (const std::optional<QString> status = notes_->statusFor(now)) {
        statusLine_->showNote(*status, 0);
        statusFromFocus_ = true;
    } else if (statusFromFocus_) {
        // Only what the last box said goes; other messages stay.
        statusLine_->showNote({}, 0);
        statusFromFocus_ = false;
    }
}

void TForm1::setUpOfficerExchange()
{
    // Copy and paste of officers are the list's keys: in an edit box Ctrl+C and Ctrl+V copy and
    // paste text as everywhere. The list's context menu offers the same two actions.
    for (QAction* action : {CopyAction, PasteAction}) {
        removeAction(action);
        action->setShortcutContext(Qt::WidgetShortcut);
        ListView1->addAction(action);
    }
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    setAcceptDrops(true);
}

// ---------------------------------------------------------------------------------------------
// The handlers: each a route into the class that does the work, inside the one guard.

void TForm1::O1Click()
{
    handle([&] { files_->open(); });
}

void TForm1::openFile(const QString& path)
{
    handle([&] { files_->openFile(path); });
}

void TForm1::R1Click()
{
    handle([&] { files_->reload(); });
}

void TForm1::S1Click()
{
    handle([&] { files_->save(); });
}

void TForm1::RecentFileClick(const QString& path)
{
    handle([&] { files_->openRecent(path); });
}

void TForm1::RestoreActionClick()
{
    handle([&] { files_->restore(); });
}

void TForm1::x1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    handle([&] { mayClose = files_->settleBeforeLeaving(); });
    if (mayClose) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm1::ChangesActionClick()
{
    handle([&] { history_->showChanges([this](int number) { officer_->revert(number); }); });
}

void TForm1::UndoActionClick()
{
    handle([&] { history_->undo(); });
}

void TForm1::RedoActionClick()
{
    handle([&] { history_->redo(); });
}

void TForm1::HistoryActionClick()
{
    handle([&] { history_->showHistory(); });
}

void TForm1::ExportActionClick()
{
    handle([&] { exchange_->exportToFile(); });
}

void TForm1::ImportActionClick()
{
    handle([&] { exchange_->importFromFile(); });
}

void TForm1::importFile(const QString& path)
{
    handle([&] { exchange_->importFile(path); });
}

void TForm1::CopyActionClick()
{
    handle([&] { exchange_->copy(); });
}

void TForm1::PasteActionClick()
{
    handle([&] { exchange_->paste(); });
}

void TForm1::FilterEditChange()
{
    handle([&] { finder_->apply(); });
}

void TForm1::ListView1Click()
{
    handle([&] {
        if (officer_->settleRowChange()) {
            officer_->showSelected(true);
        }
    });
}

void TForm1::ListView1Change()
{
    ListView1Click();
}

void TForm1::ListView1ColumnClick(int column)
{
    handle([&] {
        sortOnHeaderClick(ListView1, column, sortColumn_, sortAscending_);
        // Shown only: the list's own sorting stays off, the program orders the rows itself.
        ListView1->header()->setSortIndicatorShown(true);
        ListView1->header()->setSortIndicator(sortColumn_, sortAscending_ ? Qt::AscendingOrder
                                                                          : Qt::DescendingOrder);
    });
}

void TForm1::Button1Click()
{
    handle([&] { officer_->commit(); });
}

void TForm1::Button2Click()
{
    // Cancelling drops the typing on purpose; the status bar need not say so.
    handle([&] { officer_->showSelected(false); });
}

void TForm1::Button3Click()
{
    handle([&] {
        if (TForm3* chooser = chooserWindow()) {
            officer_->pickPortrait(*chooser, [this](QDialog& d) { return dialogs_.exec(d); });
        }
    });
}

void TForm1::N11I1Click()
{
    handle([&] { gameFolder_.choose(this); });
}

void TForm1::A1Click()
{
    handle([&] {
        if (TForm2* about = aboutWindow()) {
            dialogs_.exec(*about);
        }
    });
}

} // namespace veltrane
