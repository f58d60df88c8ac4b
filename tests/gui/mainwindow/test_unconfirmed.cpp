// Typing that "确认" never stored is not lost without a word: the status bar says so; save,
// exit, the close box, open, reload and a change of the row ask first, and the note after 放弃
// says it was dropped. Enter in the form confirms.
#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "gui/form/ChoiceBoxes.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using Shown = veltrane::test::ScriptedDialogs::Shown;

namespace {

// Must name the same officer that startTyping() selects, since inMemory() and onDisk() read this
// slot while the typing goes into the form for 852.
constexpr int kSlot = 3; // officer 852
// Has to differ from the leadership stored in the test file, or the typing would be no edit at
// all. The first test asserts this.
constexpr int kTyped = 77;
const QString kQuestion = QStringLiteral("当前武将的修改尚未确认，是否确认？");
// The values are button positions in the question, left to right. They are queued as scripted
// answers and also compared with the default and escape button, so the order must follow the
// dialog's.
enum Answer { Confirm = 0, Drop = 1, Cancel = 2 };

// One way of leaving the typing behind: run issues the command, and wentOn judges from the result
// whether it was carried out.
struct Command
{
    const char* name;
    std::function<void(MainWindowFixture&)> run;
    std::function<bool(MainWindowFixture&)> wentOn; // past both questions
};

// startTyping() leaves 852 current and a load makes 850 current, so 850 here means that the file
// was read anew.
bool loadedAgain(MainWindowFixture& f)
{
    return f.window->ListView1->currentItem()->text(0) == QStringLiteral("850");
}

// The name is more than a label: the tests compare it with "save" to treat that entry differently.
// Its wentOn is also true when nothing was ever committed, so by itself it does not prove that a
// save took place.
const Command kCommands[] = {
    {"save", [](MainWindowFixture& f) { f.window->S1->trigger(); },
     [](MainWindowFixture& f) { return !f.window->document().hasUnsavedChanges(); }},
    {"退出(&X)", [](MainWindowFixture& f) { f.window->x1->trigger(); },
     [](MainWindowFixture& f) { return !f.window->isVisible(); }},
    {"the close box", [](MainWindowFixture& f) { f.window->close(); },
     [](MainWindowFixture& f) { return !f.window->isVisible(); }},
    {"open", [](MainWindowFixture& f) { f.open(f.officerFilePath); }, loadedAgain},
    {"reload", [](MainWindowFixture& f) { f.window->R1->trigger(); }, loadedAgain},
    {"a recent file", [](MainWindowFixture& f) { f.window->RecentFileClick(f.officerFilePath); },
     loadedAgain},
};

// Reads the document and not the form, so typing shows up here once it has been committed.
int inMemory(MainWindowFixture& f)
{
    return readU8(f.window->document().image().record(kSlot), leadership);
}

// The byte's place in the file is the header size plus the record's offset plus the field's
// offset. The cast matters because char may be signed: a stored 200 would otherwise read as -56.
int onDisk(MainWindowFixture& f)
{
    return std::uint8_t(readFile(
        f.officerFilePath)[int(kHeaderSize + recordOffsetInImage(kSlot) + leadership.offset)]);
}

// Starts the window, loads the file and types without pressing the confirm button, so the caller
// begins with an unconfirmed edit. f.window may be used after this call.
void startTyping(MainWindowFixture& f, const QString& typed)
{
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    f.select(852);
    w.Edit10->setText(typed);
}

} // namespace

TEST(UnconfirmedTyping, EveryCommandAsksAndTheAnswerDecides)
{
    for (const Command& c : kCommands) {
        for (Answer answer : {Confirm, Drop, Cancel}) {
            const std::string tag = std::string(c.name) + ", answer " + std::to_string(answer);
            SCOPED_TRACE(tag);
            // A new fixture for each of the 18 pairs of command and answer, because a run may
            // close the window, write the file or leave scripted answers unused.
            MainWindowFixture f;
            startTyping(f, QString::number(kTyped));
            const int before = inMemory(f);
            ASSERT_NE(before, kTyped);
            f.dialogs.askAnswers.push_back(answer);
            f.dialogs.saveAnswers.push_back(SaveAnswer::Discard); // after 确认, for the others
            c.run(f);

            ASSERT_EQ(f.dialogs.count(Shown::Ask), 1);
            // Searched for by kind because the unsaved question may have been shown after it. The
            // count asserted above guarantees that the search finds one.
            const auto asked = std::find_if(f.dialogs.shown.begin(), f.dialogs.shown.end(),
                                            [](const Shown& s) { return s.kind == Shown::Ask; });
            EXPECT_EQ(asked->text, kQuestion);
            EXPECT_EQ(f.dialogs.lastButtons,
                      (QStringList{QStringLiteral("确认"), QStringLiteral("放弃"),
                                   QStringLiteral("取消")}));
            EXPECT_EQ(f.dialogs.lastDefaultButton, Confirm) << "Return confirms";
            EXPECT_EQ(f.dialogs.lastEscapeButton, Cancel) << "Esc and closing the box cancel";
            EXPECT_TRUE(f.dialogs.errors().empty());
            // 取消 stops the command before the unsaved question can come up, so the checks below
            // for a command that went on do not apply.
            if (answer == Cancel) {
                EXPECT_EQ(f.dialogs.count(Shown::AskSave), 0);
                EXPECT_EQ(inMemory(f), before);
                EXPECT_EQ(f.window->Edit10->text(), QString::number(kTyped)) << "typing kept";
                EXPECT_TRUE(f.window->isVisible());
                continue;
            }
            EXPECT_TRUE(c.wentOn(f));
            const bool save = std::string(c.name) == "save";
            // Only a confirmed commit is unsaved, so only it raises the unsaved question.
            EXPECT_EQ(f.dialogs.count(Shown::AskSave), answer == Confirm && !save ? 1 : 0);
            // Save with 确认 puts 77 on disk. Exit with 确认 commits 77 to memory, but the scripted
            // Discard then keeps the old value in the file, and 放弃 leaves the old value with any
            // command.
            EXPECT_EQ(onDisk(f), save && answer == Confirm ? kTyped : before);
        }
    }
}

// "abc" is not a number, so the commit behind 确认 fails with one error. The command must then stop,
// keeping the window open, the file unchanged and the text in the box.
TEST(UnconfirmedTyping, ARefusedCommitStopsTheCommand)
{
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        startTyping(f, QStringLiteral("abc"));
        const QByteArray file = readFile(f.officerFilePath);
        f.dialogs.askAnswers.push_back(Confirm);
        c.run(f);
        EXPECT_EQ(f.dialogs.errors().size(), 1u);
        // Save is left out because its wentOn is true here anyway: the refused commit left no
        // unsaved change. The comparison of the file's bytes below covers it.
        EXPECT_FALSE(c.wentOn(f) && std::string(c.name) != "save");
        EXPECT_TRUE(f.window->isVisible());
        EXPECT_EQ(readFile(f.officerFilePath), file);
        EXPECT_EQ(f.window->Edit10->text(), QStringLiteral("abc"));
    }
}

TEST(UnconfirmedTyping, TheStatusBarSaysSoAndMovingOnSaysTheTypingWasDropped)
{
    MainWindowFixture f;
    startTyping(f, QString::number(kTyped));
    TForm1& w = *f.window;
    QCoreApplication::processEvents();
    EXPECT_EQ(w.statusLine().formText(), QStringLiteral("当前武将有未确认的修改"));
    EXPECT_TRUE(w.formHasUnconfirmedEdits());

    // Typing the shown value back leaves nothing to confirm: the form is compared, not flagged.
    const QString shown = QString::number(inMemory(f));
    w.Edit10->setText(shown);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.statusLine().formText(), QString());

    w.Edit10->setText(QString::number(kTyped));
    // Read while 852 is still current, for the note expected after the row has moved on.
    const QString name = w.roster().name(852);
    const auto rows = w.ListView1->findItems(QStringLiteral("853"), Qt::MatchExactly, 0);
    // Queued before the row changes, because setCurrentItem() itself raises the question.
    f.dialogs.askAnswers.push_back(Drop);
    w.ListView1->setCurrentItem(rows.front());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.statusLine().noteText(), QStringLiteral("852 %1 的未确认修改已放弃").arg(name));
    EXPECT_EQ(w.statusLine().formText(), QString()) << "the new officer is shown untouched";
    EXPECT_EQ(inMemory(f), shown.toInt());

    // Saving with nothing unconfirmed asks nothing.
    const int asked = f.dialogs.count(Shown::Ask);
    w.S1->trigger();
    EXPECT_EQ(f.dialogs.count(Shown::Ask), asked);
}

namespace {

// A change of the row as a player makes it: a click on the row (the press selects, the release
// clicks), or the Down key in the list.
void clickRow(TForm1& w, const QString& officer)
{
    const auto rows = w.ListView1->findItems(officer, Qt::MatchExactly, 0);
    ASSERT_EQ(rows.size(), 1);
    // The row must be in view for its rectangle to give a point inside the viewport.
    w.ListView1->scrollToItem(rows.front());
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {},
                      w.ListView1->visualItemRect(rows.front()).center());
}

// The officer is ignored and the parameter is there so that the function fits Way::change. Down
// moves one row from the current one, so it reaches 853 because startTyping() left 852 current.
void pressDown(TForm1& w, const QString&)
{
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_Down);
}

// Gives an empty string when no question was shown, so the comparison in the test fails instead of
// reading past the end.
QString firstQuestion(const MainWindowFixture& f)
{
    for (const Shown& s : f.dialogs.shown) {
        if (s.kind == Shown::Ask) {
            return s.text;
        }
    }
    return {};
}

// Empty unless exactly one row is selected, so a cancelled change that leaves both 852 and 853
// highlighted fails the test as well.
QString selectedRow(const TForm1& w)
{
    const auto selected = w.ListView1->selectedItems();
    return selected.size() == 1 ? selected.front()->text(0) : QString();
}

} // namespace

TEST(UnconfirmedTyping, ChangingTheRowAsksAndTheAnswerDecides)
{
    struct Way
    {
        const char* name;
        void (*change)(TForm1&, const QString&);
    };
    const Way ways[] = {{"a click", clickRow}, {"the Down key", pressDown}};
    for (const Way& way : ways) {
        for (Answer answer : {Confirm, Drop, Cancel}) {
            SCOPED_TRACE(std::string(way.name) + ", answer " + std::to_string(answer));
            MainWindowFixture f;
            startTyping(f, QString::number(kTyped));
            TForm1& w = *f.window;
            const int before = inMemory(f);
            const QString name = w.roster().name(852);
            f.dialogs.askAnswers.push_back(answer);
            way.change(w, QStringLiteral("853"));
            // Lets queued events finish first, so that a second question, or a selection put back
            // late, is seen by the checks below.
            QCoreApplication::processEvents();

            EXPECT_EQ(f.dialogs.count(Shown::Ask), 1) << "asked once for the press and the click";
            EXPECT_EQ(firstQuestion(f), kQuestion);
            EXPECT_TRUE(f.dialogs.errors().empty());
            EXPECT_EQ(inMemory(f), answer == Confirm ? kTyped : before);
            // 取消 must bring the highlight back to 852, while the other two answers let it move to
            // 853.
            EXPECT_EQ(selectedRow(w), answer == Cancel ? "852" : "853");
            EXPECT_EQ(w.Edit15->text() + w.Edit16->text(),
                      w.roster().name(answer == Cancel ? 852 : 853))
                << "the form shows the selected officer";
            // Checked in both directions: after 取消 the box still holds 77, and after 确认 or 放弃 it
            // shows the value of 853, which must not be 77 in the test file.
            EXPECT_EQ(w.Edit10->text() == QString::number(kTyped), answer == Cancel)
                << "取消 keeps the typing";
            EXPECT_EQ(w.statusLine().noteText(),
                      answer == Drop ? QStringLiteral("852 %1 的未确认修改已放弃").arg(name)
                                     : QString());
        }
    }
}

TEST(UnconfirmedTyping, ARefusedCommitKeepsTheRowAndAClickOnItKeepsTheTyping)
{
    MainWindowFixture f;
    startTyping(f, QStringLiteral("abc"));
    TForm1& w = *f.window;
    f.dialogs.askAnswers.push_back(Confirm);
    clickRow(w, QStringLiteral("853"));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.dialogs.errors().size(), 1u);
    EXPECT_EQ(selectedRow(w), QStringLiteral("852"));
    EXPECT_EQ(w.Edit10->text(), QStringLiteral("abc"));

    // Drops the question and the error of the first click, so that the emptiness check speaks of
    // the second click alone.
    f.dialogs.shown.clear();
    clickRow(w, QStringLiteral("852"));
    EXPECT_TRUE(f.dialogs.shown.empty()) << "no officer changes, nothing to ask";
    EXPECT_EQ(w.Edit10->text(), QStringLiteral("abc"));
}

TEST(UnconfirmedTyping, EnterConfirmsAndTheMemoKeepsEnterForItsLineBreaks)
{
    struct Case
    {
        const char* tag;
        // A function and not a pointer to the box, because the table is built before any window
        // exists and each case starts its own.
        QWidget* (*box)(TForm1&);
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Whether the key commits the form. If not, it must stay an ordinary line break in the
        // memo.
        bool confirms;
    };
    const Case cases[] = {
        {"Enter in 统率", [](TForm1& w) -> QWidget* { return w.Edit10; }, Qt::Key_Return,
         Qt::NoModifier, true},
        {"keypad Enter in 统率", [](TForm1& w) -> QWidget* { return w.Edit10; }, Qt::Key_Enter,
         Qt::KeypadModifier, true},
        {"Enter in 成长类型", [](TForm1& w) -> QWidget* { return w.ComboBox3; }, Qt::Key_Return,
         Qt::NoModifier, true},
        {"Enter in 列传", [](TForm1& w) -> QWidget* { return w.Memo1; }, Qt::Key_Return,
         Qt::NoModifier, false},
        {"Ctrl+Enter in 列传", [](TForm1& w) -> QWidget* { return w.Memo1; }, Qt::Key_Return,
         Qt::ControlModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainWindowFixture f;
        startTyping(f, QString());
        TForm1& w = *f.window;
        // startTyping() has just emptied 统率, which is itself an unconfirmed edit. Without this
        // reset the form would count as edited whatever happened in the box under test.
        w.Button2->click(); // 取消: the form as stored
        QWidget* box = c.box(w);
        box->setFocus();
        if (auto* choice = qobject_cast<QComboBox*>(box)) {
            // Typed through the input method, as Chinese text is.
            QInputMethodEvent typed;
            // Takes the entry after the current one, going round at the end: with 5 entries, index
            // 4 leads to 0. With at least two different entries the text is sure to be a change.
            typed.setCommitString(choice->itemText((choice->currentIndex() + 1) % choice->count()));
            // The committed text replaces the selection. Without it the new text would be joined
            // to the old and match no entry.
            choice->lineEdit()->selectAll();
            QApplication::sendEvent(choice, &typed);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
            // Puts the caret at the end, so the "x" and a later line break both land there. The
            // expected text, memoBefore plus a newline, relies on this.
            memo->moveCursor(QTextCursor::End);
            QTest::keyClicks(memo, QStringLiteral("x"));
        } else {
            // The cast holds because the remaining cases in the table both return Edit10.
            static_cast<QLineEdit*>(box)->selectAll();
            QTest::keyClicks(box, QString::number(kTyped));
        }
        // Without a pending edit, a form with nothing to confirm after the key would prove
        // nothing.
        ASSERT_TRUE(w.formHasUnconfirmedEdits());
        // Taken after the "x" was typed and before the key, so any difference afterwards comes
        // from Enter.
        const QString memoBefore = w.Memo1->toPlainText();
        QTest::keyClick(box, c.key, c.modifiers);

        EXPECT_EQ(w.formHasUnconfirmedEdits(), !c.confirms);
        // A confirmed edit is one undo step. The plain Enter in 列传 must push none.
        EXPECT_EQ(w.undoStack().count(), c.confirms ? 1 : 0);
        if (box == w.Memo1) {
            // Ctrl+Enter must commit without leaving a line break of its own in the text.
            EXPECT_EQ(w.Memo1->toPlainText(), c.confirms ? memoBefore : memoBefore + u'\n');
        }
    }
}
