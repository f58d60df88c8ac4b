// 移动到… and 交换… through the real main window: the number asked for, the preview listing the
// moved officers and the references that follow them, one undoable step whose undo and redo give
// the images exactly, a move onto a named officer refused with the hint to swap.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "core/document/MoveOfficers.h"
#include "gui/dialogs/RecordsEditDialog.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::selectOfficer;

namespace {

// Answers the number window with `number`.
void answerNumber(MainWindowFixture& f, int number)
{
    f.dialogs.dialogSteps.push_back([number](QDialog& d) {
        auto* box = d.findChild<QSpinBox*>(QStringLiteral("OfficerNumberBox"));
        EXPECT_NE(box, nullptr);
        if (box) {
            box->setValue(number);
        }
        return int(QDialog::Accepted);
    });
}

// Reads the preview's top rows, then presses 应用 (or 取消).
void answerPreview(MainWindowFixture& f, QStringList& officers, bool apply)
{
    f.dialogs.dialogSteps.push_back([&officers, apply](QDialog& d) {
        auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("RecordsEditTree"));
        EXPECT_NE(tree, nullptr);
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* o = tree->topLevelItem(i);
            officers << o->text(0);
            for (int j = 0; j < o->childCount(); ++j) {
                officers << QStringLiteral("  %1: %2 → %3")
                                .arg(o->child(j)->text(0), o->child(j)->text(1),
                                     o->child(j)->text(2));
            }
        }
        if (apply) {
            d.findChild<QPushButton*>(QStringLiteral("ApplyButton"))->click();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
}

} // namespace

TEST(Moves, MoveShowsTheReferencesAndUndoAndRedoAreExact)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile original = w.document().image();
    const MoveResult expected =
        moveOfficer(original, slotOfOfficer(852), slotOfOfficer(862), w.codeTables());
    ASSERT_TRUE(expected.ok());
    ASSERT_GT(expected.references, 0);

    // Cancelled in the preview: nothing changes.
    selectOfficer(w, 852);
    QStringList seen;
    answerNumber(f, 862);
    answerPreview(f, seen, false);
    w.MoveAction->trigger();
    EXPECT_EQ(w.document().image(), original);
    EXPECT_EQ(w.undoStack().count(), 0);

    seen.clear();
    answerNumber(f, 862);
    answerPreview(f, seen, true);
    w.MoveAction->trigger();
    EXPECT_TRUE(f.dialogs.errors().empty());
    EXPECT_EQ(w.document().image(), expected.image);
    ASSERT_EQ(w.undoStack().count(), 1);
    EXPECT_EQ(w.undoStack().text(0), expected.name);
    // The officers that pointed at 852 are listed with the reference rewritten.
    EXPECT_TRUE(seen.contains(QStringLiteral("  相性相同武将: 852 司马澈 → 862 司马澈")))
        << seen.join(u'\n').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("  亲近武将1: 852 司马澈 → 862 司马澈")));
    // The selection followed the officer; the form shows it.
    EXPECT_EQ(w.ListView1->currentItem()->text(0), QStringLiteral("862"));
    EXPECT_EQ(w.Edit15->text(), QStringLiteral("司马"));

    w.undoStack().undo();
    EXPECT_EQ(w.document().image(), original);
    w.undoStack().redo();
    EXPECT_EQ(w.document().image(), expected.image);
}

TEST(Moves, SwapIsOneStepAndAMoveOntoAnOfficerIsRefused)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile original = w.document().image();

    selectOfficer(w, 852);
    answerNumber(f, 853);
    w.MoveAction->trigger();
    ASSERT_EQ(f.dialogs.messages().size(), 1u);
    EXPECT_TRUE(f.dialogs.messages().front().contains(QStringLiteral("交换")));
    EXPECT_EQ(w.document().image(), original);

    const MoveResult expected =
        swapOfficers(original, slotOfOfficer(852), slotOfOfficer(853), w.codeTables());
    QStringList seen;
    answerNumber(f, 853);
    answerPreview(f, seen, true);
    w.SwapAction->trigger();
    EXPECT_EQ(w.document().image(), expected.image);
    EXPECT_EQ(w.undoStack().count(), 1);
    w.undoStack().undo();
    EXPECT_EQ(w.document().image(), original);
}
