// The main window as a user meets it: its frame and menu, the start-up steps, and opening,
// reloading and saving an officer file through the menu.
#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/officerfile/OfficerFile.h"
#include "gui/about/Unit2.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/portraits/PortraitImage.h"
#include "gui/portraits/Unit3.h"
#include "resources/Resources.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using veltrane::test::ScriptedDialogs;
using veltrane::test::writeFile;

namespace {

// The complete text shown when a folder without the portrait archive is chosen. The tests bring it
// about by deleting that archive or by answering with a folder that lacks it.
const QString kWrongFolder = QStringLiteral(
    "该目录不是三国志11目录,请重新设置\n该目录下应有 Media/face/San11Face00.fce 文件");

// The numbers in the first column from top to bottom, in the order the list shows at the moment,
// so that sorting is visible in the result.
QStringList captions(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        out << list->topLevelItem(i)->text(0);
    }
    return out;
}

// Slot 1 is officer 850 and slot 150 is officer 999, so an unsorted list shows these 150 numbers
// in ascending order.
QStringList slotOrder()
{
    QStringList out;
    for (int n = 850; n <= 999; ++n) {
        out << QString::number(n);
    }
    return out;
}

} // namespace

// Fixes the window's state after the start-up and before a file is open. The commands that work on
// records start disabled, whereas opening, leaving, the install path, the About window and the
// history are available at once.
TEST(MainWindow, FrameAndMenuAsDesigned)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane1.10"));
    EXPECT_EQ(w.centralWidget()->size(), QSize(836, 602));
    // Equal minimum and maximum sizes are how a Qt window is held at one size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window must not be resizable";

    // One menu command with what it must show before a file is open. An empty shortcut means that
    // the action has none.
    struct Item
    {
        QAction* action;
        const char* caption;
        const char* shortcut;
        bool enabled;
    };
    const Item items[] = {
        {w.O1, "打开新武将档(&O)", "Ctrl+O", true},
        {w.R1, "重新载入(&R)", "Ctrl+R", false},
        {w.S1, "保存新武将档(&S)", "Ctrl+S", false},
        {w.RestoreAction, "从备份恢复…", "", false},
        {w.x1, "退出(&X)", "", true},
        {w.N11I1, "选择三国志11的安装路径(&I)", "", true},
        {w.A1, "关于(&A)", "Ctrl+A", true},
        {w.ChangesAction, "查看改动…", "", false},
        {w.UndoAction, "撤销(&U)", "Ctrl+Z", false},
        {w.RedoAction, "重做(&R)", "Ctrl+Y", false},
        {w.HistoryAction, "历史记录…", "", true},
        {w.ExportAction, "导出武将…", "", false},
        {w.ImportAction, "导入武将…", "", false},
        {w.CheckAction, "检查武将档…", "", false},
        {w.CopyAction, "复制武将", "Ctrl+C", false},
        {w.PasteAction, "粘贴武将", "Ctrl+V", false},
        {w.RelationsAction, "关系图…", "", false},
        {w.SelectAllAction, "选择所有显示的武将", "", false},
        {w.BatchAction, "批量修改…", "", false},
        {w.MoveAction, "移动到…", "", false},
        {w.SwapAction, "交换…", "", false},
    };
    for (const Item& item : items) {
        EXPECT_EQ(item.action->text(), QString::fromUtf8(item.caption));
        // shortcut() gives just the first key of an action. Redo has a second one, so its full
        // list is compared further down.
        EXPECT_EQ(item.action->shortcut(), QKeySequence(QString::fromUtf8(item.shortcut)))
            << item.caption;
        EXPECT_EQ(item.action->isEnabled(), item.enabled) << item.caption;
    }
    EXPECT_TRUE(w.N1->isSeparator());
    EXPECT_EQ(w.F1->title(), QStringLiteral("文件(&F)"));
    EXPECT_EQ(w.D1->title(), QStringLiteral("设置路径(&D)"));
    // Compares the actions themselves and so fixes their order. A submenu such as RecentMenu is
    // represented in its parent by its menuAction().
    EXPECT_EQ(w.F1->actions(), (QList<QAction*>{w.O1, w.RecentMenu->menuAction(), w.R1, w.S1,
                                                w.ChangesAction, w.RestoreAction, w.ExportAction,
                                                w.ImportAction, w.CheckAction, w.N1, w.x1}));
    EXPECT_EQ(w.RecentMenu->title(), QStringLiteral("最近打开"));
    EXPECT_EQ(w.EditMenu->title(), QStringLiteral("编辑(&E)"));
    EXPECT_EQ(w.EditMenu->actions(),
              (QList<QAction*>{w.UndoAction, w.RedoAction, w.HistorySeparator, w.HistoryAction,
                               w.CopySeparator, w.CopyAction, w.PasteAction, w.SelectAllAction,
                               w.BatchAction, w.MoveAction, w.SwapAction}));
    EXPECT_EQ(w.RedoAction->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    // A1 is an action placed directly in the menu bar, which is why it stands here without
    // menuAction() among the menus.
    EXPECT_EQ(w.menuBar()->actions(),
              (QList<QAction*>{w.F1->menuAction(), w.EditMenu->menuAction(), w.D1->menuAction(),
                               w.ViewMenu->menuAction(), w.A1}));
    EXPECT_EQ(w.ViewMenu->title(), QStringLiteral("查看(&V)"));
    EXPECT_EQ(w.ViewMenu->actions(), QList<QAction*>{w.RelationsAction});
    // The status bar adds its height below the client area.
    EXPECT_EQ(w.height(), 602 + w.menuBar()->height() + w.statusBar()->height());
    // bottom() is top + height - 1, the last row of the client area, so the status bar begins one
    // pixel further down.
    EXPECT_EQ(w.statusBar()->geometry().top(), w.centralWidget()->geometry().bottom() + 1);
    EXPECT_EQ(w.D1->actions(), (QList<QAction*>{w.N11I1}));
    EXPECT_FALSE(w.Button3->isEnabled());
}

TEST(MainWindow, StartUpLoadsIndexAndTablesAndPointsTheOpenDialogAtTheSaveFolder)
{
    // The argument is the number of portraits in the fixture's archive, which the index must
    // report after the start-up scan.
    MainWindowFixture f(40);
    TForm1& w = f.start();
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(w.portraitIndex().portraitCount, 40);
    EXPECT_TRUE(w.codeTables().complete());
    EXPECT_EQ(w.openDialogFolder(), f.documentsFolder + QStringLiteral("/Koei/San11/SaveData"));
    EXPECT_FALSE(w.Image1->pixmap().isNull()) << "the placeholder fills the portrait box";
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
}

TEST(MainWindow, CancellingTheStartUpBrowserWithoutAGameFolderEndsTheProgram)
{
    MainWindowFixture f;
    // Removed before the window is created, because the constructor already checks the game folder
    // and asks for another one if the archive is missing.
    QFile::remove(f.gameFolder + QStringLiteral("Media/face/San11Face00.fce"));
    // An empty answer stands for a cancelled folder browser.
    f.dialogs.folderAnswers.push_back(std::nullopt);
    Places places{f.programFolder,
                  f.documentsFolder,
                  f.dir.filePath(QStringLiteral("home")),
                  {},
                  f.backupsFolder(),
                  f.dir.filePath(QStringLiteral("config"))};
    // Created directly and not through f.start(), because this window does not get as far as a
    // finished start-up. The constructor returns normally and startUpCompleted() tells the caller
    // that the program should end.
    TForm1 w(f.dialogs, places);
    EXPECT_FALSE(w.startUpCompleted());
    // Comparing the whole vector also shows that the message came exactly once.
    EXPECT_EQ(f.dialogs.messages(), std::vector<QString>{kWrongFolder});
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 1) << "asked before ending";
}

TEST(MainWindow, EachStartUpStepReportsItsOwnFailureAndTheLaterOnesStillRun)
{
    MainWindowFixture f;
    Places places{f.programFolder,
                  f.documentsFolder,
                  f.dir.filePath(QStringLiteral("home")),
                  {},
                  f.backupsFolder(),
                  f.dir.filePath(QStringLiteral("config"))};
    f.window = std::make_unique<TForm1>(f.dialogs, places);
    // The folder was accepted at creation; the archive goes away before the window is shown.
    QFile::remove(f.gameFolder + QStringLiteral("Media/face/San11Face00.fce"));
    f.window->show();
    // Called directly, so the remaining steps run now and do not wait for a turn of the event
    // loop.
    f.window->finishStartup();

    ASSERT_EQ(f.dialogs.errors().size(), 1u) << "the failed scan is shown once";
    EXPECT_TRUE(f.dialogs.errors().front().contains(QStringLiteral("San11Face00.fce")));
    // The failed scan leaves an index without portraits, and the window goes on with it.
    EXPECT_EQ(f.window->portraitIndex().portraitCount, 0);
    EXPECT_TRUE(f.window->codeTables().complete()) << "the tables load despite the failed scan";
}

namespace {

// Whether the window's choice boxes hold what fillChoiceBoxes gives them: every list and the
// roster in the sixteen officer boxes.
bool choiceBoxesFilled(const TForm1& w)
{
    // The table names the boxes by pointers to members, so one loop serves them all. Comparing the
    // number of items is enough to tell a filled box from one that is still waiting.
    for (const ChoiceBox& choice : kChoiceBoxes) {
        if ((w.*choice.box)->count() != qsizetype(itemTexts(choice.items).size())) {
            return false;
        }
    }
    for (QComboBox* FormControls::*box : kOfficerBoxes) {
        // The officer boxes share the window's roster as their model. The addresses are compared,
        // since a box with its own copy of the names would not follow when the roster is renamed.
        if ((w.*box)->model() != &w.roster()) {
            return false;
        }
    }
    // The clear button of the filter box also arrives with the late part of the start-up, so the
    // answer is false as long as it is missing, even when the lists are full.
    return w.FilterEdit->isClearButtonEnabled();
}

} // namespace

TEST(MainWindow, TheFirstFrameLooksAsTheFinishedWindowDoes)
{
    MainWindowFixture f;
    // Built without f.start(), so that the state between the first frame and the finished start-up
    // can be looked at.
    TForm1 w(f.dialogs, f.places());
    w.show();
    // Drawn without a turn of the event loop, which would finish the start-up.
    const QImage first = w.grab().toImage();
    // Secures the premise: with the lists already filled, comparing the two pictures below would
    // show nothing.
    ASSERT_FALSE(choiceBoxesFilled(w)) << "the lists come after the first frame";
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("男"));
    // Read on a thread of its own while the form was built.
    EXPECT_EQ(w.Image1->pixmap().toImage(), placeholderPortrait().toImage());
    EXPECT_EQ(w.windowIcon().pixmap(32).toImage(), appIcon().pixmap(32).toImage());

    w.finishStartup();
    ASSERT_TRUE(choiceBoxesFilled(w));
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    for (const ChoiceBox& choice : kChoiceBoxes) {
        // ComboBox1 shows 男 from the beginning and keeps it. Qt selects the first item when an
        // empty box receives its items, so the -1 expected of the others means that filling must
        // leave them without a selection.
        if (choice.box != &FormControls::ComboBox1) {
            EXPECT_EQ((w.*choice.box)->currentIndex(), -1);
            EXPECT_TRUE((w.*choice.box)->currentText().isEmpty());
        }
    }
    for (QComboBox* FormControls::*box : kOfficerBoxes) {
        EXPECT_EQ((w.*box)->currentIndex(), -1);
        EXPECT_TRUE((w.*box)->currentText().isEmpty());
    }
    // Filling the lists may not change a single pixel, or the user would see the window flicker
    // just after it appears.
    EXPECT_EQ(w.grab().toImage(), first) << "every control is whole in the first frame";
    EXPECT_TRUE(f.dialogs.shown.empty());
}

// Each case is one way in which something can reach the window before its late start-up has run by
// itself. The lists must be full as soon as that one thing has happened, so a key or a command
// does not meet empty boxes.
TEST(MainWindow, TheStartUpIsFinishedBeforeAnyInputOrCommandReachesTheWindow)
{
    struct Case
    {
        const char* what;
        // The dialogs are passed in as well because a command may open one, and its answer has to
        // be queued first.
        std::function<void(TForm1&, ScriptedDialogs&)> reach;
    };
    const Case cases[] = {
        {"the first frame's turn of the event loop",
         [](TForm1& w, ScriptedDialogs&) {
             w.show();
             // The case's own check tells whether it came.
             [[maybe_unused]] const bool came =
                 QTest::qWaitFor([&w] { return w.ComboBox2->count() > 0; }, 2000);
         }},
        {"a key typed into a choice box",
         [](TForm1& w, ScriptedDialogs&) { QTest::keyClick(w.ComboBox24, Qt::Key_A); }},
        {"a click on the list",
         [](TForm1& w, ScriptedDialogs&) {
             // The list receives mouse input on its viewport, so the click goes there.
             QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton);
         }},
        {"a menu command",
         [](TForm1& w, ScriptedDialogs& dialogs) {
             dialogs.openFileAnswers.push_back(std::nullopt);
             // The command is called directly and no input event is sent, so it has to finish the
             // start-up on its own. The queued answer cancels the file dialog it opens.
             w.O1Click();
         }},
    };
    for (const Case& c : cases) {
        // A new window for each case, since the start-up of one window can be finished just once.
        MainWindowFixture f;
        TForm1 w(f.dialogs, f.places());
        ASSERT_FALSE(choiceBoxesFilled(w)) << c.what;
        c.reach(w, f.dialogs);
        EXPECT_TRUE(choiceBoxesFilled(w)) << c.what;
    }
}

TEST(MainWindow, MissingCodeTablesAreReportedAndTheWindowStaysUsable)
{
    MainWindowFixture f;
    // Has to happen before f.start(), because the tables are read during the start-up.
    QFile::remove(f.programFolder + QStringLiteral("/jis2gbk.tbl"));
    TForm1& w = f.start();
    ASSERT_EQ(f.dialogs.errors().size(), 1u);
    EXPECT_TRUE(f.dialogs.errors().front().contains(QStringLiteral("jis2gbk.tbl")));
    EXPECT_FALSE(w.codeTables().complete());
    f.open(f.officerFilePath);
    // The file still lists its 150 officers, so incomplete tables do not stop it from being
    // opened.
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 150);
}

TEST(MainWindow, ReloadAndSaveShortcutsDoNothingBeforeAFileIsOpen)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    // The actions are disabled before a file is open, and Qt does not trigger a disabled action by
    // its shortcut. A dialog that appeared anyway would be recorded in shown.
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_TRUE(w.document().path().isEmpty());

    // The buttons' handlers are called directly, without a click, and must themselves cope with
    // there being no open document.
    w.Button1Click();
    w.Button2Click();
    EXPECT_TRUE(f.dialogs.shown.empty());

    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(f.dialogs.count(ScriptedDialogs::Shown::OpenFile), 1);
    EXPECT_EQ(f.dialogs.shown.back().text, QStringLiteral("三国志11自登陆武将文件 (MakeData.s11)"));
    EXPECT_EQ(f.dialogs.lastStartFolder, w.openDialogFolder());
    EXPECT_TRUE(w.document().path().isEmpty()) << "a cancelled dialog changes nothing";
}

TEST(MainWindow, MenuShortcutWinsOverTheFocusedEditBox)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    // The window is the parent and deletes the dialog with itself, so the test does not. The
    // handler given for links does nothing.
    auto* about = new TForm2(&w, [](const QUrl&) {});
    w.attachWindows(about, nullptr);
    bool opened = false;
    // Records that the dialog which came up is this About window and that it was visible at that
    // time. The step runs while the dialog is open, so it is queued before the key is pressed.
    f.dialogs.dialogSteps.push_back([&](QDialog& d) {
        opened = &d == about && about->isVisible();
        return int(QDialog::Accepted);
    });
    w.activateWindow();
    w.Edit15->setFocus();
    // A line edit normally claims Ctrl+A for selecting its text before a menu shortcut can act on
    // it. The window has to take this key away from the box, whereas Ctrl+Z is left to the box as
    // long as it has typing to undo.
    QTest::keyClick(w.Edit15, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(opened) << "Ctrl+A opens the About window even from an edit box";
}

TEST(MainWindow, OpenListsEveryOfficerAndRenamesTheRoster)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    ASSERT_TRUE(f.dialogs.errors().empty()) << f.dialogs.errors().front().toStdString();

    EXPECT_EQ(captions(w.ListView1), slotOrder());
    // Opening selects the first officer, so the form has a record to show straight away.
    ASSERT_EQ(w.ListView1->selectedItems().size(), 1);
    EXPECT_EQ(w.ListView1->selectedItems().front()->text(0), QStringLiteral("850"));
    EXPECT_TRUE(w.R1->isEnabled());
    EXPECT_TRUE(w.S1->isEnabled());
    EXPECT_TRUE(w.Button3->isEnabled());
    EXPECT_EQ(w.document().path(), f.officerFilePath);

    // The sample leaves slot 7 unnamed: it lists and rosters as "新武将7".
    EXPECT_EQ(w.ListView1->topLevelItem(6)->text(1), QStringLiteral("新武将7"));
    // The boxes list all officers by number, so the index is the officer's number: slot 7 of the
    // file is 849 + 7 = 856.
    for (auto box : kOfficerBoxes) {
        EXPECT_EQ((w.*box)->itemText(856), QStringLiteral("新武将7"));
        EXPECT_EQ((w.*box)->itemText(850), w.roster().name(850));
    }
    EXPECT_NE(w.roster().name(850), QStringLiteral("新武将1")) << "slot 1 of the sample is named";
    // The cell must begin with the roster's name and may go on after it, so the two are not
    // compared for equality.
    EXPECT_TRUE(w.ListView1->topLevelItem(0)->text(1).startsWith(w.roster().name(850)));
}

TEST(MainWindow, AFileNamedOnTheCommandLineOpensWithoutTheDialog)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    // A path in a folder that the test does not create, so the open has to fail and the message
    // has to name it.
    const QString missing = f.dir.filePath(QStringLiteral("gone/MakeData.s11"));
    w.openFile(missing);
    ASSERT_EQ(f.dialogs.errors().size(), 1u);
    EXPECT_TRUE(f.dialogs.errors().front().contains(QDir::toNativeSeparators(missing)))
        << f.dialogs.errors().front().toStdString();
    EXPECT_FALSE(w.S1->isEnabled()) << "a failed open enables nothing";
    EXPECT_FALSE(w.Button3->isEnabled());

    w.openFile(f.officerFilePath);
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::OpenFile), 0);
    // Errors add up over the test, so the count staying at 1 means that the second open reported
    // none.
    EXPECT_EQ(f.dialogs.errors().size(), 1u);
    EXPECT_EQ(w.document().path(), f.officerFilePath);
    EXPECT_EQ(captions(w.ListView1), slotOrder());
    EXPECT_TRUE(w.R1->isEnabled());
    EXPECT_TRUE(w.S1->isEnabled());
    EXPECT_TRUE(w.Button3->isEnabled());
}

TEST(MainWindow, FailedOpenLeavesThePreviousFileInEffect)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const QByteArray before = readFile(f.officerFilePath);
    const QStringList listBefore = captions(w.ListView1);
    const QString nameBefore = w.ListView1->topLevelItem(0)->text(1);

    const QString shortFile = f.dir.filePath(QStringLiteral("MakeData.s11"));
    // One byte less than the 113640 that a later test writes as a healthy file, which is the
    // closest a file can come to being whole.
    const QByteArray shortBytes(113639, '\x41');
    writeFile(shortFile, shortBytes);
    f.open(shortFile);
    ASSERT_EQ(f.dialogs.errors().size(), 1u);
    EXPECT_TRUE(
        f.dialogs.errors().front().contains(QStringLiteral("文件不完整，读取超出了文件末尾")));
    EXPECT_TRUE(f.dialogs.errors().front().contains(QStringLiteral("MakeData.s11")));
    // The path, the rows and the names must all be the old ones. A file that fails while being
    // read may not replace part of what is open.
    EXPECT_EQ(w.document().path(), f.officerFilePath);
    EXPECT_EQ(captions(w.ListView1), listBefore);
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(1), nameBefore);

    // Reload and save still work on the previous file, and never touch the failed one.
    w.S1Click();
    w.R1Click();
    // Still the one error from the failed open: neither the save nor the reload added another.
    EXPECT_EQ(f.dialogs.errors().size(), 1u);
    // No officer was edited, so the save has to write back exactly the bytes that were loaded.
    EXPECT_EQ(readFile(f.officerFilePath), before);
    EXPECT_EQ(readFile(shortFile), shortBytes);
}

TEST(MainWindow, ReloadPutsTheRowsBackInSlotOrder)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    w.ListView1ColumnClick(0); // ascending: the same order
    // Sorted downwards first, so that the order checked after the reload cannot be left over from
    // before it.
    w.ListView1ColumnClick(0); // descending
    ASSERT_EQ(w.ListView1->topLevelItem(0)->text(0), QStringLiteral("999"));
    w.R1Click();
    EXPECT_EQ(captions(w.ListView1), slotOrder());
    EXPECT_EQ(w.ListView1->selectedItems().front()->text(0), QStringLiteral("850"));
}

// A save needs its target file to exist. With the file gone it reports one error and leaves the
// records in memory untouched, so they can still be saved once a file is there again.
TEST(MainWindow, AFailingCommandShowsOneErrorAndTheProgramGoesOn)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile inMemory = w.document().image();
    QFile::remove(f.officerFilePath);

    w.S1Click();
    ASSERT_EQ(f.dialogs.errors().size(), 1u);
#ifdef _WIN32
    // Qt reports the system's own text there, in the language of that Windows.
    const QString notFound = [&] {
        // Opens the same missing file to get the wording of this system, because the text depends
        // on its language.
        QFile missing(f.officerFilePath);
        missing.open(QIODevice::ReadOnly);
        return missing.errorString();
    }();
#else
    const QString notFound = QStringLiteral("No such file or directory");
#endif
    EXPECT_TRUE(f.dialogs.errors().front().contains(notFound))
        << f.dialogs.errors().front().toStdString();
    EXPECT_FALSE(QFile::exists(f.officerFilePath)) << "saving never creates the file";
    EXPECT_TRUE(w.document().image() == inMemory);

    // Put a healthy file back: another file than the one loaded, so the save asks first; over
    // it ("覆盖") the same records save into it.
    writeFile(f.officerFilePath, QByteArray(113640, 0));
    // Answer 0 picks the first choice of the question, which overwrites the file. It has to be
    // queued before the save asks.
    f.dialogs.askAnswers.push_back(0);
    w.S1Click();
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 1);
    EXPECT_EQ(f.dialogs.errors().size(), 1u);
    // Read back from the disk with the core reader, so this checks the bytes that were written and
    // not the window's own copy.
    EXPECT_TRUE(readOfficerFile(f.officerFilePath) == inMemory);
}

// Each click on the header turns the direction around, and a reload puts the rows back without
// resetting it. The second click therefore sorts downwards and puts 999 on top; a reset flag would
// put 850 there.
TEST(MainWindow, ReloadKeepsTheDirectionFlagGoing)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    w.ListView1ColumnClick(0); // first click: ascending
    w.R1Click();
    w.ListView1ColumnClick(0); // the flag went on: descending
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0), QStringLiteral("999"));
}

TEST(MainWindow, ThePortraitChooserOpensBesideTheWindowAndItsPickIsDrawn)
{
    MainWindowFixture f(40);
    TForm1& w = f.start();
    TForm3* chooser = &f.attachChooser();
    f.open(f.officerFilePath);
    const QImage before = w.Image1->pixmap().toImage();

    QPoint where;
    // The step stands in for the user while the chooser is open. It notes the position at that
    // time and picks a cell, and the pick itself sets the dialog's result, which is passed on as
    // the answer.
    f.dialogs.dialogSteps.push_back([&](QDialog&) {
        where = chooser->pos();
        chooser->AnyImageChange(chooser->cellImages[4]); // portrait number 4 on page 1
        return chooser->result();
    });
    w.Button3->click();
    // The chooser opens 20 pixels to the right of the window's corner and 100 below it.
    EXPECT_EQ(where, w.pos() + QPoint(20, 100));
    EXPECT_EQ(w.currentPortrait(), 4);
    const QImage after = w.Image1->pixmap().toImage();
    EXPECT_NE(after, before);
    // Both sides are brought to one pixel format, because passing through a pixmap can change the
    // format and would make equal pictures compare as different.
    EXPECT_EQ(after.convertToFormat(QImage::Format_RGB888),
              toImage(readPortrait(w.archivePath(), 4)).convertToFormat(QImage::Format_RGB888));
    EXPECT_TRUE(f.dialogs.errors().empty());
}

TEST(MainWindow, CancellingTheMenuBrowserAfterARefusedFolderKeepsTheFolderInEffect)
{
    MainWindowFixture f(40);
    TForm1& w = f.start();
    TForm3* chooser = &f.attachChooser();
    f.open(f.officerFilePath);
    const QString archive = w.archivePath();
    const QString notGame = f.dir.filePath(QStringLiteral("home/Documents"));

    // 设置路径: a folder without the archive, the message, then cancel.
    f.dialogs.shown.clear();
    // The first answer is a folder without the archive, which is refused with the message. The
    // browser then opens again and the second answer cancels it.
    f.dialogs.folderAnswers = {notGame, std::nullopt};
    w.N11I1Click();
    EXPECT_EQ(f.dialogs.messages(), std::vector<QString>{kWrongFolder});
    EXPECT_EQ(w.archivePath(), archive) << "the folder of the command's start is in effect";
    // The settings file holds the path of the game folder and nothing else, so its bytes are
    // compared as a whole. The refused folder must not have been written there, not even for a
    // moment that a cancel leaves behind.
    EXPECT_EQ(readFile(f.programFolder + QStringLiteral("/Qorvendal.ini")), f.gameFolder.toUtf8());

    // And the portraits still come from it.
    f.dialogs.dialogSteps.push_back([&](QDialog&) {
        chooser->AnyImageChange(chooser->cellImages[4]);
        return chooser->result();
    });
    // Choosing a portrait reads the archive again, which shows that the folder in effect really
    // works and is not just displayed.
    w.Button3->click();
    EXPECT_EQ(w.currentPortrait(), 4);
    EXPECT_TRUE(f.dialogs.errors().empty());
}
