// Typing that "确认" never stored is not lost without a word: the status bar says so, and save,
// exit, the close box, open and reload ask first; moving to another row says it was dropped.
#include <algorithm>
#include <functional>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "editor/ChoiceBoxes.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using Shown = veltrane::test::ScriptedDialogs::Shown;

namespace {

// Has to be the record of the row startTyping selects: the form edits the row "852", while
// inMemory and onDisk read this slot.
constexpr int kSlot = 3; // officer 852
// Must fit one byte, since onDisk compares a single byte, and must differ from the officer's
// stored leadership, or the form would hold no edit to ask about.
constexpr int kTyped = 77;
const QString kQuestion = QStringLiteral("当前武将的修改尚未确认，是否确认？");
// The values are positions in the question's button row, 确认, 放弃, 取消, and are queued as they stand
// in askAnswers; reordering one side means reordering the other.
enum Answer { Confirm = 0, Drop = 1, Cancel = 2 };

// One way to leave or save the edited record. As the commands end differently, each brings its own
// test of having finished: a clean document, a hidden window or a fresh list.
struct Command
{
    const char* name;
    std::function<void(MainWindowFixture&)> run;
    std::function<bool(MainWindowFixture&)> wentOn; // past both questions
};

// startTyping leaves 852 current, so finding 850 current shows that the file was loaded again and
// the selection went back to the start.
bool loadedAgain(MainWindowFixture& f)
{
    return f.window->ListView1->currentItem()->text(0) == QStringLiteral("850");
}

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

// Reads the document's record, which typing alone leaves as it was; only a commit changes it.
int inMemory(MainWindowFixture& f)
{
    return readU8(f.window->document().image().record(kSlot), leadership);
}

// Reads the file afresh on each call. Record offsets count from the image, so the header size is
// added, and the cast keeps bytes above 127 from turning negative.
int onDisk(MainWindowFixture& f)
{
    return std::uint8_t(readFile(
        f.officerFilePath)[int(kHeaderSize + recordOffsetInImage(kSlot) + leadership.offset)]);
}

// The row is selected before the text is set, because moving to another row drops unconfirmed
// typing. Nothing here presses 确认.
void startTyping(MainWindowFixture& f, const QString& typed)
{
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const auto rows = w.ListView1->findItems(QStringLiteral("852"), Qt::MatchExactly, 0);
    w.ListView1->setCurrentItem(rows.front());
    w.Edit10->setText(typed);
}

} // namespace

// Six commands with three answers make 18 runs, each on a new fixture so that no commit or closed
// window carries over.
TEST(UnconfirmedTyping, EveryCommandAsksAndTheAnswerDecides)
{
    for (const Command& c : kCommands) {
        for (Answer answer : {Confirm, Drop, Cancel}) {
            const std::string tag = std::string(c.name) + ", answer " + std::to_string(answer);
            SCOPED_TRACE(tag);
            MainWindowFixture f;
            startTyping(f, QString::number(kTyped));
            const int before = inMemory(f);
            ASSERT_NE(before, kTyped);
            f.dialogs.askAnswers.push_back(answer);
            f.dialogs.saveAnswers.push_back(SaveAnswer::Discard); // after 确认, for the others
            c.run(f);

            // Stops the test here if no question came, since the search below would then yield
            // end() and be dereferenced.
            ASSERT_EQ(f.dialogs.count(Shown::Ask), 1);
            const auto asked = std::find_if(f.dialogs.shown.begin(), f.dialogs.shown.end(),
                                            [](const Shown& s) { return s.kind == Shown::Ask; });
            EXPECT_EQ(asked->text, kQuestion);
            EXPECT_EQ(f.dialogs.lastButtons,
                      (QStringList{QStringLiteral("确认"), QStringLiteral("放弃"),
                                   QStringLiteral("取消")}));
            EXPECT_TRUE(f.dialogs.errors().empty());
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
            // Save with 确认 puts 77 on disk. Exit with 确认 commits 77 to memory only, and the queued
            // Discard then leaves the old byte in the file, as 放弃 does for every command.
            EXPECT_EQ(onDisk(f), save && answer == Confirm ? kTyped : before);
        }
    }
}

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
        // Save is left out because a refused commit leaves the document without unsaved changes,
        // so its wentOn is true although nothing was saved; the file comparison below covers it.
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
    const QString name = w.roster().name(852);
    const auto rows = w.ListView1->findItems(QStringLiteral("853"), Qt::MatchExactly, 0);
    w.ListView1->setCurrentItem(rows.front());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.statusLine().noteText(), QStringLiteral("852 %1 的未确认修改已放弃").arg(name));
    EXPECT_EQ(w.statusLine().formText(), QString()) << "the new officer is shown untouched";
    // The dropped 77 never reached the record of 852, which still holds the value read before the
    // move.
    EXPECT_EQ(inMemory(f), shown.toInt());

    // Saving with nothing unconfirmed asks nothing.
    w.S1->trigger();
    EXPECT_EQ(f.dialogs.count(Shown::Ask), 0);
}
