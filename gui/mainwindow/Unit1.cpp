#include "gui/mainwindow/Unit1.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include "core/common/LocalPaths.h"
#include "core/common/RecentFiles.h"
#include "core/common/UserSettings.h"
#include "core/document/Changes.h"
#include "core/game/SaveFolders.h"
#include "core/officerfile/RosterNames.h"
#include "gui/about/Unit2.h"
#include "gui/dialogs/Guard.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/Unit1Layout.h"
#include "gui/portraits/Unit3.h"
#include "resources/Fonts.h"
#include "resources/Resources.h"
#include "resources/Version.h"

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

constexpr int kClientWidth = 836;
constexpr int kClientHeight = 602;
constexpr int kDesignedLeft = 97;
constexpr int kDesignedTop = 17;

} // namespace

Places Places::ofThisProgram()
{
    return Places{QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                  QDir::homePath(),
                  qEnvironmentVariable("WINEPREFIX"),
                  QString(),
                  QFileInfo(userSettingsPath()).absolutePath()};
}

TForm1::TForm1(Dialogs& dialogs, const Places& places, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), places_(places),
      gameFolder_(dialogs, places.programFolder, places.configFolder, places.homeFolder),
      roster_(new OfficerRoster(this))
{
    setObjectName(QStringLiteral("Form1"));
    updateTitle();
    setWindowIcon(appIcon());
    setFont(formFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    if (!places_.backupsFolder.isEmpty()) {
        document_.setBackupsRoot(places_.backupsFolder);
    }
    buildMainForm(client, *this);
    fillChoiceBoxes(*this, *roster_);
    undoStack_ = new QUndoStack(this);
    {
        // The one read of the settings file until an open changes it.
        const std::unique_ptr<QSettings> settings = settingsFile();
        undoStack_->setUndoLimit(undoStepLimit(*settings));
        recentFiles_ = recentFiles(*settings);
        if (!places_.configFolder.isEmpty()) {
            lastOpened_ = settings->value(kLastOpenedKey).toString();
        }
    }
    statusLine_ = std::make_unique<StatusLine>(statusBar());
    statusLine_->onProblemCountClicked([this] { CheckActionClick(); });
    buildMenu();
    buildFinder();
    refreshRecentMenu();
    setUpOfficerExchange();
    setUpMoves();
    connectControls();
    watchFormEdits();
    confirmOnEnter();

    // The client area is fixed; the menu bar sits above it, as on the game's home platform, and
    // the status bar below it.
    setFixedSize(kClientWidth,
                 kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    move(kDesignedLeft, kDesignedTop);
    fitToScreen(client);

    qApp->installEventFilter(this);
    FormCreate();
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
    // Hiding the window from ~QWidget moves the focus, and the handlers of qApp's signals would
    // then run on a window that is no longer a TForm1.
    disconnect(qApp, nullptr, this, nullptr);
    // Cleared while the window is whole: clearing the stack announces the new undo text, which
    // the menu items take, and Qt would otherwise do it from ~QObject, after TForm1 is gone.
    delete undoStack_;
    undoStack_ = nullptr;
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

void TForm1::FormShow()
{
    Image1->setPixmap(placeholder());
    handle([&] {
        foundSaveFolder_ =
            foundSaveDataFolder(places_.documentsFolder, places_.homeFolder, places_.winePrefix);
        openDialogFolder_ = openDialogStart();
    });
    // Each step reports its own failure and the later ones still run: without the code tables
    // every name would read as empty and the next commit would destroy it.
    handle([&] { portraitIndex_ = scanPortraitIndex(archivePath()); });
    handle([&] { codeTables_.loadCodeTables(places_.programFolder); });
}

// ---------------------------------------------------------------------------------------------
// File menu

void TForm1::O1Click()
{
    handle([&] {
        if (!settleUnconfirmedEdits() || !settleUnsavedChanges()) {
            return;
        }
        openDialogFolder_ = openDialogStart();
        const std::optional<QString> path = dialogs_.openFile(this, openDialogFolder_, kOpenFilter);
        if (path) {
            openPicked(*path);
        }
    });
}

void TForm1::openFile(const QString& path)
{
    handle([&] {
        // At start-up nothing is open and neither question comes up.
        if (settleUnconfirmedEdits() && settleUnsavedChanges()) {
            openPicked(path);
        }
    });
}

void TForm1::openPicked(const QString& path)
{
    load(path);
    rememberOpenedFile(path);
    // Enabled by the first successful open and never switched off again.
    Button3->setEnabled(true);
    R1->setEnabled(true);
    S1->setEnabled(true);
    ChangesAction->setEnabled(true);
    RestoreAction->setEnabled(true);
    for (QAction* exchange : {ExportAction, ImportAction, CopyAction, PasteAction, SelectAllAction,
                              BatchAction, MoveAction, SwapAction}) {
        exchange->setEnabled(true);
    }
    RelationsAction->setEnabled(true);
}

void TForm1::R1Click()
{
    handle([&] {
        if (!settleUnconfirmedEdits()) {
            return;
        }
        // Without unsaved records a reload loses nothing, whoever wrote the file.
        const std::optional<FileContent> theirs =
            document_.hasUnsavedChanges() ? document_.changedElsewhere() : std::nullopt;
        if (theirs) {
            switch (askChangedElsewhere(*theirs)) {
            case Overwrite:
                document_.save(theirs->stamp);
                reload();
                return;
            case ReloadTheirs:
                reloadTheirs(theirs->stamp);
                return;
            default:
                return;
            }
        }
        if (settleUnsavedChanges()) {
            reload();
        }
    });
}

void TForm1::S1Click()
{
    handle([&] {
        if (settleUnconfirmedEdits()) {
            saveChecked();
        }
    });
}

int TForm1::askChangedElsewhere(const FileContent& theirs)
{
    // Return and Esc both cancel: a key pressed out of habit neither writes over the other
    // program's file nor throws away the records in memory.
    return dialogs_.ask(this,
                        changedElsewhereQuestion(shownPath(document_.path()), theirs,
                                                 document_.image(), codeTables_),
                        kChangedElsewhereButtons, CancelCommand, CancelCommand);
}

bool TForm1::saveChecked()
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
    showChangeState();
    statusLine_->showNote(QStringLiteral("已保存 %1%2")
                              .arg(QFileInfo(shownPath(document_.path())).fileName(),
                                   backedUp ? QStringLiteral("（已备份）") : QString()),
                          5000);
    return true;
}

void TForm1::reloadTheirs(const FileStamp& theirs)
{
    if (document_.hasUnsavedChanges()) {
        switch (dialogs_.askSave(this, kUnsavedQuestion)) {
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
    reload();
}

void TForm1::load(const QString& path)
{
    // A failed read leaves the previous file in effect, its list included.
    document_.load(path);
    showLoadedFile();
}

void TForm1::reload()
{
    document_.reload();
    showLoadedFile();
}

void TForm1::showLoadedFile()
{
    // A new start: nothing to undo into another file, and no edits of its officers yet.
    undoStack_->clear();
    droppedSteps_ = 0;
    shownSlot_.reset();
    refreshRelations();
    // A stand-in path (a folder named in GBK bytes) is shown as the user spelled it.
    statusLine_->setPath(shownPath(document_.path()));
    const auto names = fillOfficerList(ListView1, document_.image(), codeTables_);
    roster_->renameCustomOfficers(names);
    {
        // Selecting the first row the filter keeps is part of the load; it is shown once, below.
        const QSignalBlocker blocker(ListView1);
        applyFilter();
        if (QTreeWidgetItem* first = firstVisibleRow(ListView1)) {
            ListView1->setCurrentItem(first);
        } else {
            ListView1->clearSelection();
        }
    }
    ListView1Click();
    showChangeState();
}

QString TForm1::openDialogStart() const
{
    return openDialogStartFolder(lastOpened_, foundSaveFolder_, gameFolder_.gamePath(),
                                 places_.homeFolder);
}

std::unique_ptr<QSettings> TForm1::settingsFile() const
{
    return places_.configFolder.isEmpty() ? userSettings() : userSettingsIn(places_.configFolder);
}

void TForm1::rememberOpenedFile(const QString& path)
{
    const QString opened = QFileInfo(document_.path()).absoluteFilePath();
    const bool recentChanges =
        !isStandInPath(path) && recentFiles_.value(0) != QFileInfo(path).absoluteFilePath();
    // A stand-in names the file only while this program runs.
    const bool lastChanges =
        !places_.configFolder.isEmpty() && !isStandInPath(path) && lastOpened_ != opened;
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

bool TForm1::settleUnsavedChanges()
{
    if (!document_.hasUnsavedChanges()) {
        return true;
    }
    switch (dialogs_.askSave(this, kUnsavedQuestion)) {
    case SaveAnswer::Save:
        return saveChecked(); // a failed save throws, which cancels the command
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::x1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    handle([&] { mayClose = settleUnconfirmedEdits() && settleUnsavedChanges(); });
    if (mayClose) {
        event->accept();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------------------------
// Settings and About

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
