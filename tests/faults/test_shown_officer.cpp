// Faults between showing an officer and committing the form, through the real main window and
// files on disk: a portrait the archive cannot give (an index entry whose block lies past the
// end, an archive cut short while the program runs) must not leave the officer shown before in
// the form, where the next commit would write it; a choice box holding a typo refuses the
// commit; and after any refusal the focus is in the box meant.
#include <functional>
#include <ostream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "gui/form/FormBindings.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;

namespace {

constexpr int kBefore = 850;
constexpr int kUnreadable = 851; // portrait 0
constexpr int kSlotOfUnreadable = 2;

// A click on the officer's row, as the mouse gives it: the selection changes and the row is
// clicked, and each signal shows the officer.
void clickRow(TForm1& w, int officerNumber)
{
    const auto found = w.ListView1->findItems(QString::number(officerNumber), Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    w.ListView1->scrollToItem(found.front());
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {},
                      w.ListView1->visualItemRect(found.front()).center());
    ASSERT_EQ(w.ListView1->currentItem(), found.front());
}

// What every bound control shows.
QStringList formShown(const TForm1& w)
{
    QStringList s;
    for (auto edit : boundControls<QLineEdit>()) {
        s << (w.*edit)->text();
    }
    for (auto box : boundControls<QComboBox>()) {
        s << QString::number((w.*box)->currentIndex()) + QLatin1Char(' ') + (w.*box)->currentText();
    }
    for (auto check : boundControls<QCheckBox>()) {
        s << ((w.*check)->isChecked() ? QStringLiteral("x") : QStringLiteral("-"));
    }
    s << w.Memo1->toPlainText();
    return s;
}

QByteArray recordOnDisk(const QString& path, int slot)
{
    return readFile(path).mid(qsizetype(kHeaderSize + recordOffsetInImage(slot)),
                              qsizetype(kRecordSize));
}

std::size_t errorCount(const MainWindowFixture& f)
{
    return f.dialogs.errors().size();
}

// What showing and committing the officer does with a portrait that reads well.
struct Healthy
{
    QStringList shown;
    QByteArray committed;
};

Healthy healthyShowAndCommit()
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    clickRow(w, kBefore);
    clickRow(w, kUnreadable);
    Healthy h{formShown(w), {}};
    w.Button1->click();
    w.S1Click();
    EXPECT_TRUE(f.dialogs.errors().empty());
    h.committed = recordOnDisk(f.officerFilePath, kSlotOfUnreadable);
    return h;
}

struct ArchiveFault
{
    const char* name;
    bool beforeStart; // else after the officer file is open
    std::function<void(const QString& archive)> inject;
};

const ArchiveFault kArchiveFaults[] = {
    {"BlockPastTheEnd", true,
     [](const QString& archive) {
         // The entry of portrait 0: primary offset 0xFFFFFFF0, dataLength 0xFFFFFFFF.
         QFile file(archive);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.seek(kIndexOffset));
         const char entry[] = {'\xF0', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
         ASSERT_EQ(file.write(entry, sizeof entry), qint64(sizeof entry));
     }},
    {"ArchiveCutShortWhileRunning", false,
     [](const QString& archive) {
         // The index stays whole; every block is gone.
         ASSERT_TRUE(QFile::resize(archive, kIndexOffset + kIndexEntrySize * kPortraitNumbers));
     }},
};

// Failures name the row, not its bytes.
void PrintTo(const ArchiveFault& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadablePortrait : public ::testing::TestWithParam<ArchiveFault>
{
};

TEST_P(UnreadablePortrait, LeavesNothingOfTheOfficerBeforeAndCommitsTheRecordsOwnValues)
{
    const ArchiveFault& fault = GetParam();
    const Healthy healthy = healthyShowAndCommit();
    ASSERT_FALSE(healthy.committed.isEmpty());

    MainWindowFixture f;
    const QString archive = f.gameFolder + QStringLiteral("Media/face/San11Face00.fce");
    if (fault.beforeStart) {
        ASSERT_NO_FATAL_FAILURE(fault.inject(archive));
    }
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    if (!fault.beforeStart) {
        ASSERT_NO_FATAL_FAILURE(fault.inject(archive));
    }
    ASSERT_EQ(errorCount(f), 0u);

    ASSERT_NO_FATAL_FAILURE(clickRow(w, kBefore));
    ASSERT_NO_FATAL_FAILURE(clickRow(w, kUnreadable));
    const auto errors = f.dialogs.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.size(), 1u) << "one error for one click";
    EXPECT_TRUE(errors.front().contains(QStringLiteral("文件不完整，读取超出了文件末尾")))
        << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(QDir::toNativeSeparators(archive)))
        << errors.front().toStdString();
    EXPECT_EQ(w.Image1->pixmap().toImage(), w.placeholder().toImage());
    EXPECT_EQ(formShown(w), healthy.shown) << "every control shows the record";
    EXPECT_EQ(w.currentPortrait(), 0);

    // The commit goes through, and the form shown again says nothing more.
    const std::size_t before = errorCount(f);
    w.Button1->click();
    EXPECT_EQ(errorCount(f), before) << "the commit and its re-show raise no error";
    EXPECT_EQ(formShown(w), healthy.shown);
    w.S1Click();
    EXPECT_EQ(errorCount(f), before);
    EXPECT_EQ(recordOnDisk(f.officerFilePath, kSlotOfUnreadable), healthy.committed)
        << "851 holds its own values, not 850's";

    // Shown anew later, the portrait is reported again.
    ASSERT_NO_FATAL_FAILURE(clickRow(w, kBefore));
    ASSERT_NO_FATAL_FAILURE(clickRow(w, kUnreadable));
    EXPECT_EQ(errorCount(f), before + 1);
}

INSTANTIATE_TEST_SUITE_P(ArchiveFaults, UnreadablePortrait, ::testing::ValuesIn(kArchiveFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The officer file with one byte of one officer's record changed, for stored values the form's
// lists lack.
void patchRecord(const QString& path, int slot, const Field& field, std::uint8_t value)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(kHeaderSize + recordOffsetInImage(slot) + field.offset)));
    ASSERT_TRUE(file.putChar(char(value)));
}

constexpr int kOfficer = 852; // skill 60
constexpr int kSlot = 3;

// Types into the box's edit field as a user does: everything selected, then the keys.
void retype(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    } else if (text.front().unicode() < 0x80) {
        QTest::keyClicks(box->lineEdit(), text);
    } else {
        // Chinese arrives through the input method, as a commit string.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(box->lineEdit(), &event);
    }
}

// The window open on the sample file with officer 852 shown, its record patched first.
struct OpenWindow
{
    explicit OpenWindow(std::function<void(const QString&)> patch = {})
    {
        if (patch) {
            patch(f.officerFilePath);
        }
        w = &f.start();
        w->activateWindow();
        active = QTest::qWaitForWindowActive(w);
        f.open(f.officerFilePath);
        clickRow(*w, kOfficer);
    }
    MainWindowFixture f;
    TForm1* w = nullptr;
    bool active = false;
};

struct ChoiceCase
{
    const char* name;
    QComboBox* FormControls::*box;
    Field field;
    int stored;          // before the commit
    const char* typed;   // nullptr: left as shown
    const char* refusal; // nullptr: the commit goes through
    int storedAfter;
};

const ChoiceCase kChoiceCases[] = {
    {"TypoWhereASkillWasChosen", &FormControls::ComboBox2, skill, 60, "xyz",
     "“特技”：没有名为“xyz”的项目", 60},
    {"TypoInAnOfficerBox", &FormControls::ComboBox24, father, 0xFF, "qq",
     "“父亲”：没有名为“qq”的项目", 0xFF},
    {"TypoOverAValueOutsideTheList", &FormControls::ComboBox2, skill, 150, "xyz",
     "“特技”：没有名为“xyz”的项目", 150},
    {"EmptiedBoxStoresNothingChosen", &FormControls::ComboBox2, skill, 60, "", nullptr, 255},
    {"ValueOutsideTheListLeftAlone", &FormControls::ComboBox2, skill, 150, nullptr, nullptr, 150},
    {"TextThatBeginsAnItemChoosesIt", &FormControls::ComboBox2, skill, 60, "飞", nullptr, 0},
};

// Failures name the row, not its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChoiceBoxText : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(ChoiceBoxText, TypoIsRefusedNamingTheBoxWhileEmptiedAndUntouchedBoxesStoreAsBefore)
{
    const ChoiceCase& c = GetParam();
    OpenWindow o(
        [&c](const QString& path) { patchRecord(path, kSlot, c.field, std::uint8_t(c.stored)); });
    TForm1& w = *o.w;
    const QByteArray before = recordOnDisk(o.f.officerFilePath, kSlot);
    const OfficerFile image = w.document().image();
    QComboBox* box = w.*c.box;
    if (c.typed) {
        retype(box, QString::fromUtf8(c.typed));
    }
    w.Edit10->setText(QStringLiteral("99")); // "统率", so a refusal visibly keeps the record
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    const auto errors = o.f.dialogs.errors();
    if (c.refusal) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front(), QString::fromUtf8(c.refusal));
        EXPECT_TRUE(w.document().image() == image) << "a refused commit changes nothing";
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.typed)) << "the typo stays";
        return;
    }
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    w.S1Click();
    QByteArray expected = before;
    expected[commitMarker.offset] = char(kCommitted);
    expected[leadership.offset] = char(99);
    expected[c.field.offset] = char(c.storedAfter);
    EXPECT_EQ(recordOnDisk(o.f.officerFilePath, kSlot), expected);
}

INSTANTIATE_TEST_SUITE_P(Commit, ChoiceBoxText, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refusal
{
    const char* name;
    std::function<QWidget*(TForm1&)> spoil; // returns the box meant
    QString selected;
};

const QString kEmoji = QStringLiteral("😀");

const Refusal kRefusals[] = {
    {"NumberThatIsNoInteger",
     [](TForm1& w) -> QWidget* {
         w.Edit12->setText(QStringLiteral("9x"));
         return w.Edit12;
     },
     QStringLiteral("9x")},
    {"CharacterGbkLacksInAName",
     [](TForm1& w) -> QWidget* {
         w.Edit16->setText(kEmoji);
         return w.Edit16;
     },
     kEmoji},
    {"CharacterGbkLacksInTheBiography",
     [](TForm1& w) -> QWidget* {
         w.Memo1->setPlainText(QStringLiteral("ab\n") + kEmoji);
         return w.Memo1;
     },
     QStringLiteral("ab") + QChar(QChar::ParagraphSeparator) + kEmoji},
    {"TypoInTheLastChoiceBox",
     [](TForm1& w) -> QWidget* {
         retype(w.ComboBox40, QStringLiteral("qq"));
         return w.ComboBox40;
     },
     QStringLiteral("qq")},
};

// Failures name the row, not its bytes.
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedCommit : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(RefusedCommit, PutsTheFocusInTheOffendingBoxWithItsTextSelected)
{
    const Refusal& c = GetParam();
    OpenWindow o;
    ASSERT_TRUE(o.active);
    TForm1& w = *o.w;
    QWidget* meant = c.spoil(w);
    // The click puts the focus on the button first.
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    ASSERT_EQ(o.f.dialogs.errors().size(), 1u);

    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused == meant || focused->parentWidget() == meant)
        << "focus on " << focused->metaObject()->className();
    QString selected;
    if (auto* edit = qobject_cast<QLineEdit*>(meant)) {
        selected = edit->selectedText();
    } else if (auto* box = qobject_cast<QComboBox*>(meant)) {
        selected = box->lineEdit()->selectedText();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(meant)) {
        selected = memo->textCursor().selectedText();
    }
    EXPECT_EQ(selected, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Commit, RefusedCommit, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
