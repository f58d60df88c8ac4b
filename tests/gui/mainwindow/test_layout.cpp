// The main window's client area held against the designed form: every control's kind, parent,
// position, size and caption, the labels before the controls, the officer list's columns and
// behaviour, the combo boxes, and the tab order of the top-level controls.
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "gui/form/GroupFrameStyle.h"
#include "gui/mainwindow/Unit1Layout.h"
#include "support/Fonts.h"

// Readable failure messages. File-local, so another test file's printers cannot clash at link.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// The test library finds PrintTo through the namespace of the argument's type. Qt's types are in
// the global namespace, so these overloads have to stay outside veltrane.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.join(", ").toStdString();
}
// Prints position and then size, in the order of the columns in the control table, so a failing
// rectangle can be compared with its row directly.
static void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ", " << r.y() << " " << r.width() << " x " << r.height();
}

namespace veltrane {
namespace {

// The sorts of control in the table. className() maps each one to the Qt class that the widget has
// to inherit.
enum class Kind { Group, Edit, Combo, Check, Button, Memo, Picture, List };

// One control as designed. The name is the object name it is looked up by, and the member function
// fetches the same control from FormControls, so that the two ways to reach it can be compared.
struct Expected
{
    const char* name;
    std::function<QWidget*(const FormControls&)> member;
    Kind kind;
    const char* parent; // "" for the client area
    // Relative to the parent, as QWidget::geometry() is: a control in a group box counts from the
    // corner of that box and not from the client area.
    int x, y, w, h;
    const char* caption;
};

// Fills the first two fields of a row from one identifier. C(Edit2) gives the string "Edit2" and a
// lambda returning c.Edit2, so name and member cannot drift apart. The return type is spelled out
// because the members have different pointer types and must all come out as QWidget*.
#define C(name) #name, [](const FormControls& c) -> QWidget* { return c.name; }

// Written from the form's layout tables, one row per control.
const std::vector<Expected> kControls = {
    {C(GroupBox1), Kind::Group, "", 8, 8, 361, 585, "新武将"},
    {C(GroupBox2), Kind::Group, "", 376, 8, 225, 113, "形象"},
    {C(GroupBox3), Kind::Group, "", 608, 8, 217, 161, "能力"},
    {C(GroupBox4), Kind::Group, "", 608, 176, 217, 81, "兵种属性"},
    {C(GroupBox5), Kind::Group, "", 656, 264, 169, 137, "列传"},
    {C(GroupBox6), Kind::Group, "", 376, 264, 201, 137, "性格"},
    {C(GroupBox7), Kind::Group, "", 376, 408, 449, 161, "人际关系"},
    {C(Button1), Kind::Button, "", 696, 576, 57, 20, "确认"},
    {C(Button2), Kind::Button, "", 768, 576, 57, 20, "取消"},
    {C(GroupBox10), Kind::Group, "", 376, 128, 225, 129, "个人"},
    {C(GroupBox11), Kind::Group, "", 584, 264, 65, 137, "舌战特技"},
    {C(ListView1), Kind::List, "GroupBox1", 8, 16, 345, 561, ""},
    // 形象
    {C(Edit2), Kind::Edit, "GroupBox2", 40, 16, 33, 20, ""},
    {C(Edit3), Kind::Edit, "GroupBox2", 40, 40, 33, 20, ""},
    {C(Edit4), Kind::Edit, "GroupBox2", 40, 64, 33, 20, ""},
    {C(Edit5), Kind::Edit, "GroupBox2", 112, 16, 33, 20, ""},
    {C(Edit6), Kind::Edit, "GroupBox2", 112, 40, 33, 20, ""},
    {C(Edit7), Kind::Edit, "GroupBox2", 112, 64, 33, 20, ""},
    {C(Edit8), Kind::Edit, "GroupBox2", 184, 16, 33, 20, ""},
    {C(Edit9), Kind::Edit, "GroupBox2", 184, 40, 33, 20, ""},
    {C(Edit23), Kind::Edit, "GroupBox2", 184, 64, 33, 20, ""},
    {C(Edit21), Kind::Edit, "GroupBox2", 80, 88, 33, 20, ""},
    {C(Edit22), Kind::Edit, "GroupBox2", 184, 88, 33, 20, ""},
    // 能力
    {C(Edit10), Kind::Edit, "GroupBox3", 40, 16, 33, 20, ""},
    {C(Edit11), Kind::Edit, "GroupBox3", 40, 40, 33, 20, ""},
    {C(Edit12), Kind::Edit, "GroupBox3", 40, 64, 33, 20, ""},
    {C(Edit13), Kind::Edit, "GroupBox3", 40, 88, 33, 20, ""},
    {C(Edit14), Kind::Edit, "GroupBox3", 40, 112, 33, 20, ""},
    {C(ComboBox3), Kind::Combo, "GroupBox3", 136, 16, 73, 20, ""},
    {C(ComboBox4), Kind::Combo, "GroupBox3", 136, 40, 73, 20, ""},
    {C(ComboBox5), Kind::Combo, "GroupBox3", 136, 64, 73, 20, ""},
    {C(ComboBox6), Kind::Combo, "GroupBox3", 136, 88, 73, 20, ""},
    {C(ComboBox7), Kind::Combo, "GroupBox3", 136, 112, 73, 20, ""},
    {C(ComboBox2), Kind::Combo, "GroupBox3", 40, 136, 57, 20, ""},
    // 兵种属性
    {C(ComboBox13), Kind::Combo, "GroupBox4", 32, 16, 41, 20, ""},
    {C(ComboBox14), Kind::Combo, "GroupBox4", 96, 16, 41, 20, ""},
    {C(ComboBox15), Kind::Combo, "GroupBox4", 160, 16, 41, 20, ""},
    {C(ComboBox16), Kind::Combo, "GroupBox4", 32, 48, 41, 20, ""},
    {C(ComboBox17), Kind::Combo, "GroupBox4", 96, 48, 41, 20, ""},
    {C(ComboBox18), Kind::Combo, "GroupBox4", 160, 48, 41, 20, ""},
    // 列传
    {C(Memo1), Kind::Memo, "GroupBox5", 8, 16, 153, 113, ""},
    // 性格
    {C(ComboBox8), Kind::Combo, "GroupBox6", 40, 16, 57, 20, ""},
    {C(ComboBox9), Kind::Combo, "GroupBox6", 40, 40, 57, 20, ""},
    {C(ComboBox10), Kind::Combo, "GroupBox6", 40, 64, 57, 20, ""},
    {C(ComboBox11), Kind::Combo, "GroupBox6", 40, 88, 57, 20, ""},
    {C(ComboBox19), Kind::Combo, "GroupBox6", 40, 112, 57, 20, ""},
    {C(ComboBox20), Kind::Combo, "GroupBox6", 136, 16, 57, 20, ""},
    {C(ComboBox21), Kind::Combo, "GroupBox6", 136, 40, 57, 20, ""},
    {C(ComboBox22), Kind::Combo, "GroupBox6", 136, 64, 57, 20, ""},
    {C(ComboBox12), Kind::Combo, "GroupBox6", 136, 88, 57, 20, ""},
    {C(ComboBox23), Kind::Combo, "GroupBox6", 136, 112, 57, 20, ""},
    // 人际关系
    {C(ComboBox24), Kind::Combo, "GroupBox7", 40, 16, 65, 20, ""},
    {C(ComboBox25), Kind::Combo, "GroupBox7", 144, 16, 65, 20, ""},
    {C(ComboBox26), Kind::Combo, "GroupBox7", 40, 40, 65, 20, ""},
    {C(Edit25), Kind::Edit, "GroupBox7", 144, 40, 65, 20, ""},
    {C(Edit24), Kind::Edit, "GroupBox7", 40, 64, 65, 20, ""},
    {C(Edit1), Kind::Edit, "GroupBox7", 144, 64, 65, 20, ""},
    {C(ComboBox28), Kind::Combo, "GroupBox7", 88, 88, 73, 20, ""},
    {C(ComboBox29), Kind::Combo, "GroupBox7", 88, 112, 73, 20, ""},
    {C(ComboBox30), Kind::Combo, "GroupBox7", 88, 136, 73, 20, ""},
    {C(GroupBox8), Kind::Group, "GroupBox7", 216, 8, 225, 65, "亲近武将"},
    {C(ComboBox31), Kind::Combo, "GroupBox8", 8, 16, 65, 20, ""},
    {C(ComboBox32), Kind::Combo, "GroupBox8", 80, 16, 65, 20, ""},
    {C(ComboBox33), Kind::Combo, "GroupBox8", 152, 16, 65, 20, ""},
    {C(ComboBox34), Kind::Combo, "GroupBox8", 8, 40, 65, 20, ""},
    {C(ComboBox35), Kind::Combo, "GroupBox8", 80, 40, 65, 20, ""},
    {C(GroupBox9), Kind::Group, "GroupBox7", 216, 80, 225, 65, "厌恶武将"},
    {C(ComboBox36), Kind::Combo, "GroupBox9", 8, 16, 65, 20, ""},
    {C(ComboBox37), Kind::Combo, "GroupBox9", 80, 16, 65, 20, ""},
    {C(ComboBox38), Kind::Combo, "GroupBox9", 152, 16, 65, 20, ""},
    {C(ComboBox39), Kind::Combo, "GroupBox9", 8, 40, 65, 20, ""},
    {C(ComboBox40), Kind::Combo, "GroupBox9", 80, 40, 65, 20, ""},
    // 个人
    {C(Edit15), Kind::Edit, "GroupBox10", 24, 16, 41, 20, ""},
    {C(Edit16), Kind::Edit, "GroupBox10", 24, 40, 41, 20, ""},
    {C(Edit17), Kind::Edit, "GroupBox10", 24, 64, 41, 20, ""},
    {C(Edit18), Kind::Edit, "GroupBox10", 112, 16, 33, 20, ""},
    {C(Edit19), Kind::Edit, "GroupBox10", 112, 40, 33, 20, ""},
    {C(Edit20), Kind::Edit, "GroupBox10", 112, 64, 33, 20, ""},
    {C(Image1), Kind::Picture, "GroupBox10", 152, 16, 64, 80, ""},
    {C(ComboBox1), Kind::Combo, "GroupBox10", 40, 101, 41, 20, ""},
    {C(Button3), Kind::Button, "GroupBox10", 152, 101, 65, 20, "选择头像"},
    // 舌战特技
    {C(CheckBox1), Kind::Check, "GroupBox11", 8, 16, 49, 17, "大喝"},
    {C(CheckBox2), Kind::Check, "GroupBox11", 8, 40, 49, 17, "诡辩"},
    {C(CheckBox3), Kind::Check, "GroupBox11", 8, 64, 49, 17, "无视"},
    {C(CheckBox4), Kind::Check, "GroupBox11", 8, 88, 49, 17, "镇静"},
    {C(CheckBox5), Kind::Check, "GroupBox11", 8, 112, 49, 17, "逆上"},
};

#undef C

// One text label and the control it stands before. There is no size here, because the width a
// caption needs depends on the font.
struct ExpectedLabel
{
    const char* parent;
    int x, y;
    const char* caption;
    const char* before; // the control the label names
};

// Captions repeat (成长类型 stands before five boxes), so a label is identified by its parent, caption
// and position together. ComboBox23 appears twice because the two labels 地元 and 执着 are stacked at
// heights 108 and 120 before that one box.
const std::vector<ExpectedLabel> kLabels = {
    {"GroupBox2", 8, 16, "帽子", "Edit2"},
    {"GroupBox2", 8, 40, "脸部", "Edit3"},
    {"GroupBox2", 8, 64, "上衣", "Edit4"},
    {"GroupBox2", 80, 16, "披风", "Edit5"},
    {"GroupBox2", 80, 40, "护腕", "Edit6"},
    {"GroupBox2", 80, 64, "鞋裤", "Edit7"},
    {"GroupBox2", 152, 16, "箭袋", "Edit8"},
    {"GroupBox2", 152, 40, "形象8", "Edit9"},
    {"GroupBox2", 152, 64, "马", "Edit23"},
    {"GroupBox2", 16, 88, "武器（左）", "Edit21"},
    {"GroupBox2", 120, 88, "武器（右）", "Edit22"},
    {"GroupBox3", 8, 16, "统率", "Edit10"},
    {"GroupBox3", 8, 40, "武力", "Edit11"},
    {"GroupBox3", 8, 64, "智力", "Edit12"},
    {"GroupBox3", 8, 88, "政治", "Edit13"},
    {"GroupBox3", 8, 112, "魅力", "Edit14"},
    {"GroupBox3", 80, 16, "成长类型", "ComboBox3"},
    {"GroupBox3", 80, 40, "成长类型", "ComboBox4"},
    {"GroupBox3", 80, 64, "成长类型", "ComboBox5"},
    {"GroupBox3", 80, 88, "成长类型", "ComboBox6"},
    {"GroupBox3", 80, 112, "成长类型", "ComboBox7"},
    {"GroupBox3", 8, 136, "特技", "ComboBox2"},
    {"GroupBox4", 8, 16, "枪兵", "ComboBox13"},
    {"GroupBox4", 72, 16, "戟兵", "ComboBox14"},
    {"GroupBox4", 136, 16, "弩兵", "ComboBox15"},
    {"GroupBox4", 8, 48, "骑兵", "ComboBox16"},
    {"GroupBox4", 72, 48, "器械", "ComboBox17"},
    {"GroupBox4", 136, 48, "水军", "ComboBox18"},
    {"GroupBox6", 8, 16, "舌战", "ComboBox8"},
    {"GroupBox6", 8, 40, "义理", "ComboBox9"},
    {"GroupBox6", 8, 64, "野望", "ComboBox10"},
    {"GroupBox6", 8, 88, "启用", "ComboBox11"},
    {"GroupBox6", 8, 112, "性格", "ComboBox19"},
    {"GroupBox6", 104, 16, "音声", "ComboBox20"},
    {"GroupBox6", 104, 40, "口调", "ComboBox21"},
    {"GroupBox6", 104, 64, "拥汉", "ComboBox22"},
    {"GroupBox6", 104, 88, "战略", "ComboBox12"},
    {"GroupBox6", 104, 108, "地元", "ComboBox23"},
    {"GroupBox6", 104, 120, "执着", "ComboBox23"},
    {"GroupBox7", 8, 16, "父亲", "ComboBox24"},
    {"GroupBox7", 112, 16, "母亲", "ComboBox25"},
    {"GroupBox7", 8, 40, "配偶", "ComboBox26"},
    {"GroupBox7", 112, 40, "血缘", "Edit25"},
    {"GroupBox7", 8, 64, "相性", "Edit24"},
    {"GroupBox7", 112, 64, "世代", "Edit1"},
    {"GroupBox7", 8, 88, "相性相同武将", "ComboBox28"},
    {"GroupBox7", 8, 112, "义兄弟1", "ComboBox29"},
    {"GroupBox7", 8, 136, "义兄弟2", "ComboBox30"},
    {"GroupBox10", 8, 16, "姓", "Edit15"},
    {"GroupBox10", 8, 40, "名", "Edit16"},
    {"GroupBox10", 8, 64, "字", "Edit17"},
    {"GroupBox10", 72, 16, "出生年", "Edit18"},
    {"GroupBox10", 72, 40, "登场年", "Edit19"},
    {"GroupBox10", 72, 64, "死亡年", "Edit20"},
    {"GroupBox10", 8, 101, "性别", "ComboBox1"},
};

// The names are for QObject::inherits, which also accepts classes derived from the named one. A
// picture is a QLabel, just like the text labels, which is why the label test has to leave Image1
// out.
const char* className(Kind kind)
{
    switch (kind) {
    case Kind::Group:
        return "QGroupBox";
    case Kind::Edit:
        return "QLineEdit";
    case Kind::Combo:
        return "QComboBox";
    case Kind::Check:
        return "QCheckBox";
    case Kind::Button:
        return "QPushButton";
    case Kind::Memo:
        return "QPlainTextEdit";
    case Kind::Picture:
        return "QLabel";
    case Kind::List:
        return "QTreeWidget";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point at a kind added later.
    return "";
}

// QAbstractButton covers both the push buttons and the check boxes. Kinds without a caption of
// their own, such as edits and combo boxes, give an empty string.
QString captionOf(QWidget* w)
{
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return box->title();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    return {};
}

// Builds the form on a bare widget for each test, without the main window. What these tests see is
// the work of buildMainForm alone, and a test may change the form without affecting the next one.
class MainFormLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.resize(836, 602);
        buildMainForm(&client, c);
    }

    // Searches the client area at all depths and returns null both when the name is missing and
    // when it occurs more than once. A duplicated object name therefore fails in the same way as a
    // missing control.
    QWidget* byName(const char* name) const
    {
        const auto found = client.findChildren<QWidget*>(QString::fromUtf8(name));
        return found.size() == 1 ? found.front() : nullptr;
    }

    // The controls are children of this widget, directly or through a group box, and are destroyed
    // with it. The struct below gives access to them by member.
    QWidget client;
    FormControls c;
};

TEST_F(MainFormLayout, EveryControlHasItsKindParentGeometryAndCaption)
{
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.name);
        QWidget* w = byName(e.name);
        EXPECT_NE(w, nullptr) << "no single control of that name";
        // Goes on with the next row instead of ending the test, so one run reports all the
        // controls that are wrong.
        if (!w) {
            continue;
        }
        // Catches a member that was assigned the wrong control, which the search by name cannot
        // notice.
        EXPECT_EQ(e.member(c), w) << "FormControls member does not point at it";
        EXPECT_TRUE(w->inherits(className(e.kind))) << w->metaObject()->className();
        // The first character decides: an empty name stands for the client area itself, any other
        // is looked up among the children.
        QWidget* expectedParent = *e.parent ? byName(e.parent) : &client;
        EXPECT_EQ(w->parentWidget(), expectedParent);
        EXPECT_EQ(w->geometry(), QRect(e.x, e.y, e.w, e.h));
        EXPECT_EQ(captionOf(w), QString::fromUtf8(e.caption));
        // isHidden() and not isVisible(), because the client area is not shown in this test and
        // none of its children would count as visible.
        EXPECT_FALSE(w->isHidden());
        // A control outside its group box would be cut off.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
    }
}

TEST_F(MainFormLayout, LabelsStandBeforeTheirControlsWithoutCoveringThem)
{
    // The widths compared below are measured from the font, so they mean nothing where none is
    // available.
    VELTRANE_SKIP_WITHOUT_FONTS();
    std::set<QLabel*> matched;
    for (const ExpectedLabel& e : kLabels) {
        SCOPED_TRACE(std::string(e.caption) + " before " + e.before);
        QWidget* parent = byName(e.parent);
        EXPECT_NE(parent, nullptr);
        if (!parent) {
            continue;
        }
        QLabel* label = nullptr;
        // Looks at direct children alone, so a label inside GroupBox8 or GroupBox9 is not taken
        // for one of GroupBox7, which contains them both.
        for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (l->text() == QString::fromUtf8(e.caption) && l->pos() == QPoint(e.x, e.y)) {
                label = l;
            }
        }
        EXPECT_NE(label, nullptr) << "no label with that caption at that position";
        if (!label) {
            continue;
        }
        matched.insert(label);
        EXPECT_FALSE(label->isHidden());
        EXPECT_FALSE(label->objectName().isEmpty());
        // The size hint is the width the text needs in the current font, so a narrower label would
        // lose part of its caption.
        EXPECT_GE(label->width(), label->sizeHint().width()) << "caption cut off";
        QWidget* control = byName(e.before);
        EXPECT_NE(control, nullptr);
        if (control) {
            // Both values count from the same group box. right() is x + width - 1: the label at 8
            // before the edit box at 40 may be 32 wide, which ends at 39.
            EXPECT_LE(label->geometry().right(), control->x()) << "label runs into its control";
        }
    }
    // Every text label is in the table, and none carries a duplicate name.
    std::set<QString> names;
    // The reverse check, over the labels that exist instead of the table rows. insert() reports
    // false for an object name that is already in the set.
    for (QLabel* l : client.findChildren<QLabel*>()) {
        if (l != c.Image1) {
            EXPECT_TRUE(matched.count(l)) << "unexpected label " << l->text().toStdString();
            EXPECT_TRUE(names.insert(l->objectName()).second) << l->objectName().toStdString();
        }
    }
    // The set holds a label once. If two rows of the table had found the same label, or one row
    // none, it would be smaller than the table.
    EXPECT_EQ(matched.size(), kLabels.size());
}

TEST_F(MainFormLayout, OfficerListIsAReportWithSevenColumns)
{
    QTreeWidget* list = c.ListView1;
    ASSERT_NE(list, nullptr);
    const std::vector<std::pair<QString, int>> columns = {
        {"编号", 40}, {"姓名", 80}, {"统率", 40}, {"武力", 40},
        {"智力", 40}, {"政治", 40}, {"魅力", 40},
    };
    // Must hold before the loop, which reads the header and the expected columns by the same
    // index.
    ASSERT_EQ(list->columnCount(), int(columns.size()));
    for (int i = 0; i < int(columns.size()); ++i) {
        EXPECT_EQ(list->headerItem()->text(i), columns[i].first) << "column " << i;
        EXPECT_EQ(list->columnWidth(i), columns[i].second) << "column " << i;
    }
    // The rows have no children, so the view has to draw no space for expanders in front of the
    // number.
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    const QPalette p = list->palette();
    // Qt takes colours from the inactive group while the window is not the active one. With the
    // same highlight in both groups the chosen officer looks the same either way.
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight),
              p.color(QPalette::Active, QPalette::Highlight))
        << "selection must stay visible without the focus";
}

// The form just reports the click and leaves the sorting to whoever handles the signal. The rows
// go in as 852, 850, 851, which is neither ascending (850, 851, 852) nor descending (852, 851,
// 850), so a sort in either direction would show.
TEST_F(MainFormLayout, HeaderClickIsReportedButDoesNotSortByItself)
{
    QTreeWidget* list = c.ListView1;
    for (const char* number : {"852", "850", "851"}) {
        // The list takes ownership of the items added to it.
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(number)}));
    }
    client.show();
    // The header has to be laid out and on screen before the section positions can be used for a
    // click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&client));
    QSignalSpy clicked(list->header(), &QHeaderView::sectionClicked);
    QHeaderView* header = list->header();
    // Ten pixels into a column 40 wide is well away from its right edge, where a press would start
    // resizing the column instead of clicking it.
    const QPoint onNumber(header->sectionViewportPosition(0) + 10, header->height() / 2);
    // A header view is a scroll area and receives mouse input on its viewport, so the click is
    // sent there and the position is in viewport coordinates.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onNumber);
    ASSERT_EQ(clicked.count(), 1);
    // The first argument of sectionClicked is the logical index of the column, here 0 for the
    // number.
    EXPECT_EQ(clicked.front().front().toInt(), 0);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "852");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "850");
    EXPECT_EQ(list->topLevelItem(2)->text(0), "851");
}

TEST_F(MainFormLayout, ComboBoxesAreEditableEightRowDropDowns)
{
    const auto boxes = client.findChildren<QComboBox*>();
    // Numbers 1 to 40 with 27 left out make 39. The fixed count keeps the loop from passing on a
    // form that lacks some of the boxes.
    EXPECT_EQ(boxes.size(), 39); // ComboBox1 ... ComboBox40 without 27
    for (QComboBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->isEditable());
        EXPECT_EQ(box->maxVisibleItems(), 8);
        // The boxes can be typed into, and with any other policy pressing Enter could add the
        // typed text to the list as a new item.
        EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
    }
    ASSERT_NE(c.ComboBox1, nullptr);
    // The item texts below are read by index, so the count is settled first.
    ASSERT_EQ(c.ComboBox1->count(), 2);
    EXPECT_EQ(c.ComboBox1->itemText(0), "男");
    EXPECT_EQ(c.ComboBox1->itemText(1), "女");
    EXPECT_EQ(c.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(c.ComboBox1->currentText(), "男");
}

TEST_F(MainFormLayout, StartStateOfButtonsAndMemo)
{
    // Button3 starts disabled because choosing a portrait needs an open file. The main window's
    // tests check that opening one enables it.
    EXPECT_FALSE(c.Button3->isEnabled());
    EXPECT_TRUE(c.Button1->isEnabled());
    EXPECT_TRUE(c.Button2->isEnabled());
    EXPECT_EQ(c.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The focus chain passes through the top-level controls (and whatever they hold) in the order
// the page is read: the list, 个人, 形象, 能力, 兵种属性, 性格, 舌战特技, 列传, 人际关系, 确认,
// 取消.
TEST_F(MainFormLayout, TabOrderFollowsTheTopLevelControls)
{
    // A group box stands here for the controls in it. The list is reached through GroupBox1, and
    // the boxes of GroupBox8 and GroupBox9 count as GroupBox7.
    const QStringList expected = {"GroupBox1", "GroupBox10", "GroupBox2",  "GroupBox3",
                                  "GroupBox4", "GroupBox6",  "GroupBox11", "GroupBox5",
                                  "GroupBox7", "Button1",    "Button2"};
    QStringList visited;
    // The focus chain is a ring that comes back to the client area, which ends the walk. The guard
    // stops it after 1000 widgets in case the ring does not close there.
    QWidget* w = client.nextInFocusChain();
    for (int guard = 0; w != &client && guard < 1000; ++guard, w = w->nextInFocusChain()) {
        // Labels and plain group boxes are in the chain as well but do not take the Tab key, so
        // they are passed over.
        if (!(w->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        // Climbs to the ancestor that is a direct child of the client area. From ComboBox31 the
        // way goes over GroupBox8 to GroupBox7.
        QWidget* top = w;
        while (top->parentWidget() != &client) {
            top = top->parentWidget();
        }
        // Notes a name when it differs from the one before. Neighbours in one group give a single
        // entry, while a group that is left and entered again gives two and fails the comparison.
        if (visited.isEmpty() || visited.back() != top->objectName()) {
            visited << top->objectName();
        }
    }
    EXPECT_EQ(visited, expected);
}

} // namespace
} // namespace veltrane

namespace veltrane {
namespace {

// The group frames drawn in bands look exactly as the style draws them whole: the client area
// with every control, pixel for pixel.
TEST(GroupFrames, DrawnInBandsGivesTheSamePixelsAsTheStyle)
{
    // Builds the whole form anew for one style and returns it as an image. The widgets are gone
    // when the lambda returns, so the style has to live just as long as the call.
    const auto grabForm = [](QStyle* style) {
        QWidget client;
        client.setStyle(style);
        client.setFixedSize(836, 602);
        FormControls controls;
        buildMainForm(&client, controls);
        for (QWidget* child : client.findChildren<QWidget*>()) {
            // Setting a style on a widget does not reach its children, so each one gets it
            // separately. Without this loop the group boxes would be drawn by the application's
            // style in both pictures.
            child->setStyle(style);
        }
        return client.grab().toImage();
    };
    // setStyle does not take ownership of the style, so it is held here for the length of the
    // test.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    GroupFrameStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage whole = grabForm(fusion.get());
    const QImage inBands = grabForm(&banded);
    // Two null images compare equal, so a failed grab would otherwise pass as a match.
    ASSERT_FALSE(whole.isNull());
    ASSERT_EQ(whole.size(), inBands.size());
    EXPECT_TRUE(whole == inBands) << "the frames drawn in bands differ from the style's";
}

} // namespace
} // namespace veltrane
