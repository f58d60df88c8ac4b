// Several officers selected at once through the real main window: Shift+click and the status
// bar's count, the form showing the row under the cursor, 选择所有显示的武将, and copy and paste
// of three officers into three selected slots, asking once before named officers are replaced;
// 导出武将… offering the selection.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "gui/list/OfficerList.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::ScriptedDialogs;

namespace {

// Finds a row by the officer number shown in column 0. The match is exact, so 85 does not find
// 850. A number that is absent or appears twice gives null, which click() reports as a failure.
QTreeWidgetItem* rowOf(TForm1& w, int number)
{
    const auto rows = w.ListView1->findItems(QString::number(number), Qt::MatchExactly, 0);
    return rows.size() == 1 ? rows.front() : nullptr;
}

// The assertion inside returns from this helper and not from the test that called it, and it
// compiles because the helper returns void. After a missing row the test therefore runs on with
// its old selection.
void click(TForm1& w, int number, Qt::KeyboardModifiers modifiers = {})
{
    QTreeWidgetItem* row = rowOf(w, number);
    ASSERT_NE(row, nullptr);
    // visualItemRect() is in viewport coordinates, so a row scrolled out of sight would put the
    // click outside the viewport.
    w.ListView1->scrollToItem(row);
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, modifiers,
                      w.ListView1->visualItemRect(row).center());
}

// Copies the record's bytes into a vector, so that two records from different images can be
// compared by value with ==.
std::vector<std::uint8_t> recordOf(const OfficerFile& file, int number)
{
    const ConstOfficerRecord rec = file.record(slotOfOfficer(number));
    return {rec.begin(), rec.end()};
}

} // namespace

TEST(Selection, ShiftClickCopyAndPasteOfThreeOfficers)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    w.activateWindow();
    // Kept as a separate copy from before the first paste. It serves both as the source of the
    // expected records and as the state that undo and the refused paste must leave.
    const OfficerFile original = w.document().image();

    click(w, 850);
    EXPECT_EQ(selectedSlots(w.ListView1).size(), 1u);
    EXPECT_FALSE(w.statusLine().noteText().contains(QStringLiteral("已选择")));
    click(w, 852, Qt::ShiftModifier);
    EXPECT_EQ(selectedSlots(w.ListView1),
              (std::vector<int>{slotOfOfficer(850), slotOfOfficer(851), slotOfOfficer(852)}));
    EXPECT_EQ(w.statusLine().noteText(), QStringLiteral("已选择 3 名武将"));
    EXPECT_EQ(w.Edit15->text(), QStringLiteral("司马")) << "the form shows the current row";

    w.CopyAction->trigger();
    // Text that is not JSON, or has no "officers" key, ends as an empty array here, so the size
    // check below catches those cases too.
    const QJsonArray copied = QJsonDocument::fromJson(QGuiApplication::clipboard()->text().toUtf8())
                                  .object()
                                  .value(u"officers")
                                  .toArray();
    ASSERT_EQ(copied.size(), 3);
    EXPECT_EQ(copied[0].toObject().value(u"givenName").toString(), QStringLiteral("岚"));

    // Into 856 (unnamed), 857 and 858 (named): one question, one step, in the list's order.
    click(w, 856);
    click(w, 858, Qt::ShiftModifier);
    // The scripted answer has to be queued before the action that asks. 0 is the index of the
    // button, here the first one.
    f.dialogs.askAnswers.push_back(0);
    w.PasteAction->trigger();
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 1);
    EXPECT_TRUE(f.dialogs.shown.back().text.contains(QStringLiteral("2 名武将已有名字")))
        << f.dialogs.shown.back().text.toStdString();
    for (int i = 0; i < 3; ++i) {
        // Pairs 850 with 856, 851 with 857 and 852 with 858, reading the sources from the
        // untouched copy.
        EXPECT_EQ(recordOf(w.document().image(), 856 + i), recordOf(original, 850 + i)) << i;
    }
    // Three records changed but one undo step was pushed, so the single undo() below must bring
    // back the whole image.
    ASSERT_EQ(w.undoStack().count(), 1);
    EXPECT_EQ(w.undoStack().text(0), QStringLiteral("粘贴 3 名武将"));
    w.undoStack().undo();
    EXPECT_EQ(w.document().image(), original);

    // Two selected slots for three officers: refused, nothing changed.
    click(w, 856);
    click(w, 857, Qt::ControlModifier);
    w.PasteAction->trigger();
    // The refusal comes as a message and is not counted as an error: errors() is still expected to
    // be empty at the end of the test.
    ASSERT_EQ(f.dialogs.messages().size(), 1u);
    EXPECT_EQ(w.document().image(), original);

    w.SelectAllAction->trigger();
    EXPECT_EQ(selectedSlots(w.ListView1).size(), std::size_t(kSlotCount));
    EXPECT_EQ(w.statusLine().noteText(), QStringLiteral("已选择 150 名武将"));
    EXPECT_TRUE(f.dialogs.errors().empty());
}

// 导出武将… with several rows selected offers them, in the list's order.
TEST(Selection, ExportOffersTheSelectedOfficers)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    w.activateWindow();
    click(w, 853);
    click(w, 855, Qt::ShiftModifier);
    const QString path = f.dir.filePath(QStringLiteral("selected.json"));
    // Two dialogs follow the trigger, first the choice of what to export and then the file name,
    // and both answers must be waiting.
    f.dialogs.askAnswers.push_back(0);
    f.dialogs.saveFileAnswers.push_back(path);
    w.ExportAction->trigger();
    // Answer 0 took this button, so the three officers read back below come from the selection.
    EXPECT_EQ(f.dialogs.lastButtons.front(), QStringLiteral("所选武将"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray officers =
        QJsonDocument::fromJson(file.readAll()).object().value(u"officers").toArray();
    ASSERT_EQ(officers.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(officers[i].toObject().value(u"number").toInt(), 853 + i);
    }
}
