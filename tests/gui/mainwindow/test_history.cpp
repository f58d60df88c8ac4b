// Undo and redo of record changes through the window, the marks and the status bar that say
// what is unsaved, the change view, and Ctrl+Z inside an edit box.
#include <map>
#include <random>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUndoView>
#include <gtest/gtest.h>

#include "gui/dialogs/ChangesDialog.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/list/OfficerList.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::selectOfficer;

namespace {

// The number is matched exactly against the text of column 0. front() on an empty result is
// undefined, so the officer must be in the list at that moment. The list owns the item, so the
// tests look the row up again for each check instead of keeping the pointer across a command.
QTreeWidgetItem* row(TForm1& w, int number)
{
    return w.ListView1->findItems(QString::number(number), Qt::MatchExactly, 0).front();
}

// Goes the way a user does: the officer is selected first, because Button1 stores the form into
// the selected record. setText also clears the edit box's own undo history, which the Ctrl+Z test
// relies on to start from an empty one.
void commitLeadership(TForm1& w, int number, int value)
{
    selectOfficer(w, number);
    w.Edit10->setText(QString::number(value));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
}

// Reads the byte from the document's record, not from the form or the list, so a check with it
// shows that the data itself changed.
int leadershipOf(const TForm1& w, int number)
{
    return readU8(w.document().image().record(slotOfOfficer(number)), leadership);
}

} // namespace

// Seeds 1 to 6 run one after another, and the trace names the seed of a failure so that its file
// and commits can be replayed.
TEST(History, UndoOfAllRandomCommitsGivesTheLoadedImageAndRedoTheCommitted)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        MainWindowFixture f;
        // A random file: random records behind a header of zeros.
        QByteArray bytes(int(kMinimumFileSize), '\0');
        // The distribution is over int because the standard does not define it for char types. It
        // is used again below to draw leadership values, so the whole range from 0 to 255 is
        // tried.
        std::uniform_int_distribution<int> byte(0, 255);
        for (qsizetype i = qsizetype(kHeaderSize); i < bytes.size(); ++i) {
            bytes[i] = char(byte(rng));
        }
        test::writeFile(f.officerFilePath, bytes);
        TForm1& w = f.start();
        f.open(f.officerFilePath);
        // Copies the image instead of holding a reference, because the commits, undos and redos
        // below change the document's own one.
        const OfficerFile loaded = w.document().image();

        // Both ends are included. The same officer may be drawn more than once in the twelve
        // commits, which lets steps build on one another in one record.
        std::uniform_int_distribution<int> officer(kFirstOfficerNumber, kLastOfficerNumber);
        std::uniform_int_distribution<int> sexItem(0, 1);
        const int commits = 12;
        for (int n = 0; n < commits; ++n) {
            selectOfficer(w, officer(rng));
            w.Edit10->setText(QString::number(byte(rng)));
            w.ComboBox1->setCurrentIndex(sexItem(rng));
            QTest::mouseClick(w.Button1, Qt::LeftButton);
        }
        ASSERT_TRUE(f.dialogs.errors().empty()) << f.dialogs.errors().front().toStdString();
        const OfficerFile committed = w.document().image();
        EXPECT_NE(committed, loaded);
        EXPECT_LE(w.undoStack().count(), commits) << "a commit that stores nothing new is no step";

        // The loop trusts the action's enabled state to end it, so the state has to be refreshed
        // after each undo. If it stayed enabled at the bottom of the stack, the test would not
        // finish.
        while (w.UndoAction->isEnabled()) {
            w.UndoAction->trigger();
        }
        EXPECT_TRUE(w.document().image() == loaded) << "undo of all gives the loaded bytes";
        // Nothing was saved in between, so the file still holds the loaded bytes and the document
        // equals it again.
        EXPECT_FALSE(w.document().hasUnsavedChanges());
        while (w.RedoAction->isEnabled()) {
            w.RedoAction->trigger();
        }
        EXPECT_TRUE(w.document().image() == committed) << "redo of all gives the committed bytes";
        // The form shows the selected officer as the last step left it.
        const std::optional<int> slot = selectedSlot(w.ListView1);
        // An assertion and not an expectation, since the next line dereferences the optional.
        ASSERT_TRUE(slot);
        EXPECT_EQ(w.Edit10->text(), QString::number(readU8(committed.record(*slot), leadership)));
    }
}

// The unsaved state follows the bytes and not the direction of the step. After the save the file
// holds 77, so the undo makes the document differ from it and the redo makes it equal again. The
// sample must not hold 77 for officer 852 already, or the commit would store nothing new and leave
// no step.
TEST(History, UndoAcrossASaveMakesTheFileUnsavedAndRedoCleanAgain)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const int before = leadershipOf(w, 852);
    commitLeadership(w, 852, 77);
    EXPECT_TRUE(row(w, 852)->font(0).bold());
    EXPECT_EQ(w.statusLine().unsavedText(), QStringLiteral("已修改 1 名武将，未保存"));
    EXPECT_EQ(w.UndoAction->text(), QStringLiteral("撤销(&U) 确认 852 ") + w.roster().name(852));

    w.S1->trigger();
    EXPECT_FALSE(w.document().hasUnsavedChanges());
    EXPECT_FALSE(row(w, 852)->font(0).bold());
    EXPECT_EQ(w.statusLine().unsavedText(), QString());
    EXPECT_EQ(w.undoStack().count(), 1) << "saving keeps the history";

    // Another officer is selected before the undo, which shows that the step carries its own
    // record and does not act on whatever the form shows.
    selectOfficer(w, 850);
    w.UndoAction->trigger();
    EXPECT_EQ(leadershipOf(w, 852), before);
    EXPECT_TRUE(w.document().hasUnsavedChanges());
    EXPECT_TRUE(row(w, 852)->font(0).bold());
    EXPECT_EQ(row(w, 852)->text(LeadershipColumn), QString::number(before));
    EXPECT_EQ(w.statusLine().unsavedText(), QStringLiteral("已修改 1 名武将，未保存"));
    EXPECT_EQ(w.RedoAction->text(), QStringLiteral("重做(&R) 确认 852 ") + w.roster().name(852));

    w.RedoAction->trigger();
    EXPECT_EQ(leadershipOf(w, 852), 77);
    EXPECT_FALSE(w.document().hasUnsavedChanges()) << "back at the saved bytes";
    EXPECT_FALSE(row(w, 852)->font(0).bold());

    // Open clears the history; the status bar names the file.
    f.open(f.officerFilePath);
    EXPECT_EQ(w.undoStack().count(), 0);
    EXPECT_FALSE(w.UndoAction->isEnabled());
    EXPECT_EQ(w.statusLine().pathText(), QDir::toNativeSeparators(f.officerFilePath));
}

// The stack keeps the newest steps the setting allows and drops the oldest, the saved one among
// them; undo stops where they went, the history window says so, and "unsaved" still compares
// the records with the file.
TEST(History, TheOldestStepsBeyondTheLimitAreDroppedAndTheHistorySaysSo)
{
    MainWindowFixture f;
    // Has to come before f.start(), as the window is expected to come up with the limit in place.
    // The temporary QSettings writes its value to the ini file when it is destroyed at the end of
    // this statement.
    QSettings(f.dir.filePath(QStringLiteral("config/Veltrane.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("history/undoSteps"), 5);
    TForm1& w = f.start();
    EXPECT_EQ(w.undoStack().undoLimit(), 5);
    f.open(f.officerFilePath);
    // Eight commits against a limit of five: the steps that stored 1, 2 and 3 are dropped and
    // those that stored 4 to 8 remain. Undoing all five therefore ends at 3, while the file keeps
    // the 2 saved on the way.
    for (int value = 1; value <= 8; ++value) {
        commitLeadership(w, 852, value);
        if (value == 2) {
            w.S1->trigger(); // the file now holds 2, and that step is dropped below
        }
    }
    EXPECT_EQ(w.undoStack().count(), 5);
    EXPECT_TRUE(w.document().hasUnsavedChanges());
    int undone = 0;
    while (w.UndoAction->isEnabled()) {
        w.UndoAction->trigger();
        ++undone;
    }
    EXPECT_EQ(undone, 5);
    EXPECT_EQ(leadershipOf(w, 852), 3) << "the oldest kept step undone, no further";
    EXPECT_TRUE(w.document().hasUnsavedChanges()) << "the file holds 2";
    EXPECT_TRUE(row(w, 852)->font(0).bold());
    EXPECT_TRUE(w.windowTitle().endsWith(u'*'));

    // Opens the history window through its action and returns the text of the first row. The
    // queued step writes into a local variable, so it must run before trigger() returns. If the
    // view is not found the text stays empty and the comparison fails instead of crashing.
    const auto firstRow = [&] {
        QString text;
        f.dialogs.dialogSteps.push_back([&](QDialog& window) {
            const auto* view = window.findChild<QUndoView*>(QStringLiteral("HistoryView"));
            text = view ? view->model()->index(0, 0).data().toString() : QString();
            return 0;
        });
        w.HistoryAction->trigger();
        return text;
    };
    EXPECT_EQ(firstRow(), QStringLiteral("更早的 3 步已不再保留；文件的备份仍保存着它们"));

    // Three redone, then a commit: the two steps that could still be redone are gone, which
    // the note does not count; the commits after it drop the oldest again once the stack is full.
    for (int i = 0; i < 3; ++i) {
        w.RedoAction->trigger();
    }
    // The three redos took leadership from 3 to 6 and left two steps ahead. The commit replaces
    // those two, so the stack holds 3 + 1 = 4 steps.
    commitLeadership(w, 852, 20);
    EXPECT_EQ(w.undoStack().count(), 4);
    // This is the fifth step, which just fills the stack, so the note still counts 3.
    commitLeadership(w, 852, 21);
    EXPECT_EQ(firstRow(), QStringLiteral("更早的 3 步已不再保留；文件的备份仍保存着它们"));
    // The sixth step pushes out the oldest one: the count stays at 5 and the note goes from 3 to
    // 4.
    commitLeadership(w, 852, 22);
    EXPECT_EQ(w.undoStack().count(), 5);
    EXPECT_EQ(firstRow(), QStringLiteral("更早的 4 步已不再保留；文件的备份仍保存着它们"));

    // The document holds 22 and the file 2, so opening asks about the unsaved changes first. The
    // answer must be queued before that.
    f.dialogs.saveAnswers.push_back(SaveAnswer::Discard);
    f.open(f.officerFilePath);
    EXPECT_EQ(firstRow(), QStringLiteral("载入时")) << "a new file starts a new history";
}

// No value for history/undoSteps is written here, unlike in the test above, so this checks the
// default.
TEST(History, TheLimitIsAThousandStepsUnlessSetOtherwise)
{
    MainWindowFixture f;
    EXPECT_EQ(f.start().undoStack().undoLimit(), 1000);
}

TEST(History, CtrlZUndoesTheBoxsOwnTypingFirst)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const int before = leadershipOf(w, 852);
    commitLeadership(w, 852, 77);
    ASSERT_EQ(w.undoStack().index(), 1);

    // The shortcut of a menu action works in the active window, so the window is activated before
    // the keys are sent.
    w.activateWindow();
    w.Edit10->setFocus();
    // Puts the cursor at the end without selecting, so the typed 5 is appended and gives 775
    // instead of replacing the 77.
    w.Edit10->end(false);
    // Typed as keys, because setText would leave the box nothing of its own to undo.
    QTest::keyClicks(w.Edit10, QStringLiteral("5"));
    ASSERT_EQ(w.Edit10->text(), QStringLiteral("775"));
    QTest::keyClick(w.Edit10, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.Edit10->text(), QStringLiteral("77")) << "the box took its typing back";
    EXPECT_EQ(w.undoStack().index(), 1) << "the step is still done";

    // The box has no typing left to take back, so the same key now reaches the window's undo
    // stack.
    QTest::keyClick(w.Edit10, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.undoStack().index(), 0);
    EXPECT_EQ(leadershipOf(w, 852), before);
    EXPECT_EQ(w.Edit10->text(), QString::number(before)) << "the officer is shown as undone";

    QTest::keyClick(w.Edit10, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(leadershipOf(w, 852), 77) << "Ctrl+Shift+Z redoes";
}

TEST(History, TheChangeViewListsEachFieldAndRevertsOneOfficerAsOneStep)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile loaded = w.document().image();
    selectOfficer(w, 852);
    // The old values are kept as the texts the form shows, because after the commit it shows the
    // new ones.
    const QString wasName = w.Edit15->text();
    const QString wasLeadership = w.Edit10->text();
    const QString wasSex = w.ComboBox1->currentText();
    const QString wasFather = w.roster().name(readU16(loaded.record(3), father));
    w.Edit10->setText(QStringLiteral("99"));
    // Picks the other item whichever one the sample holds, so that the sex is sure to change.
    w.ComboBox1->setCurrentIndex(w.ComboBox1->currentIndex() == 0 ? 1 : 0);
    w.Edit15->setText(QStringLiteral("张"));
    w.ComboBox24->setCurrentIndex(0); // 阿会喃
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    commitLeadership(w, 900, 1);
    ASSERT_TRUE(f.dialogs.errors().empty());

    // Built after the commits, so the title of 852 already carries the new surname. A later check
    // makes sure of that.
    const QStringList titles{QStringLiteral("852 ") + w.roster().name(852),
                             QStringLiteral("900 ") + w.roster().name(900)};
    std::map<QString, QStringList> rows;
    QStringList officers;
    // Queued before the action is triggered, since the step runs while the dialog is open. The
    // cast to a reference throws if some other dialog comes up.
    f.dialogs.dialogSteps.push_back([&](QDialog& d) {
        auto& view = dynamic_cast<ChangesDialog&>(d);
        QTreeWidget* tree = view.tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            officers << tree->topLevelItem(i)->text(0);
        }
        const QTreeWidgetItem* first = tree->topLevelItem(0);
        for (int i = 0; first && i < first->childCount(); ++i) {
            rows[first->child(i)->text(0)] =
                QStringList{first->child(i)->text(1), first->child(i)->text(2)};
        }
        // The current row is a field below the officer, yet the revert takes back the whole
        // officer. The rows were copied before this point because the tree is drawn again
        // afterwards and its old items can no longer be used.
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QTest::mouseClick(view.revertButton(), Qt::LeftButton);
        EXPECT_EQ(tree->topLevelItemCount(), 1) << "drawn again without 852";
        return int(QDialog::Rejected);
    });
    w.ChangesAction->trigger();

    EXPECT_EQ(officers, titles);
    EXPECT_TRUE(titles[0].startsWith(QStringLiteral("852 张")));
    // A field missing from the view gives an empty list from the map, so the comparison fails
    // under the label named by the trace.
    const auto expect = [&](const char* label, const QString& was, const QString& now) {
        SCOPED_TRACE(label);
        EXPECT_EQ(rows[QString::fromUtf8(label)], (QStringList{was, now}));
    };
    expect("统率", wasLeadership, QStringLiteral("99"));
    expect("性别", wasSex,
           wasSex == QStringLiteral("男") ? QStringLiteral("女") : QStringLiteral("男"));
    expect("姓", wasName, QStringLiteral("张"));
    expect("父亲",
           readU16(loaded.record(3), father) == kNoOfficer
               ? QStringLiteral("无")
               : QString::number(readU16(loaded.record(3), father)) + u' ' + wasFather,
           QStringLiteral("0 阿会喃"));

    EXPECT_TRUE(std::equal(w.document().image().record(3).begin(),
                           w.document().image().record(3).end(), loaded.record(3).begin()))
        << "852 is back as loaded";
    EXPECT_EQ(leadershipOf(w, 900), 1);
    // The commit of 852, the commit of 900 and the revert, which itself can be undone. The newest
    // step has index 2.
    EXPECT_EQ(w.undoStack().count(), 3);
    EXPECT_TRUE(w.undoStack().text(2).startsWith(QStringLiteral("还原 852 ")));
    w.UndoAction->trigger();
    EXPECT_EQ(leadershipOf(w, 852), 99) << "the revert is one step";
}
