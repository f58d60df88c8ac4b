// What the form tells before a commit: the byte count and the warning colour of the name boxes and
// the biography as they are typed, and the note of a choice box left empty by a value outside
// its list.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "gui/form/FormNotes.h"
#include "support/EditorForm.h"

namespace veltrane {
namespace {

using test::EditorForm;

// Checks that the notes on the edit form follow its boxes as their content changes. Each test
// attaches a FormNotes to a fresh EditorForm, changes a box through its own widget, then reads
// back the status text and the box's colour or tool tip. The tests make no call that reports a
// change to FormNotes, so it has to notice by itself. The warning is read from the palette's Base
// colour, which is what the user sees behind the text.
bool warned(const QWidget* box)
{
    return box->palette().color(QPalette::Base) == warningColour();
}

TEST(FormNotes, NameAndBiographyCountTheirBytesAndWarnWhileTheyCannotBeStoredWhole)
{
    EditorForm form;
    FormNotes notes(form, form.tables, [](const QString&) {});
    // Two causes raise the warning. 关羽a takes 2 + 2 + 1 = 5 bytes where 4 fit, while 张秦 fits
    // exactly but holds a character the game cannot store. In the biography a single \n counts as
    // two bytes, so the last text is 4 + 2 + 4 = 10.
    const struct
    {
        const char* tag;
        QWidget* box;
        QString text;
        QString status;
        bool warning;
    } cases[] = {
        {"empty", form.Edit15, {}, QStringLiteral("姓 0/4 字节"), false},
        {"full", form.Edit15, QStringLiteral("张飞"), QStringLiteral("姓 4/4 字节"), false},
        {"one byte over", form.Edit16, QStringLiteral("关羽a"),
         QStringLiteral("名 5/4 字节，超出 1 字节，确认时截去"), true},
        {"unstorable", form.Edit17, QStringLiteral("张秦"),
         QStringLiteral("字 4/4 字节，游戏无法保存的字符：秦"), true},
        {"biography line break takes two", form.Memo1, QStringLiteral("刘备\n曹操"),
         QStringLiteral("列传 10/500 字节"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        if (auto* edit = qobject_cast<QLineEdit*>(c.box)) {
            edit->setText(c.text);
        } else {
            static_cast<QPlainTextEdit*>(c.box)->setPlainText(c.text);
        }
        EXPECT_EQ(notes.statusFor(c.box), std::optional<QString>(c.status));
        EXPECT_EQ(warned(c.box), c.warning);
    }
    // Edit16 still holds 关羽a and its warning colour from the loop, so this shows the colour being
    // taken back, not merely absent.
    form.Edit16->setText(QStringLiteral("关羽"));
    EXPECT_FALSE(warned(form.Edit16)) << "the warning goes with the text that caused it";
    EXPECT_EQ(notes.statusFor(form.Edit1), std::nullopt) << "a number box has no byte count";
}

TEST(FormNotes, AChoiceBoxEmptiedByAStoredValueOutsideItsListSaysSoWhileEmpty)
{
    EditorForm form;
    FormNotes notes(form, form.tables, [](const QString&) {});
    writeU8(form.rec(1), personality, 150);
    form.load();
    const QString note = QStringLiteral("存储值 150，不在列表中；不修改则保留原值");
    QComboBox* box = form.ComboBox19;
    // The rest depends on the stored 150 having left the box empty, so the test stops here if an
    // item is selected.
    ASSERT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->toolTip(), note);
    EXPECT_EQ(notes.statusFor(box->lineEdit()), std::optional<QString>(note));

    box->setCurrentIndex(1);
    EXPECT_EQ(box->toolTip(), QString()) << "a picked item replaces the stored value";
    EXPECT_EQ(notes.statusFor(box->lineEdit()), std::nullopt);
    box->setCurrentIndex(-1);
    EXPECT_EQ(box->toolTip(), note) << "emptied again, the commit keeps the stored value";

    EXPECT_EQ(form.ComboBox20->toolTip(), QString()) << "a listed value carries no note";
}

} // namespace
} // namespace veltrane
