// The main window's form as data: one row per control, in tab order, positions relative to the
// parent's top-left corner (a group box's own corner for its children, as the form was drawn).
// The groups are listed in the order a player reads and fills the form: the list, 个人 (the
// names first), 形象, 能力, 兵种属性, 性格, 舌战特技, 列传, 人际关系, then 确认 and 取消.
#include "gui/mainwindow/Unit1Layout.h"

#include <iterator>
#include <type_traits>
#include <variant>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "gui/form/ChoiceBoxes.h"
#include "gui/form/DropDownWidth.h"
#include "resources/Fonts.h"

namespace veltrane {

namespace {

template <class T>
using Member = T* FormControls::*;

// A text label has no member; every other row names the member that keeps its control.
using Slot = std::variant<std::monostate, Member<QGroupBox>, Member<QLabel>, Member<QLineEdit>,
                          Member<QComboBox>, Member<QCheckBox>, Member<QPushButton>,
                          Member<QPlainTextEdit>, Member<QTreeWidget>>;

struct Row
{
    Slot slot;
    const char* name;
    Member<QGroupBox> parent; // nullptr: the client area
    int x, y, w, h;           // a text label sizes itself to its caption
    const char* caption;
};

// The member and its objectName come from one spelling.
#define CONTROL(member) &FormControls::member, #member
#define LABEL(before) std::monostate{}, #before "Label"
#define IN(group) &FormControls::group
constexpr Member<QGroupBox> kClient = nullptr;

const Row kLayout[] = {
    {CONTROL(GroupBox1), kClient, 8, 8, 361, 585, "新武将"},
    {CONTROL(ListView1), IN(GroupBox1), 8, 16, 345, 561, ""},

    {CONTROL(GroupBox10), kClient, 376, 128, 225, 129, "个人"},
    {LABEL(Edit15), IN(GroupBox10), 8, 16, 0, 0, "姓"},
    {CONTROL(Edit15), IN(GroupBox10), 24, 16, 41, 20, ""},
    {LABEL(Edit16), IN(GroupBox10), 8, 40, 0, 0, "名"},
    {CONTROL(Edit16), IN(GroupBox10), 24, 40, 41, 20, ""},
    {LABEL(Edit17), IN(GroupBox10), 8, 64, 0, 0, "字"},
    {CONTROL(Edit17), IN(GroupBox10), 24, 64, 41, 20, ""},
    {LABEL(Edit18), IN(GroupBox10), 72, 16, 0, 0, "出生年"},
    {CONTROL(Edit18), IN(GroupBox10), 112, 16, 33, 20, ""},
    {LABEL(Edit19), IN(GroupBox10), 72, 40, 0, 0, "登场年"},
    {CONTROL(Edit19), IN(GroupBox10), 112, 40, 33, 20, ""},
    {LABEL(Edit20), IN(GroupBox10), 72, 64, 0, 0, "死亡年"},
    {CONTROL(Edit20), IN(GroupBox10), 112, 64, 33, 20, ""},
    {CONTROL(Image1), IN(GroupBox10), 152, 16, 64, 80, ""},
    {LABEL(ComboBox1), IN(GroupBox10), 8, 101, 0, 0, "性别"},
    {CONTROL(ComboBox1), IN(GroupBox10), 40, 101, 41, 20, ""},
    {CONTROL(Button3), IN(GroupBox10), 152, 101, 65, 20, "选择头像"},

    {CONTROL(GroupBox2), kClient, 376, 8, 225, 113, "形象"},
    {LABEL(Edit2), IN(GroupBox2), 8, 16, 0, 0, "帽子"},
    {CONTROL(Edit2), IN(GroupBox2), 40, 16, 33, 20, ""},
    {LABEL(Edit3), IN(GroupBox2), 8, 40, 0, 0, "脸部"},
    {CONTROL(Edit3), IN(GroupBox2), 40, 40, 33, 20, ""},
    {LABEL(Edit4), IN(GroupBox2), 8, 64, 0, 0, "上衣"},
    {CONTROL(Edit4), IN(GroupBox2), 40, 64, 33, 20, ""},
    {LABEL(Edit5), IN(GroupBox2), 80, 16, 0, 0, "披风"},
    {CONTROL(Edit5), IN(GroupBox2), 112, 16, 33, 20, ""},
    {LABEL(Edit6), IN(GroupBox2), 80, 40, 0, 0, "护腕"},
    {CONTROL(Edit6), IN(GroupBox2), 112, 40, 33, 20, ""},
    {LABEL(Edit7), IN(GroupBox2), 80, 64, 0, 0, "鞋裤"},
    {CONTROL(Edit7), IN(GroupBox2), 112, 64, 33, 20, ""},
    {LABEL(Edit8), IN(GroupBox2), 152, 16, 0, 0, "箭袋"},
    {CONTROL(Edit8), IN(GroupBox2), 184, 16, 33, 20, ""},
    {LABEL(Edit9), IN(GroupBox2), 152, 40, 0, 0, "形象8"},
    {CONTROL(Edit9), IN(GroupBox2), 184, 40, 33, 20, ""},
    {LABEL(Edit23), IN(GroupBox2), 152, 64, 0, 0, "马"},
    {CONTROL(Edit23), IN(GroupBox2), 184, 64, 33, 20, ""},
    {LABEL(Edit21), IN(GroupBox2), 16, 88, 0, 0, "武器（左）"},
    {CONTROL(Edit21), IN(GroupBox2), 80, 88, 33, 20, ""},
    {LABEL(Edit22), IN(GroupBox2), 120, 88, 0, 0, "武器（右）"},
    {CONTROL(Edit22), IN(GroupBox2), 184, 88, 33, 20, ""},

    {CONTROL(GroupBox3), kClient, 608, 8, 217, 161, "能力"},
    {LABEL(Edit10), IN(GroupBox3), 8, 16, 0, 0, "统率"},
    {CONTROL(Edit10), IN(GroupBox3), 40, 16, 33, 20, ""},
    {LABEL(Edit11), IN(GroupBox3), 8, 40, 0, 0, "武力"},
    {CONTROL(Edit11), IN(GroupBox3), 40, 40, 33, 20, ""},
    {LABEL(Edit12), IN(GroupBox3), 8, 64, 0, 0, "智力"},
    {CONTROL(Edit12), IN(GroupBox3), 40, 64, 33, 20, ""},
    {LABEL(Edit13), IN(GroupBox3), 8, 88, 0, 0, "政治"},
    {CONTROL(Edit13), IN(GroupBox3), 40, 88, 33, 20, ""},
    {LABEL(Edit14), IN(GroupBox3), 8, 112, 0, 0, "魅力"},
    {CONTROL(Edit14), IN(GroupBox3), 40, 112, 33, 20, ""},
    {LABEL(ComboBox3), IN(GroupBox3), 80, 16, 0, 0, "成长类型"},
    {CONTROL(ComboBox3), IN(GroupBox3), 136, 16, 73, 20, ""},
    {LABEL(ComboBox4), IN(GroupBox3), 80, 40, 0, 0, "成长类型"},
    {CONTROL(ComboBox4), IN(GroupBox3), 136, 40, 73, 20, ""},
    {LABEL(ComboBox5), IN(GroupBox3), 80, 64, 0, 0, "成长类型"},
    {CONTROL(ComboBox5), IN(GroupBox3), 136, 64, 73, 20, ""},
    {LABEL(ComboBox6), IN(GroupBox3), 80, 88, 0, 0, "成长类型"},
    {CONTROL(ComboBox6), IN(GroupBox3), 136, 88, 73, 20, ""},
    {LABEL(ComboBox7), IN(GroupBox3), 80, 112, 0, 0, "成长类型"},
    {CONTROL(ComboBox7), IN(GroupBox3), 136, 112, 73, 20, ""},
    {LABEL(ComboBox2), IN(GroupBox3), 8, 136, 0, 0, "特技"},
    {CONTROL(ComboBox2), IN(GroupBox3), 40, 136, 57, 20, ""},

    {CONTROL(GroupBox4), kClient, 608, 176, 217, 81, "兵种属性"},
    {LABEL(ComboBox13), IN(GroupBox4), 8, 16, 0, 0, "枪兵"},
    {CONTROL(ComboBox13), IN(GroupBox4), 32, 16, 41, 20, ""},
    {LABEL(ComboBox14), IN(GroupBox4), 72, 16, 0, 0, "戟兵"},
    {CONTROL(ComboBox14), IN(GroupBox4), 96, 16, 41, 20, ""},
    {LABEL(ComboBox15), IN(GroupBox4), 136, 16, 0, 0, "弩兵"},
    {CONTROL(ComboBox15), IN(GroupBox4), 160, 16, 41, 20, ""},
    {LABEL(ComboBox16), IN(GroupBox4), 8, 48, 0, 0, "骑兵"},
    {CONTROL(ComboBox16), IN(GroupBox4), 32, 48, 41, 20, ""},
    {LABEL(ComboBox17), IN(GroupBox4), 72, 48, 0, 0, "器械"},
    {CONTROL(ComboBox17), IN(GroupBox4), 96, 48, 41, 20, ""},
    {LABEL(ComboBox18), IN(GroupBox4), 136, 48, 0, 0, "水军"},
    {CONTROL(ComboBox18), IN(GroupBox4), 160, 48, 41, 20, ""},

    {CONTROL(GroupBox6), kClient, 376, 264, 201, 137, "性格"},
    {LABEL(ComboBox8), IN(GroupBox6), 8, 16, 0, 0, "舌战"},
    {CONTROL(ComboBox8), IN(GroupBox6), 40, 16, 57, 20, ""},
    {LABEL(ComboBox9), IN(GroupBox6), 8, 40, 0, 0, "义理"},
    {CONTROL(ComboBox9), IN(GroupBox6), 40, 40, 57, 20, ""},
    {LABEL(ComboBox10), IN(GroupBox6), 8, 64, 0, 0, "野望"},
    {CONTROL(ComboBox10), IN(GroupBox6), 40, 64, 57, 20, ""},
    {LABEL(ComboBox11), IN(GroupBox6), 8, 88, 0, 0, "启用"},
    {CONTROL(ComboBox11), IN(GroupBox6), 40, 88, 57, 20, ""},
    {LABEL(ComboBox19), IN(GroupBox6), 8, 112, 0, 0, "性格"},
    {CONTROL(ComboBox19), IN(GroupBox6), 40, 112, 57, 20, ""},
    {LABEL(ComboBox20), IN(GroupBox6), 104, 16, 0, 0, "音声"},
    {CONTROL(ComboBox20), IN(GroupBox6), 136, 16, 57, 20, ""},
    {LABEL(ComboBox21), IN(GroupBox6), 104, 40, 0, 0, "口调"},
    {CONTROL(ComboBox21), IN(GroupBox6), 136, 40, 57, 20, ""},
    {LABEL(ComboBox22), IN(GroupBox6), 104, 64, 0, 0, "拥汉"},
    {CONTROL(ComboBox22), IN(GroupBox6), 136, 64, 57, 20, ""},
    {LABEL(ComboBox12), IN(GroupBox6), 104, 88, 0, 0, "战略"},
    {CONTROL(ComboBox12), IN(GroupBox6), 136, 88, 57, 20, ""},
    // "地元执着" does not fit beside the box, so it stands on two lines.
    {LABEL(ComboBox23), IN(GroupBox6), 104, 108, 0, 0, "地元"},
    {std::monostate{}, "ComboBox23Label2", IN(GroupBox6), 104, 120, 0, 0, "执着"},
    {CONTROL(ComboBox23), IN(GroupBox6), 136, 112, 57, 20, ""},

    {CONTROL(GroupBox11), kClient, 584, 264, 65, 137, "舌战特技"},
    {CONTROL(CheckBox1), IN(GroupBox11), 8, 16, 49, 17, "大喝"},
    {CONTROL(CheckBox2), IN(GroupBox11), 8, 40, 49, 17, "诡辩"},
    {CONTROL(CheckBox3), IN(GroupBox11), 8, 64, 49, 17, "无视"},
    {CONTROL(CheckBox4), IN(GroupBox11), 8, 88, 49, 17, "镇静"},
    {CONTROL(CheckBox5), IN(GroupBox11), 8, 112, 49, 17, "逆上"},

    {CONTROL(GroupBox5), kClient, 656, 264, 169, 137, "列传"},
    {CONTROL(Memo1), IN(GroupBox5), 8, 16, 153, 113, ""},

    {CONTROL(GroupBox7), kClient, 376, 408, 449, 161, "人际关系"},
    {LABEL(ComboBox24), IN(GroupBox7), 8, 16, 0, 0, "父亲"},
    {CONTROL(ComboBox24), IN(GroupBox7), 40, 16, 65, 20, ""},
    {LABEL(ComboBox25), IN(GroupBox7), 112, 16, 0, 0, "母亲"},
    {CONTROL(ComboBox25), IN(GroupBox7), 144, 16, 65, 20, ""},
    {LABEL(ComboBox26), IN(GroupBox7), 8, 40, 0, 0, "配偶"},
    {CONTROL(ComboBox26), IN(GroupBox7), 40, 40, 65, 20, ""},
    {LABEL(Edit25), IN(GroupBox7), 112, 40, 0, 0, "血缘"},
    {CONTROL(Edit25), IN(GroupBox7), 144, 40, 65, 20, ""},
    {LABEL(Edit24), IN(GroupBox7), 8, 64, 0, 0, "相性"},
    {CONTROL(Edit24), IN(GroupBox7), 40, 64, 65, 20, ""},
    {LABEL(Edit1), IN(GroupBox7), 112, 64, 0, 0, "世代"},
    {CONTROL(Edit1), IN(GroupBox7), 144, 64, 65, 20, ""},
    {LABEL(ComboBox28), IN(GroupBox7), 8, 88, 0, 0, "相性相同武将"},
    {CONTROL(ComboBox28), IN(GroupBox7), 88, 88, 73, 20, ""},
    {LABEL(ComboBox29), IN(GroupBox7), 8, 112, 0, 0, "义兄弟1"},
    {CONTROL(ComboBox29), IN(GroupBox7), 88, 112, 73, 20, ""},
    {LABEL(ComboBox30), IN(GroupBox7), 8, 136, 0, 0, "义兄弟2"},
    {CONTROL(ComboBox30), IN(GroupBox7), 88, 136, 73, 20, ""},
    {CONTROL(GroupBox8), IN(GroupBox7), 216, 8, 225, 65, "亲近武将"},
    {CONTROL(ComboBox31), IN(GroupBox8), 8, 16, 65, 20, ""},
    {CONTROL(ComboBox32), IN(GroupBox8), 80, 16, 65, 20, ""},
    {CONTROL(ComboBox33), IN(GroupBox8), 152, 16, 65, 20, ""},
    {CONTROL(ComboBox34), IN(GroupBox8), 8, 40, 65, 20, ""},
    {CONTROL(ComboBox35), IN(GroupBox8), 80, 40, 65, 20, ""},
    {CONTROL(GroupBox9), IN(GroupBox7), 216, 80, 225, 65, "厌恶武将"},
    {CONTROL(ComboBox36), IN(GroupBox9), 8, 16, 65, 20, ""},
    {CONTROL(ComboBox37), IN(GroupBox9), 80, 16, 65, 20, ""},
    {CONTROL(ComboBox38), IN(GroupBox9), 152, 16, 65, 20, ""},
    {CONTROL(ComboBox39), IN(GroupBox9), 8, 40, 65, 20, ""},
    {CONTROL(ComboBox40), IN(GroupBox9), 80, 40, 65, 20, ""},

    {CONTROL(Button1), kClient, 696, 576, 57, 20, "确认"},
    {CONTROL(Button2), kClient, 768, 576, 57, 20, "取消"},
};

#undef CONTROL
#undef LABEL
#undef IN

bool isLabel(const Row& row)
{
    return std::holds_alternative<std::monostate>(row.slot);
}

// The fields whose labels say little to someone who has not edited the game's data before: what
// the game does with each, and the values it takes. Shown as the control's tooltip.
struct Hint
{
    const char* control;
    const char* text;
};

const Hint kHints[] = {
    {"Edit9", "形象的第8项部件编号，游戏用它选武将3D形象的一个部件（具体部位未经确认，"
              "不清楚时请保持原值）；0–255。"},
    {"Edit21", "武将3D形象左手所持武器的编号；0–255。"},
    {"Edit22", "武将3D形象右手所持武器的编号；0–255。"},
    {"ComboBox3", "统率随年龄增长和衰退的方式。"},
    {"ComboBox4", "武力随年龄增长和衰退的方式。"},
    {"ComboBox5", "智力随年龄增长和衰退的方式。"},
    {"ComboBox6", "政治随年龄增长和衰退的方式。"},
    {"ComboBox7", "魅力随年龄增长和衰退的方式。"},
    {"Edit18", "出生的公元年份，游戏据此计算年龄；0–65535。"},
    {"Edit19", "在剧本中登场的公元年份，此前武将不会出现；0–65535。"},
    {"Edit20", "寿命按史实时武将在这一年前后死去；0–65535。"},
    {"ComboBox11", "作为君主或太守时登用人才所看重的方面。"},
    {"ComboBox22", "对汉室的态度，影响武将是否支持汉室。"},
    {"ComboBox23", "对出身地的眷恋，执着越强越不愿离开本地。"},
    {"Edit25", "血缘编号相同的武将被游戏视为同族亲人，通常填一族始祖的武将编号；0–65535。"},
    {"Edit24", "相性排成一圈（150与0相邻），两名武将的相性越接近，彼此越亲近、越容易登用；"
               "0–150。"},
    {"Edit1", "辈分：游戏用它区分亲族中的长辈与晚辈，同一辈的武将取同一个数；0–255。"},
    {"ComboBox28", "游戏把本武将与所选武将当作相性相同来对待；选“无”则不设。"},
    {"ComboBox29", "与所选武将结为义兄弟，游戏中义兄弟之间最为亲近；选“无”则没有。"},
    {"ComboBox30", "与所选武将结为义兄弟，游戏中义兄弟之间最为亲近；选“无”则没有。"},
    {"GroupBox8", "游戏中本武将与这些武将亲近，更容易登用、更不易背离；选“无”则不设。"},
    {"GroupBox9", "游戏中本武将厌恶这些武将，不愿与之共事；选“无”则不设。"},
};

// Every control and label the rows made, by name: looking each up in the widget tree again would
// search all of it for every row.
using Made = QHash<QString, QWidget*>;

// The name a screen reader gives a control: its label's text, the two lines of a two-line
// label joined; a control without a label of its own is named after its group, numbered when
// the group holds several ("亲近武将1" … "亲近武将5").
void nameForScreenReaders(const Made& made)
{
    QHash<QString, QString> captions;
    for (const Row& row : kLayout) {
        const QString name = QString::fromUtf8(row.name);
        if (isLabel(row)) {
            const qsizetype at = name.lastIndexOf(QStringLiteral("Label"));
            captions[name.left(at)] += QString::fromUtf8(row.caption);
        }
    }
    QHash<QGroupBox*, int> unlabelled;
    for (const Row& row : kLayout) {
        const QString name = QString::fromUtf8(row.name);
        QWidget* control = made.value(name);
        if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control) &&
            !qobject_cast<QPlainTextEdit*>(control) && !qobject_cast<QTreeWidget*>(control)) {
            continue;
        }
        if (captions.contains(name)) {
            control->setAccessibleName(captions[name]);
            if (auto* label = qobject_cast<QLabel*>(made.value(name + QStringLiteral("Label")))) {
                label->setBuddy(control);
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(control->parentWidget())) {
            unlabelled[group] += 1;
            control->setAccessibleName(group->title());
        }
    }
    for (auto it = unlabelled.cbegin(); it != unlabelled.cend(); ++it) {
        if (it.value() < 2) {
            continue;
        }
        int n = 0;
        for (QObject* child : it.key()->children()) {
            auto* control = qobject_cast<QComboBox*>(child);
            if (control && !captions.contains(control->objectName())) {
                control->setAccessibleName(it.key()->title() + QString::number(++n));
            }
        }
    }
}

void addHints(const Made& made)
{
    for (const Hint& hint : kHints) {
        QWidget* control = made.value(QString::fromLatin1(hint.control));
        Q_ASSERT(control);
        const QString text = QString::fromUtf8(hint.text);
        const auto boxes = qobject_cast<QGroupBox*>(control)
                               ? control->findChildren<QComboBox*>()
                               : QList<QComboBox*>{qobject_cast<QComboBox*>(control)};
        for (QComboBox* box : boxes) {
            if (box) {
                // The box's tooltip also shows a text too long for it.
                setChoiceBoxHint(box, text);
            }
        }
        if (!qobject_cast<QComboBox*>(control)) {
            control->setToolTip(text);
        }
        if (auto* label = qobject_cast<QLabel*>(
                made.value(control->objectName() + QStringLiteral("Label")))) {
            label->setToolTip(text);
        }
    }
}

struct Column
{
    const char* caption;
    int width;
};

const Column kListColumns[] = {
    {"编号", 40}, {"姓名", 80}, {"统率", 40}, {"武力", 40},
    {"智力", 40}, {"政治", 40}, {"魅力", 40},
};

void setUp(QGroupBox* box, const QString& caption)
{
    box->setTitle(caption);
}
void setUp(QLineEdit*, const QString&) {}
void setUp(QCheckBox* box, const QString& caption)
{
    box->setText(caption);
}
void setUp(QPushButton* button, const QString& caption)
{
    button->setText(caption);
}
void setUp(QLabel* picture, const QString&)
{
    picture->setAlignment(Qt::AlignCenter);
}

// A choice box comes set up from the editor (newChoiceBox): editable, a typed value never joins
// the list.
void setUp(QComboBox*, const QString&) {}

template <class Widget>
Widget* newControl(QWidget* parent)
{
    if constexpr (std::is_same_v<Widget, QComboBox>) {
        return newChoiceBox(parent);
    } else {
        return new Widget(parent);
    }
}

void setUp(QPlainTextEdit* memo, const QString&)
{
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
}

void setUp(QTreeWidget* list, const QString&)
{
    QStringList captions;
    for (const Column& column : kListColumns) {
        captions << QString::fromUtf8(column.caption);
    }
    list->setHeaderLabels(captions);
    for (int i = 0; i < int(std::size(kListColumns)); ++i) {
        list->setColumnWidth(i, kListColumns[i].width);
    }
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Header clicks reach the program's own ordering, which alternates direction itself.
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(true);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(false);
    // The selected officer stays marked while the user types into the editor controls.
    QPalette palette = list->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    list->setPalette(palette);
}

// A label reaches up to the control it names, the row after it (after both lines of a two-line
// label), rather than being measured: shaping the captions would only be done again when they
// are drawn. The form was drawn with room for every caption.
int roomOf(const Row* row)
{
    const Row* control = row;
    while (control != std::end(kLayout) && isLabel(*control)) {
        ++control;
    }
    Q_ASSERT(control != std::end(kLayout) && control->parent == row->parent);
    return control->x - row->x;
}

QLabel* makeLabel(QWidget* parent, const Row& row)
{
    auto* label = new QLabel(QString::fromUtf8(row.caption), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // One line of the form's font; the font is set on the client area before the rows are made.
    label->setGeometry(row.x, row.y, roomOf(&row), label->fontMetrics().height());
    return label;
}

template <class T>
struct MemberTarget;
template <class T>
struct MemberTarget<T * FormControls::*>
{
    using type = T;
};

QWidget* makeControl(QWidget* parent, const Row& row, FormControls& c)
{
    return std::visit(
        [&](auto slot) -> QWidget* {
            using S = decltype(slot);
            if constexpr (std::is_same_v<S, std::monostate>) {
                return makeLabel(parent, row);
            } else {
                using Widget = typename MemberTarget<S>::type;
                auto* widget = newControl<Widget>(parent);
                setUp(widget, QString::fromUtf8(row.caption));
                widget->setGeometry(row.x, row.y, row.w, row.h);
                c.*slot = widget;
                return widget;
            }
        },
        row.slot);
}

} // namespace

void buildMainForm(QWidget* client, FormControls& c)
{
    client->setFont(formFont());
    Made made;
    made.reserve(qsizetype(std::size(kLayout)));
    // Creation order is the tab order, so the rows are listed in it.
    for (const Row& row : kLayout) {
        QWidget* parent = row.parent ? static_cast<QWidget*>(c.*row.parent) : client;
        Q_ASSERT(parent); // a group box's row comes before its children's
        QWidget* widget = makeControl(parent, row, c);
        const QString name = QString::fromUtf8(row.name);
        widget->setObjectName(name);
        made.insert(name, widget);
    }

    nameForScreenReaders(made);
    addHints(made);

    c.ComboBox1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    c.ComboBox1->setCurrentIndex(0);
    // Enabled by the first successful open.
    c.Button3->setEnabled(false);
}

} // namespace veltrane
