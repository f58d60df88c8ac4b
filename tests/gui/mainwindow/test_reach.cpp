// Reaching everything in the main window: drop-down lists wide enough for their items, tooltips
// with texts cut off and explanations of the cryptic fields, names for screen readers, and the
// sort indicator of the officer list.
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "gui/portraits/Unit3.h"
#include "resources/Resources.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;

namespace {

int widestItem(const QComboBox* box)
{
    const QFontMetrics metrics(box->view()->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
    }
    return widest;
}

TEST(Reach, EveryDropDownIsAsWideAsItsWidestItem)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    // One officer list is opened before the load, so the load's renames widen a list already
    // measured; the others are measured on their first opening, after it.
    QComboBox* father = w.ComboBox24;
    father->showPopup();
    father->hidePopup();
    f.open(f.officerFilePath); // renames the roster's custom officers
    const QList<QComboBox*> boxes = w.centralWidget()->findChildren<QComboBox*>();
    ASSERT_EQ(boxes.size(), 39);
    for (QComboBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QRect before = box->geometry();
        box->showPopup();
        EXPECT_GE(box->view()->minimumWidth(), widestItem(box));
        EXPECT_GE(box->view()->minimumWidth(), box->width());
        // The list that opens is that wide, while the box stays where and as wide as it was.
        EXPECT_GE(box->view()->window()->width(), widestItem(box));
        box->hidePopup();
        EXPECT_EQ(box->geometry(), before);
    }
}

TEST(Reach, ATextCutOffByItsBoxIsShownInTheTooltip)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    QComboBox* box = w.ComboBox24; // 父亲: no explanation of its own
    int longest = 0;
    for (int i = 1; i < box->count(); ++i) {
        if (box->itemText(i).size() > box->itemText(longest).size()) {
            longest = i;
        }
    }
    box->setCurrentIndex(longest);
    EXPECT_EQ(box->toolTip(), box->itemText(longest));
    box->setCurrentIndex(box->count() - 1); // "无" fits
    EXPECT_EQ(box->toolTip(), QString());

    // A box with an explanation shows both, the cut text first.
    QComboBox* same = w.ComboBox28;
    const QString hint = same->toolTip();
    ASSERT_FALSE(hint.isEmpty());
    same->setCurrentIndex(longest);
    EXPECT_EQ(same->toolTip(), same->itemText(longest) + u'\n' + hint);
}

TEST(Reach, CrypticFieldsExplainThemselves)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    const std::pair<QWidget*, const char*> fields[] = {
        {w.Edit9, "形象8"},
        {w.Edit25, "血缘"},
        {w.Edit24, "相性"},
        {w.Edit1, "世代"},
        {w.ComboBox28, "相性相同武将"},
        {w.ComboBox31, "亲近武将"},
        {w.ComboBox36, "厌恶武将"},
        {w.ComboBox3, "成长类型"},
    };
    for (const auto& [field, name] : fields) {
        SCOPED_TRACE(name);
        EXPECT_GT(field->toolTip().size(), 10);
    }
    EXPECT_TRUE(w.Edit24->toolTip().contains(QStringLiteral("0–150")));

    auto* chooser = new TForm3(
        w.portraitIndex(), [] { return QString(); }, placeholderPortrait(),
        [](const std::function<void()>& h) { h(); }, &w);
    EXPECT_TRUE(chooser->Button6->toolTip().contains(QStringLiteral("第27页")));
}

TEST(Reach, EveryEditBoxIsNamedAfterItsLabel)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    const std::pair<QWidget*, const char*> named[] = {
        {w.Edit2, "帽子"},
        {w.Edit9, "形象8"},
        {w.Edit21, "武器（左）"},
        {w.Edit15, "姓"},
        {w.ComboBox3, "成长类型"},
        {w.ComboBox23, "地元执着"},
        {w.ComboBox28, "相性相同武将"},
        {w.ComboBox31, "亲近武将1"},
        {w.ComboBox35, "亲近武将5"},
        {w.ComboBox40, "厌恶武将5"},
        {w.Memo1, "列传"},
        {w.ListView1, "新武将"},
    };
    for (const auto& [control, name] : named) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control->accessibleName(), QString::fromUtf8(name));
    }
    // No two boxes of one group share a name, and none is left without one.
    for (const QGroupBox* group : w.centralWidget()->findChildren<QGroupBox*>()) {
        QStringList names;
        for (const QObject* child : group->children()) {
            if (qobject_cast<const QLineEdit*>(child) || qobject_cast<const QComboBox*>(child)) {
                names << static_cast<const QWidget*>(child)->accessibleName();
            }
        }
        SCOPED_TRACE(group->title().toStdString());
        EXPECT_FALSE(names.contains(QString()));
        if (group != w.GroupBox3) { // the five growth-type boxes are all "成长类型"
            EXPECT_EQ(names.removeDuplicates(), 0) << names.join(u' ').toStdString();
        }
    }
}

TEST(Reach, TheListHeaderShowsTheLastSort)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    QHeaderView* header = w.ListView1->header();
    EXPECT_FALSE(header->isSortIndicatorShown()) << "before any click";

    w.ListView1ColumnClick(3);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    const Qt::SortOrder first = header->sortIndicatorOrder();
    // The indicator agrees with the rows: 武力 rises or falls down the list as it says.
    const int top = w.ListView1->topLevelItem(0)->text(3).toInt();
    const int bottom = w.ListView1->topLevelItem(149)->text(3).toInt();
    EXPECT_EQ(first == Qt::AscendingOrder, top <= bottom);

    w.ListView1ColumnClick(3);
    EXPECT_NE(header->sortIndicatorOrder(), first);
    w.ListView1ColumnClick(5);
    EXPECT_EQ(header->sortIndicatorSection(), 5);
}

} // namespace
