// 查看 → 关系图… beside the main window: a click on a box selects that officer as a click on its
// row would, the box of the officer shown is highlighted and follows the list, and an edit or an
// undo redraws the graph.
#include <set>

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "gui/list/OfficerList.h"
#include "gui/relations/RelationsWindow.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;

namespace {

RelationsWindow& openRelations(MainWindowFixture& f)
{
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    EXPECT_TRUE(w.RelationsAction->isEnabled());
    w.RelationsAction->trigger();
    RelationsWindow* relations = w.relationsWindow();
    EXPECT_NE(relations, nullptr);
    EXPECT_TRUE(relations->isVisible());
    return *relations;
}

void clickBox(RelationsWindow& relations, int number)
{
    const QGraphicsItem* box = relations.nodeItem(number);
    ASSERT_NE(box, nullptr) << number;
    relations.view()->ensureVisible(box);
    const QPoint at = relations.view()->mapFromScene(box->sceneBoundingRect().center());
    QTest::mouseClick(relations.view()->viewport(), Qt::LeftButton, {}, at);
}

int selectedOfficer(const TForm1& w)
{
    const std::optional<int> slot = selectedSlot(w.ListView1);
    return slot ? officerOfSlot(*slot) : -1;
}

bool hasEdge(const RelationsWindow& relations, Relation kind, int from, int to)
{
    for (const QGraphicsItem* item : relations.scene()->items()) {
        if (item->data(ItemIs).toInt() == int(RelationsItem::Edge) &&
            item->data(ItemKind).toInt() == int(kind) && item->data(ItemFrom).toInt() == from &&
            item->data(ItemTo).toInt() == to) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(RelationsWindow, AClickOnABoxSelectsTheOfficerAndTheHighlightFollowsTheList)
{
    MainWindowFixture f;
    RelationsWindow& relations = openRelations(f);
    TForm1& w = *f.window;
    EXPECT_EQ(relations.shownOfficer(), selectedOfficer(w));

    clickBox(relations, 851);
    EXPECT_EQ(selectedOfficer(w), 851);
    EXPECT_EQ(relations.shownOfficer(), 851);
    EXPECT_TRUE(relations.nodeItem(851)->data(ItemShown).toBool());

    w.ListView1->setCurrentItem(rowOfSlot(w.ListView1, 3));
    EXPECT_EQ(relations.shownOfficer(), 852);
    EXPECT_TRUE(relations.nodeItem(852)->data(ItemShown).toBool());
    EXPECT_FALSE(relations.nodeItem(851)->data(ItemShown).toBool());

    // The game's own officers have no row: the selection stays, the status bar says why.
    clickBox(relations, 17);
    EXPECT_EQ(selectedOfficer(w), 852);
    EXPECT_TRUE(w.statusLine().noteText().contains(QStringLiteral("游戏自带")));

    // An officer the search hides is found all the same.
    w.FilterEdit->setText(QStringLiteral("苏"));
    ASSERT_TRUE(rowOfSlot(w.ListView1, 1)->isHidden());
    clickBox(relations, 850);
    EXPECT_EQ(selectedOfficer(w), 850);
    EXPECT_TRUE(w.FilterEdit->text().isEmpty());
    EXPECT_TRUE(f.dialogs.errors().empty());
}

TEST(RelationsWindow, AnEditAndItsUndoRedrawTheGraph)
{
    MainWindowFixture f;
    RelationsWindow& relations = openRelations(f);
    TForm1& w = *f.window;
    ASSERT_TRUE(hasEdge(relations, Relation::Parent, 850, 861));

    OfficerFile next = w.document().image();
    writeU16(next.record(12), father, kNoOfficer);
    ASSERT_TRUE(w.applyRecords(QStringLiteral("改父亲"), next));
    EXPECT_FALSE(hasEdge(relations, Relation::Parent, 850, 861));
    w.undoStack().undo();
    EXPECT_TRUE(hasEdge(relations, Relation::Parent, 850, 861));

    // Closed, it is drawn again when it is opened again.
    relations.close();
    w.undoStack().redo();
    w.RelationsAction->trigger();
    EXPECT_FALSE(hasEdge(relations, Relation::Parent, 850, 861));
}
