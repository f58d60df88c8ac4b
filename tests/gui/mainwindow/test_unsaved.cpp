// Commits not yet saved are never lost silently: exit, the close box, open and reload ask
// first, and only then. Save, discard or cancel; a save that fails cancels.
#include <functional>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using Shown = veltrane::test::ScriptedDialogs::Shown;

namespace {

// The two constants name the same officer by different keys: the number finds the row in the list,
// the slot finds the record in the document image and in the file. They have to be changed
// together.
constexpr int kOfficer = 852;
constexpr int kSlot = 3;
constexpr std::uint8_t kCommitted = 77;

// `name` only labels failures. `run` starts the command with any dialog answers already queued,
// and `wentOn` is asked afterwards.
struct Command
{
    const char* name;
    std::function<void(MainWindowFixture&)> run;
    // Whether the command went on past the question.
    std::function<bool(MainWindowFixture&)> wentOn;
};

// Open and reload both load, which selects the first row again.
bool reloaded(MainWindowFixture& f)
{
    // Session leaves 852 selected, so 850 as the current row can only come from a fresh load. With
    // no current row the answer is false.
    const QTreeWidgetItem* current = f.window->ListView1->currentItem();
    return current && current->text(0) == QStringLiteral("850");
}

// Exit and the close box went on if the window is gone. For "open" the file dialog count must be
// 2, because Session's own opening already accounts for one.
const Command kCommands[] = {
    {"退出(&X)", [](MainWindowFixture& f) { f.window->x1->trigger(); },
     [](MainWindowFixture& f) { return !f.window->isVisible(); }},
    {"the close box", [](MainWindowFixture& f) { f.window->close(); },
     [](MainWindowFixture& f) { return !f.window->isVisible(); }},
    {"open", [](MainWindowFixture& f) { f.open(f.officerFilePath); },
     [](MainWindowFixture& f) { return f.dialogs.count(Shown::OpenFile) == 2 && reloaded(f); }},
    {"reload", [](MainWindowFixture& f) { f.window->R1->trigger(); }, reloaded},
};

class Session
{
public:
    explicit Session(MainWindowFixture& f) : f_(f)
    {
        // The order matters: the file's bytes are kept before a test edits or saves, so
        // `fileChanged` compares against the untouched state.
        f.start();
        f.open(f.officerFilePath);
        onDisk_ = readFile(f.officerFilePath);
        select(kOfficer);
        // Otherwise a load could not be told from no load by the selected row.
        EXPECT_EQ(list()->currentItem()->text(0), QString::number(kOfficer));
        // Ties the selected row to `kSlot`: the form must show the leadership stored in that
        // record, or the later checks would read another officer.
        EXPECT_EQ(f.window->Edit10->text(),
                  QString::number(readU8(f.window->document().image().record(kSlot), leadership)));
    }

    void select(int officerNumber)
    {
        // The number must be in the list, since `front()` needs at least one match.
        const auto rows = list()->findItems(QString::number(officerNumber), Qt::MatchExactly, 0);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(rows.front()).center());
    }
    // Types a new 统率 and, when `commit`, presses "确认".
    void edit(bool commit)
    {
        f_.window->Edit10->setText(QString::number(kCommitted));
        if (commit) {
            QTest::mouseClick(f_.window->Button1, Qt::LeftButton);
        }
    }
    int committedInMemory() const
    {
        // Reads the document image, not the form, so text that was typed but not confirmed does
        // not show up here.
        return readU8(f_.window->document().image().record(kSlot), leadership);
    }
    bool fileChanged() const { return readFile(f_.officerFilePath) != onDisk_; }
    int fileLeadership() const
    {
        // The byte lies at header size, plus the record's offset in the image, plus the field's
        // offset in the record. The cast keeps values above 127 from turning negative where `char`
        // is signed.
        return std::uint8_t(readFile(
            f_.officerFilePath)[int(kHeaderSize + recordOffsetInImage(kSlot) + leadership.offset)]);
    }
    QTreeWidget* list() const { return f_.window->ListView1; }

private:
    // Held by reference, so the fixture has to be declared before the session and outlive it.
    MainWindowFixture& f_;
    QByteArray onDisk_;
};

} // namespace

TEST(UnsavedChanges, WithoutCommitsNothingAsks)
{
    for (const Command& c : kCommands) {
        for (bool typedOnly : {false, true}) {
            // A fresh fixture for each round, because a command may close the window or reload the
            // document.
            MainWindowFixture f;
            Session s(f);
            if (typedOnly) {
                s.edit(false);                     // typed into the form but never committed
                f.dialogs.askAnswers.push_back(1); // "放弃" the unconfirmed typing
            }
            c.run(f);
            // Unconfirmed typing and unsaved commits raise different questions; here only the
            // first may appear.
            EXPECT_EQ(f.dialogs.count(Shown::Ask), typedOnly ? 1 : 0) << c.name;
            EXPECT_EQ(f.dialogs.count(Shown::AskSave), 0) << c.name;
            EXPECT_TRUE(c.wentOn(f)) << c.name;
            EXPECT_FALSE(s.fileChanged()) << c.name;
        }
    }
}

TEST(UnsavedChanges, ASavedCommitAsksNoMore)
{
    for (const Command& c : kCommands) {
        MainWindowFixture f;
        Session s(f);
        s.edit(true);
        f.window->S1->trigger();
        // Proves the save reached the file first, so the missing question below is due to the
        // save.
        EXPECT_EQ(s.fileLeadership(), kCommitted) << c.name;
        c.run(f);
        EXPECT_EQ(f.dialogs.count(Shown::AskSave), 0) << c.name;
        EXPECT_TRUE(c.wentOn(f)) << c.name;
    }
}

TEST(UnsavedChanges, ACommitAsksAndTheAnswerDecides)
{
    for (const Command& c : kCommands) {
        for (SaveAnswer answer : {SaveAnswer::Save, SaveAnswer::Discard, SaveAnswer::Cancel}) {
            MainWindowFixture f;
            Session s(f);
            s.edit(true);
            EXPECT_EQ(s.committedInMemory(), kCommitted) << c.name;
            f.dialogs.saveAnswers.push_back(answer);
            c.run(f);

            const auto tag = std::string(c.name) + ", answer " + std::to_string(int(answer));
            EXPECT_EQ(f.dialogs.count(Shown::AskSave), 1) << tag;
            EXPECT_EQ(f.dialogs.count(Shown::Error), 0) << tag;
            // Save and Discard both let the command go on; only Cancel stops it.
            EXPECT_EQ(c.wentOn(f), answer != SaveAnswer::Cancel) << tag;
            if (answer == SaveAnswer::Save) {
                EXPECT_EQ(s.fileLeadership(), kCommitted) << tag;
            } else {
                EXPECT_FALSE(s.fileChanged()) << tag;
            }
            if (answer == SaveAnswer::Cancel) {
                EXPECT_EQ(s.committedInMemory(), kCommitted) << "the commit is still there";
            }
        }
    }
}

TEST(UnsavedChanges, ASaveThatFailsCancelsTheCommand)
{
    for (const Command& c : kCommands) {
        MainWindowFixture f;
        Session s(f);
        s.edit(true);
        // An assertion, because with the file still there the save could succeed and the rest
        // would test nothing.
        ASSERT_TRUE(QFile::remove(f.officerFilePath)); // saving never creates the file
        f.dialogs.saveAnswers.push_back(SaveAnswer::Save);
        c.run(f);

        EXPECT_EQ(f.dialogs.count(Shown::AskSave), 1) << c.name;
        EXPECT_EQ(f.dialogs.count(Shown::Error), 1) << c.name;
        EXPECT_FALSE(c.wentOn(f)) << c.name;
        // The failed save must leave the commit in memory, so it can still be saved later.
        EXPECT_EQ(s.committedInMemory(), kCommitted) << c.name;
        EXPECT_FALSE(QFile::exists(f.officerFilePath)) << c.name;
    }
}
