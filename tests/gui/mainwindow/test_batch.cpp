// 批量修改… through the real main window: the preview is what 应用 applies, one step named after
// the operation whose undo gives the image back byte for byte, the clamped values counted, and a
// change over no officers refused.
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "core/document/BatchChange.h"
#include "gui/dialogs/BatchDialog.h"
#include "gui/list/OfficerList.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;

namespace {

void selectRange(TForm1& w, int first, int last)
{
    w.ListView1->clearSelection();
    for (int n = first; n <= last; ++n) {
        const auto rows = w.ListView1->findItems(QString::number(n), Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        if (n == first) {
            w.ListView1->setCurrentItem(rows.front());
        }
        rows.front()->setSelected(true);
    }
}

struct Seen
{
    BatchResult preview;
    QString summary;
    int treeOfficers = 0;
    bool applyEnabled = false;
};

// Chooses the field, the operation and the number, reads the preview and presses 应用 when it
// can (取消 otherwise).
void batchStep(MainWindowFixture& f, Seen& seen, const QString& field, const QString& op,
               int number)
{
    f.dialogs.dialogSteps.push_back([&seen, field, op, number](QDialog& d) {
        auto& dialog = static_cast<BatchDialog&>(d);
        dialog.fieldBox()->setCurrentText(field);
        dialog.operationBox()->setCurrentText(op);
        dialog.numberBox()->setValue(number);
        seen.preview = dialog.result();
        seen.summary = dialog.summary()->text();
        seen.treeOfficers = dialog.tree()->topLevelItemCount();
        seen.applyEnabled = dialog.applyButton()->isEnabled();
        if (!seen.applyEnabled) {
            return int(QDialog::Rejected);
        }
        dialog.applyButton()->click();
        return int(QDialog::Accepted);
    });
}

} // namespace

TEST(Batch, ThePreviewIsWhatIsAppliedAndUndoRestoresEveryByte)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile original = w.document().image();
    selectRange(w, 850, 852);
    const std::vector<int> chosen = selectedSlots(w.ListView1);
    ASSERT_EQ(chosen.size(), 3u);

    Seen seen;
    batchStep(f, seen, QStringLiteral("统率"), QStringLiteral("加"), 20);
    w.BatchAction->trigger();
    const BatchResult expected = batchChange(original, chosen, *batchFieldNamed(u"统率"),
                                             {BatchOp::Add, 20}, w.codeTables());
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(seen.preview.image, expected.image);
    EXPECT_EQ(seen.treeOfficers, 3);
    EXPECT_EQ(w.document().image(), seen.preview.image);
    ASSERT_EQ(w.undoStack().count(), 1);
    EXPECT_EQ(w.undoStack().text(0), QStringLiteral("批量修改 统率 +20（3 名武将）"));
    w.undoStack().undo();
    EXPECT_EQ(w.document().image(), original);
    w.undoStack().redo();
    EXPECT_EQ(w.document().image(), expected.image);

    // Values cut to the range are counted in the preview.
    w.undoStack().undo();
    batchStep(f, seen, QStringLiteral("五维"), QStringLiteral("乘以 %"), 300);
    w.BatchAction->trigger();
    // 88, 91, 95 and 88 of the three officers' abilities exceed 255 when tripled.
    EXPECT_EQ(seen.preview.clamped, 4);
    EXPECT_TRUE(seen.summary.contains(QStringLiteral("4 个值超出范围")))
        << seen.summary.toStdString();
    EXPECT_EQ(w.document().image(), seen.preview.image);
    EXPECT_TRUE(f.dialogs.errors().empty());
}

TEST(Batch, NoSelectedOfficerIsRefused)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile original = w.document().image();
    w.ListView1->clearSelection();
    Seen seen;
    batchStep(f, seen, QStringLiteral("统率"), QStringLiteral("设为"), 90);
    w.BatchAction->trigger();
    EXPECT_FALSE(seen.applyEnabled);
    EXPECT_FALSE(seen.preview.ok());
    EXPECT_EQ(seen.summary, seen.preview.refusal);
    EXPECT_EQ(w.document().image(), original);
    EXPECT_EQ(w.undoStack().count(), 0);
}
