#include "app/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTreeWidget>

#include "about/Unit2.h"
#include "app/Guard.h"
#include "app/SaveFolder.h"
#include "app/Unit1Layout.h"
#include "editor/ChoiceBoxes.h"
#include "editor/OfficerList.h"
#include "portraits/Unit3.h"
#include "resources/Fonts.h"
#include "resources/Resources.h"

namespace veltrane {

namespace {

const QString kCaption = QStringLiteral("Veltrane1.10");
const QString kOpenFilter = QStringLiteral("三国志11自登陆武将文件 (MakeData.s11)");
const QString kUnsavedQuestion = QStringLiteral("新武将档已修改但尚未保存，是否保存？");

constexpr int kClientWidth = 836;
constexpr int kClientHeight = 602;
constexpr int kDesignedLeft = 97;
constexpr int kDesignedTop = 17;

} // namespace

Places Places::ofThisProgram()
{
    return Places{QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                  QDir::homePath(), qEnvironmentVariable("WINEPREFIX")};
}

TForm1::TForm1(Dialogs& dialogs, const Places& places, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), places_(places),
      gameFolder_(dialogs, places.programFolder), roster_(new OfficerRoster(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setWindowIcon(appIcon());
    setFont(formFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    buildMainForm(client, *this);
    fillChoiceBoxes(*this, *roster_);
    buildMenu();
    connectControls();

    // The client area is fixed; the menu bar sits above it, as on the game's home platform.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    move(kDesignedLeft, kDesignedTop);

    qApp->installEventFilter(this);
    FormCreate();
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
}

void TForm1::attachWindows(TForm2* about, TForm3* chooser)
{
    Form2 = about;
    Form3 = chooser;
}

void TForm1::buildMenu()
{
    auto* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    F1 = bar->addMenu(QStringLiteral("文件(&F)"));
    F1->setObjectName(QStringLiteral("F1"));
    O1 = F1->addAction(QStringLiteral("打开新武将档(&O)"), this, [this] { O1Click(); });
    R1 = F1->addAction(QStringLiteral("重新载入(&R)"), this, [this] { R1Click(); });
    S1 = F1->addAction(QStringLiteral("保存新武将档(&S)"), this, [this] { S1Click(); });
    N1 = F1->addSeparator();
    x1 = F1->addAction(QStringLiteral("退出(&X)"), this, [this] { x1Click(); });
    D1 = bar->addMenu(QStringLiteral("设置路径(&D)"));
    D1->setObjectName(QStringLiteral("D1"));
    N11I1 =
        D1->addAction(QStringLiteral("选择三国志11的安装路径(&I)"), this, [this] { N11I1Click(); });
    A1 = bar->addAction(QStringLiteral("关于(&A)"));
    connect(A1, &QAction::triggered, this, [this] { A1Click(); });

    struct MenuItem
    {
        QAction* action;
        const char* name;
        QKeySequence shortcut;
        bool enabledAtStart;
    };
    const MenuItem items[] = {
        {O1, "O1", QKeySequence(QStringLiteral("Ctrl+O")), true},
        {R1, "R1", QKeySequence(QStringLiteral("Ctrl+R")), false},
        {S1, "S1", QKeySequence(QStringLiteral("Ctrl+S")), false},
        {N1, "N1", QKeySequence(), true},
        {x1, "x1", QKeySequence(), true},
        {N11I1, "N11I1", QKeySequence(), true},
        {A1, "A1", QKeySequence(QStringLiteral("Ctrl+A")), true},
    };
    for (const MenuItem& item : items) {
        item.action->setObjectName(QString::fromLatin1(item.name));
        item.action->setShortcut(item.shortcut);
        item.action->setEnabled(item.enabledAtStart);
        // The shortcuts work wherever the focus is in the window, menu bar included.
        addAction(item.action);
    }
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
    return Form3 ? Form3->placeholder() : placeholderPortrait();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The menu's Ctrl shortcuts take precedence over the edit boxes' own keys (Ctrl+A would
    // otherwise select the text of the focused box instead of opening the About window).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : {O1, R1, S1, A1}) {
                if (action->isEnabled() && action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
        openDialogFolder_ =
            saveDataStartFolder(places_.documentsFolder, places_.homeFolder, places_.winePrefix);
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
        if (!settleUnsavedChanges()) {
            return;
        }
        const std::optional<QString> path = dialogs_.openFile(this, openDialogFolder_, kOpenFilter);
        if (path) {
            openPicked(*path);
        }
    });
}

void TForm1::openFile(const QString& path)
{
    handle([&] { openPicked(path); });
}

void TForm1::openPicked(const QString& path)
{
    load(path);
    // Enabled by the first successful open and never switched off again.
    Button3->setEnabled(true);
    R1->setEnabled(true);
    S1->setEnabled(true);
}

void TForm1::R1Click()
{
    handle([&] {
        if (settleUnsavedChanges()) {
            load(officerFilePath_);
        }
    });
}

void TForm1::S1Click()
{
    handle([&] { save(); });
}

void TForm1::load(const QString& path)
{
    // Read into a scratch image first: a failed read leaves the previous file in effect, so a
    // later save can never write one file's records into another.
    veltrane::OfficerFile image = readOfficerFile(path);
    officerFile_ = image;
    savedImage_ = std::move(image);
    officerFilePath_ = path;
    fileOpen_ = true;

    const auto names = fillOfficerList(ListView1, officerFile_, codeTables_);
    roster_->renameCustomOfficers(names);
    {
        // Selecting the first row is part of the load; it is shown once, below.
        const QSignalBlocker blocker(ListView1);
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    }
    ListView1Click();
}

void TForm1::save()
{
    writeOfficerFile(officerFilePath_, officerFile_);
    savedImage_ = officerFile_;
}

bool TForm1::hasUnsavedChanges() const
{
    return fileOpen_ && officerFile_ != savedImage_;
}

bool TForm1::settleUnsavedChanges()
{
    if (!hasUnsavedChanges()) {
        return true;
    }
    switch (dialogs_.askSave(this, kUnsavedQuestion)) {
    case SaveAnswer::Save:
        save(); // a failed save throws, which cancels the command
        return true;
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
    handle([&] { mayClose = settleUnsavedChanges(); });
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
        if (Form2) {
            Form2->exec();
        }
    });
}

} // namespace veltrane
