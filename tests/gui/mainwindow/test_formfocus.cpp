// The form as the keyboard walks it: Tab follows the page as the eye reads it, and a choice box
// the focus has passed shows the start of its text, a text too long for it ending in "…".
#include <algorithm>
#include <map>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "gui/form/ChoiceBoxes.h"
#include "gui/form/DropDownWidth.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;

namespace {

// Columns of `image` within `rows` that hold a pixel darker than the background by much: ink.
bool inkInColumn(const QImage& image, int x, int top, int bottom)
{
    const int background = qGray(image.pixel(0, image.height() / 2));
    for (int y = top; y <= bottom; ++y) {
        if (background - qGray(image.pixel(x, y)) > 96) {
            return true;
        }
    }
    return false;
}

// The item of `box` whose text is widest in the box's font.
int widestItem(const QComboBox& box)
{
    const QFontMetrics metrics(box.lineEdit()->font());
    int widest = 0;
    for (int i = 1; i < box.count(); ++i) {
        if (metrics.horizontalAdvance(box.itemText(i)) >
            metrics.horizontalAdvance(box.itemText(widest))) {
            widest = i;
        }
    }
    return widest;
}

} // namespace

TEST(FormFocus, ClosedChoiceBoxesShowTheStartOfTheirTextAndCutNoCharacter)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    const QList<QComboBox*> boxes = w.Button1->parentWidget()->findChildren<QComboBox*>();
    std::map<QComboBox*, QRect> places;
    for (QComboBox* box : boxes) {
        places[box] = box->geometry();
        box->setCurrentIndex(widestItem(*box));
        // Where a caret at the end of a long text leaves the field: scrolled to the end.
        box->lineEdit()->end(false);
    }

    // Tab from the list through the whole form and back to the list.
    w.ListView1->setFocus(Qt::TabFocusReason);
    for (int guard = 0; guard < 200; ++guard) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == w.ComboBox3) {
            EXPECT_EQ(w.ComboBox3->lineEdit()->cursorPosition(), 0) << "its start in view";
            EXPECT_EQ(w.ComboBox3->lineEdit()->selectedText(), w.ComboBox3->currentText())
                << "Tab still selects the whole text";
        }
        if (QApplication::focusWidget() == w.ListView1) {
            break;
        }
    }
    ASSERT_EQ(QApplication::focusWidget(), w.ListView1);

    int elided = 0;
    for (QComboBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        QLineEdit* edit = box->lineEdit();
        const QString full = box->currentText();
        const QString shown = closedChoiceText(*box);
        const QRect room = choiceTextRect(edit);
        EXPECT_EQ(box->geometry(), places[box]) << "the box keeps its place and size";
        EXPECT_EQ(edit->cursorPosition(), 0);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(shown), room.width());
        if (shown == full) {
            continue;
        }
        ++elided;
        EXPECT_EQ(shown.back(), u'…');
        EXPECT_TRUE(full.startsWith(shown.chopped(1))) << "the start of the text";
        EXPECT_TRUE(box->toolTip().startsWith(full + u'\n') || box->toolTip() == full)
            << "the whole text is in the tooltip";
        const QImage drawn = edit->grab().toImage();
        EXPECT_FALSE(inkInColumn(drawn, room.right(), room.top(), room.bottom()))
            << "no character reaches the edge, cut";
    }
    EXPECT_GT(elided, 0);
    EXPECT_NE(closedChoiceText(*w.ComboBox3), w.ComboBox3->currentText())
        << "the growth type 早熟持续型 does not fit its box";
}

TEST(FormFocus, TabFollowsThePage)
{
    const QStringList expected = {
        "ListView1",
        // 个人
        "Edit15", "Edit16", "Edit17", "Edit18", "Edit19", "Edit20", "ComboBox1", "Button3",
        // 形象
        "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit23", "Edit21",
        "Edit22",
        // 能力
        "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "ComboBox3", "ComboBox4", "ComboBox5",
        "ComboBox6", "ComboBox7", "ComboBox2",
        // 兵种属性
        "ComboBox13", "ComboBox14", "ComboBox15", "ComboBox16", "ComboBox17", "ComboBox18",
        // 性格
        "ComboBox8", "ComboBox9", "ComboBox10", "ComboBox11", "ComboBox19", "ComboBox20",
        "ComboBox21", "ComboBox22", "ComboBox12", "ComboBox23",
        // 舌战特技
        "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
        // 列传
        "Memo1",
        // 人际关系, 亲近武将, 厌恶武将
        "ComboBox24", "ComboBox25", "ComboBox26", "Edit25", "Edit24", "Edit1", "ComboBox28",
        "ComboBox29", "ComboBox30", "ComboBox31", "ComboBox32", "ComboBox33", "ComboBox34",
        "ComboBox35", "ComboBox36", "ComboBox37", "ComboBox38", "ComboBox39", "ComboBox40",
        // 确认, 取消
        "Button1", "Button2"};

    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath); // enables 选择头像
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.ListView1->setFocus(Qt::TabFocusReason);
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, expected);
}
