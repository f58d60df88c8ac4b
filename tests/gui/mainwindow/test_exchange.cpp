// Officers in and out through the real main window: export and import through the menus, the
// import's preview, a refused document changing nothing, copy and paste (the list's keys, the
// question before a named officer is replaced), files dropped on the window, the file named at
// start-up, and undo of an import.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "core/common/LocalPaths.h"
#include "core/common/UserSettings.h"
#include "core/document/Changes.h"
#include "core/exchange/OfficerExchange.h"
#include "gui/dialogs/ImportDialog.h"
#include "support/FileDrops.h"
#include "support/MainWindowFixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace veltrane;
using veltrane::test::dropFile;
using veltrane::test::dropUrl;
using veltrane::test::MainWindowFixture;
using veltrane::test::ScriptedDialogs;
using veltrane::test::selectOfficer;

namespace {

// The tests start a real window through MainWindowFixture, drive it with actions, keys and drops,
// and let f.dialogs answer the dialogs from queues. Answers have to be queued before the action
// that brings the dialog up, because the action runs through its dialogs before it returns.
// previewThen only queues such a step, so an import, a paste or a drop has to follow it before the
// Preview is filled. Results are then read from the document's image, from single records copied
// out as bytes, from the undo stack and from the dialogs recorded.
std::vector<std::uint8_t> recordOf(const OfficerFile& file, int number)
{
    const ConstOfficerRecord rec = file.record(slotOfOfficer(number));
    // The vector owns its bytes, so a record read before a paste still holds the old values when a
    // test compares it afterwards.
    return {rec.begin(), rec.end()};
}

// 文件 → 导出武将…, answering "all" or "this officer" and the save dialog.
// `raw`: the question's check box that puts the raw bytes into a CSV.
void exportThroughMenu(MainWindowFixture& f, bool all, const QString& path, bool raw = false)
{
    // The answer is the index of the button pressed: 1 for all officers, 0 for the selected one.
    f.dialogs.askAnswers.push_back(all ? 1 : 0);
    // One option answer for each export, false included, keeps this queue in step with askAnswers
    // when a test exports several times.
    f.dialogs.optionAnswers.push_back(raw);
    f.dialogs.saveFileAnswers.push_back(path);
    // trigger() runs the export before it returns, so a test can read the file straight after this
    // helper.
    f.window->ExportAction->trigger();
}

// What a test saw in the preview, and how it answered.
struct Preview
{
    // The verdict as a whole: how many officers would change, that nothing differs, or how many
    // errors the document has.
    QString summary;
    QStringList officers; // the top rows
    QString problems;
    // False is also what remains when no preview came up, so a check for false needs another one
    // beside it, such as on `summary`, to prove that the dialog was shown.
    bool importEnabled = false;
    bool offersSelectedSlot = false;
};

// Queues a look at the next preview; it imports when `accept` (with the box "into the selected
// slot" ticked first when `intoSelected`), otherwise cancels.
void previewThen(MainWindowFixture& f, Preview& seen, bool accept, bool intoSelected = false)
{
    // `seen` is captured by reference and filled when the dialog opens, so it has to live until
    // the import that follows is over. The flags are copied, because previewThen has returned by
    // then.
    f.dialogs.dialogSteps.push_back([&seen, accept, intoSelected](QDialog& d) {
        // Casting a reference throws std::bad_cast when another kind of dialog comes up, so this
        // step cannot quietly answer the wrong one.
        auto& preview = dynamic_cast<ImportDialog&>(d);
        // Read before the box is ticked, so it tells what the preview offers on opening.
        seen.offersSelectedSlot = preview.intoSelectedBox()->isEnabled();
        if (intoSelected) {
            preview.intoSelectedBox()->setChecked(true);
        }
        // Summary and rows are read after the box is ticked, because the box changes the target:
        // with 850's document and 856 selected, the row then names 856.
        seen.summary = preview.summary()->text();
        for (int i = 0; i < preview.tree()->topLevelItemCount(); ++i) {
            seen.officers << preview.tree()->topLevelItem(i)->text(0);
        }
        seen.problems = preview.problems()->toPlainText();
        seen.importEnabled = preview.importButton()->isEnabled();
        if (accept) {
            // A real click lets the dialog decide. On a disabled button it does nothing, result()
            // is still the initial 0, which is Rejected, and the step ends as a cancel.
            QTest::mouseClick(preview.importButton(), Qt::LeftButton);
            return int(preview.result());
        }
        return int(QDialog::Rejected);
    });
}

void importThroughMenu(MainWindowFixture& f, const QString& path)
{
    // Answers the file dialog only. The preview takes its own step from dialogSteps, queued
    // earlier; with none queued it is cancelled.
    f.dialogs.openFileAnswers.push_back(path);
    f.window->ImportAction->trigger();
}

} // namespace

// The JSON and the CSV with raw bytes make the full round trip, compared as whole images; the
// plain CSV is checked for its header only.
TEST(Exchange, AllOfficersOutOfOneFileAndIntoAnotherThroughTheMenusAndUndoneAgain)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    // A copy, not a reference: the window opens another file further down, and both imports have
    // to reproduce this image.
    const OfficerFile source = w.document().image();
    const QString json = f.dir.filePath(QStringLiteral("officers.json"));
    const QString csv = f.dir.filePath(QStringLiteral("officers.csv"));
    const QString plainCsv = f.dir.filePath(QStringLiteral("plain.csv"));
    // The leading slash lets the name be appended to either folder. The offer is a .csv even after
    // an export saved as .json, while a single officer is offered as .json.
    const QString offered =
        QStringLiteral("/新武将-全部-%1.csv").arg(QDate::currentDate().toString(u"yyyyMMdd"));
    exportThroughMenu(f, true, json);
    EXPECT_EQ(f.dialogs.lastSaveStartPath, f.documentsFolder + offered)
        << "the first export: in the documents folder";
    exportThroughMenu(f, true, plainCsv);
    EXPECT_EQ(f.dialogs.lastSaveStartPath, f.dir.path() + offered) << "then where it went";
    // Moving officers whole takes their raw bytes, which the check box adds to a CSV.
    exportThroughMenu(f, true, csv, true);
    ASSERT_TRUE(f.dialogs.errors().empty()) << f.dialogs.errors().front().toStdString();
    EXPECT_TRUE(f.dialogs.lastOption.contains(QStringLiteral("原始数据")));
    EXPECT_TRUE(test::readFile(json).startsWith("{"));
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the Chinese headings as UTF-8.
    EXPECT_TRUE(test::readFile(csv).startsWith("\xEF\xBB\xBF编号,"));
    // The header row is what stands before the first CR. Without a CR this would be the whole
    // file, and endsWith would look at the last row instead.
    const QByteArray header = test::readFile(csv).split('\r').front();
    EXPECT_TRUE(header.endsWith(",原始数据"));
    EXPECT_FALSE(test::readFile(plainCsv).split('\r').front().contains("原始数据"))
        << "a spreadsheet's CSV leaves the raw bytes out unless asked";

    const QString otherPath = f.dir.filePath(QStringLiteral("other/MakeData.s11"));
    sample::OfficerFileBuilder(7).writeTo(otherPath);
    f.open(otherPath);
    const OfficerFile other = w.document().image();
    // The preview has to list exactly this many officers. With zero differences the import would
    // have nothing to do and the test would prove nothing.
    const int differing = changedOfficerCount(source, other);
    ASSERT_GT(differing, 0);

    // plainCsv is left out, because without the raw bytes a byte-for-byte match with the source
    // cannot be expected.
    for (const QString& document : {json, csv}) {
        SCOPED_TRACE(document.toStdString());
        Preview seen;
        previewThen(f, seen, true);
        importThroughMenu(f, document);
        EXPECT_TRUE(f.dialogs.errors().empty());
        EXPECT_TRUE(seen.summary.startsWith(QStringLiteral("将改动 %1 名武将").arg(differing)))
            << seen.summary.toStdString();
        EXPECT_EQ(seen.officers.size(), differing);
        EXPECT_TRUE(seen.officers.value(0).startsWith(QStringLiteral("850 新武将1（")))
            << seen.officers.value(0).toStdString();
        EXPECT_TRUE(w.document().image() == source) << "the source records, byte for byte";
        EXPECT_EQ(w.undoStack().count(), 1) << "one step";
        EXPECT_EQ(w.undoStack().text(0), QStringLiteral("导入 ") + QFileInfo(document).fileName());
        EXPECT_EQ(w.Edit15->text(), QStringLiteral("秦")) << "the form shows the imported 850";

        w.UndoAction->trigger();
        EXPECT_TRUE(w.document().image() == other) << "undo gives the records before";
        // Nothing was saved since the file was opened, so undoing the only step has to take back
        // the mark for unsaved changes as well.
        EXPECT_FALSE(w.document().hasUnsavedChanges());
        // After the undo the step still lies on the stack for redo. Clearing it lets the second
        // document start from an empty stack, so that a count of 1 is its own import.
        w.undoStack().clear();
    }
}

TEST(Exchange, EscOnTheExportQuestionCancelsTheExport)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    selectOfficer(w, 850);
    f.dialogs.askAnswers.push_back(-1); // the box closed, as Esc closes it
    w.ExportAction->trigger();
    ASSERT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 1);
    // The buttons are this officer at 0, all officers at 1, and 取消. The escape button is looked up
    // by its text, so the check does not depend on where 取消 stands.
    ASSERT_EQ(f.dialogs.lastButtons.size(), 3);
    EXPECT_EQ(f.dialogs.lastButtons.value(f.dialogs.lastEscapeButton), QStringLiteral("取消"));
    EXPECT_EQ(f.dialogs.lastDefaultButton, 0) << "Return exports this officer";
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::SaveFile), 0) << "no file is asked for";
}

// The document carries the number 850, so an import goes there by default. The first preview shows
// that this changes nothing; the second ticks the box and redirects the same officer to the
// selected 856.
TEST(Exchange, ThisOfficerIsExportedAloneAndGoesIntoTheSelectedSlotWhenAsked)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    selectOfficer(w, 850);
    const QString path = f.dir.filePath(QStringLiteral("one.json"));
    exportThroughMenu(f, false, path);
    EXPECT_TRUE(f.dialogs.lastSaveStartPath.endsWith(QStringLiteral("/新武将-850-秦岚.json")));
    const QJsonArray officers =
        QJsonDocument::fromJson(test::readFile(path)).object().value(u"officers").toArray();
    ASSERT_EQ(officers.size(), 1);
    EXPECT_EQ(officers[0].toObject().value(u"number").toInt(), 850);

    // Into its own number it changes nothing; into 856, which the box offers, it copies 850.
    selectOfficer(w, 856);
    Preview own;
    previewThen(f, own, false);
    importThroughMenu(f, path);
    EXPECT_TRUE(own.offersSelectedSlot);
    EXPECT_FALSE(own.importEnabled);
    EXPECT_EQ(own.summary, QStringLiteral("文件中的武将与现在的完全相同，没有可导入的改动"));

    Preview into;
    previewThen(f, into, true, true);
    importThroughMenu(f, path);
    // Comparing the list with one made of its own first entry checks for exactly one row. An empty
    // list fails too, since value(0) then gives an empty string and the right side still has one
    // entry.
    EXPECT_EQ(into.officers, QStringList{into.officers.value(0)});
    // Slots count from 850, which is 新武将1, so 856 is the seventh.
    EXPECT_TRUE(into.officers.value(0).startsWith(QStringLiteral("856 新武将7（")));
    // The records can be equal only because a record does not hold its own number; the slot alone
    // makes it 850 or 856.
    EXPECT_EQ(recordOf(w.document().image(), 856), recordOf(w.document().image(), 850));
    EXPECT_EQ(w.undoStack().count(), 1);
}

// Two things are checked: an import in between must not move the export folder, and a second
// window on the same fixture, standing for the next run, must still know it.
TEST(Exchange, TheExportDialogStartsWhereTheLastExportWentInTheNextRunToo)
{
    MainWindowFixture f;
    f.start();
    f.open(f.officerFilePath);
    const QString exports = f.dir.filePath(QStringLiteral("exports"));
    QDir().mkpath(exports);
    exportThroughMenu(f, false, exports + QStringLiteral("/one.json"));
    // An import from the game's save folder does not move where exports go.
    const QString inGame = f.documentsFolder + QStringLiteral("/Koei/San11/SaveData/one.json");
    ASSERT_TRUE(QFile::copy(exports + QStringLiteral("/one.json"), inGame));
    // No preview step is queued, so the preview is cancelled. Choosing the file in the open dialog
    // is enough to show that its folder stays out of the export's start path.
    importThroughMenu(f, inGame);
    ASSERT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Dialog), 1) << "the preview, cancelled";
    exportThroughMenu(f, false, exports + QStringLiteral("/two.json"));
    EXPECT_EQ(QFileInfo(f.dialogs.lastSaveStartPath).absolutePath(), exports);

    // The window goes but the fixture's folders stay, so what the next window knows about exports
    // must come from something that outlives the first.
    f.window.reset();
    f.start();
    f.open(f.officerFilePath);
    f.select(856); // unnamed: only its number
    exportThroughMenu(f, false, exports + QStringLiteral("/three.json"));
    // Without a name that part of the file name is left out: 新武将-856.json, where 850 gives
    // 新武将-850-秦岚.json.
    EXPECT_EQ(f.dialogs.lastSaveStartPath, exports + QStringLiteral("/新武将-856.json"));
    EXPECT_TRUE(f.dialogs.errors().empty());
}

// An import is all or nothing: the war of 90 for 851 is in range, yet it must not get through
// while the leadership of 300 and the unknown skill are refused.
TEST(Exchange, ARefusedDocumentListsEveryProblemAndChangesNothing)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile before = w.document().image();
    // Kept beside the image, because the records in memory and the file on disk could change
    // independently of each other.
    const QByteArray onDisk = test::readFile(f.officerFilePath);
    const QString path = f.dir.filePath(QStringLiteral("bad.json"));
    test::writeFile(path, R"({"format": "veltrane-officers", "version": 1, "officers": [
        {"number": 850, "leadership": 300},
        {"number": 851, "skill": "不存在的特技", "war": 90}]})");

    Preview seen;
    previewThen(f, seen, true); // "导入" is disabled: the click does nothing, the step cancels
    importThroughMenu(f, path);
    EXPECT_EQ(seen.summary, QStringLiteral("文件有 2 处错误，无法导入，新武将档不会改动："));
    EXPECT_TRUE(
        seen.problems.contains(QStringLiteral("武将 850 “统率” 值“300”：须在 0 到 255 之间")))
        << seen.problems.toStdString();
    EXPECT_TRUE(seen.problems.contains(QStringLiteral("武将 851 “特技”")))
        << seen.problems.toStdString();
    EXPECT_FALSE(seen.importEnabled);
    EXPECT_TRUE(w.document().image() == before);
    EXPECT_EQ(w.undoStack().count(), 0);
    EXPECT_EQ(test::readFile(f.officerFilePath), onDisk);
    EXPECT_TRUE(f.dialogs.errors().empty()) << "the preview is the one report";
}

TEST(Exchange, ImportAsksAboutUnconfirmedTypingFirst)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    selectOfficer(w, 852);
    // The text stands in the form only, not yet in the record of 852, and this pending state is
    // what the question is about.
    w.Edit10->setText(QStringLiteral("12"));
    f.dialogs.askAnswers.push_back(2); // 取消
    // Queued as a trap: no such file is created, and nobody should ask for it. If the import went
    // on after 取消, the count of open dialogs below would be 2 instead of the 1 from f.open.
    f.dialogs.openFileAnswers.push_back(f.dir.filePath(QStringLiteral("never.json")));
    w.ImportAction->trigger();
    ASSERT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 1);
    EXPECT_EQ(f.dialogs.shown.back().text, QStringLiteral("当前武将的修改尚未确认，是否确认？"));
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::OpenFile), 1) << "only the open of the file";
}

// The same keys mean different things depending on the focus, so the test sets the focus before
// every key press.
TEST(Exchange, CtrlCAndCtrlVCopyOfficersInTheListAndTextInAnEditBox)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    EXPECT_EQ(w.ListView1->contextMenuPolicy(), Qt::ActionsContextMenu);
    // With Qt::ActionsContextMenu the list's own actions are its context menu, in this order, so
    // the check covers the menu's layout too.
    EXPECT_EQ(w.ListView1->actions(), (QList<QAction*>{w.CopyAction, w.PasteAction, w.BatchAction,
                                                       w.MoveAction, w.SwapAction}));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Qt matches shortcuts only in an active window; otherwise the keys would reach the list
    // without triggering its actions.
    w.activateWindow();

    selectOfficer(w, 850);
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_C, Qt::ControlModifier);
    // The copy is plain text in the same JSON form as an export of one officer: the format's name
    // and an array with one entry.
    const QJsonObject copied = QJsonDocument::fromJson(clipboard->text().toUtf8()).object();
    EXPECT_EQ(copied.value(u"format").toString(), QStringLiteral("veltrane-officers"));
    EXPECT_EQ(copied.value(u"officers").toArray().size(), 1);
    EXPECT_EQ(copied.value(u"officers")[0].toObject().value(u"givenName").toString(),
              QStringLiteral("岚"));
    // Kept because the edit box part below overwrites the clipboard with its own text.
    const QString officerText = clipboard->text();

    // In an edit box both keys are the box's own.
    w.Edit10->setFocus();
    w.Edit10->selectAll();
    QTest::keyClick(w.Edit10, Qt::Key_C, Qt::ControlModifier);
    // Had the list's copy action taken the key, the clipboard would hold a JSON document here
    // instead of the field's 88.
    EXPECT_EQ(clipboard->text(), QStringLiteral("88"));
    clipboard->setText(QStringLiteral("77"));
    w.Edit10->selectAll();
    QTest::keyClick(w.Edit10, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.Edit10->text(), QStringLiteral("77"));
    // Typing left pending can bring up a question of its own, which would spoil the check further
    // down that the paste asks nothing.
    QTest::mouseClick(w.Button2, Qt::LeftButton); // cancel the typing
    EXPECT_EQ(w.undoStack().count(), 0);

    // Into the unnamed 856 in the list: no question, one step.
    clipboard->setText(officerText);
    selectOfficer(w, 856);
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 0);
    EXPECT_EQ(recordOf(w.document().image(), 856), recordOf(w.document().image(), 850));
    EXPECT_EQ(w.undoStack().count(), 1);
    EXPECT_EQ(w.undoStack().text(0), QStringLiteral("粘贴武将 856 秦岚"));
    EXPECT_EQ(w.Edit15->text(), QStringLiteral("秦")) << "the form shows the pasted officer";
}

TEST(Exchange, PastingOverANamedOfficerAsksFirst)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    selectOfficer(w, 850);
    w.CopyAction->trigger();
    selectOfficer(w, 851);
    const std::vector<std::uint8_t> was = recordOf(w.document().image(), 851);

    f.dialogs.askAnswers.push_back(1); // 取消
    w.PasteAction->trigger();
    ASSERT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 1);
    EXPECT_EQ(f.dialogs.shown.back().text,
              QStringLiteral("武将 851 苏婉 已有名字，要用剪贴板中的武将替换它吗？"));
    EXPECT_EQ(f.dialogs.lastButtons, (QStringList{QStringLiteral("替换"), QStringLiteral("取消")}));
    EXPECT_EQ(f.dialogs.lastEscapeButton, 1) << "Esc and closing the box cancel";
    EXPECT_EQ(recordOf(w.document().image(), 851), was);
    EXPECT_EQ(w.undoStack().count(), 0);

    f.dialogs.askAnswers.push_back(0); // 替换
    // The clipboard still holds 850 from the single copy above; the refused paste left it as it
    // was.
    w.PasteAction->trigger();
    EXPECT_EQ(recordOf(w.document().image(), 851), recordOf(w.document().image(), 850));
    w.UndoAction->trigger();
    EXPECT_EQ(recordOf(w.document().image(), 851), was) << "the paste was one step";

    // Only a given name: the list shows the slot as unnamed, but the paste would lose the name.
    selectOfficer(w, 856);
    w.Edit16->setText(QStringLiteral("岚"));
    // Button1 confirms the form, so the given name is now in the record of 856 and no longer mere
    // typing.
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // Makes sure of the premise: the list still shows the default name, so the question has to
    // rest on the record and not on the displayed text.
    ASSERT_EQ(w.ListView1->currentItem()->text(1), QStringLiteral("新武将7"));
    const std::vector<std::uint8_t> givenOnly = recordOf(w.document().image(), 856);
    f.dialogs.askAnswers.push_back(1); // 取消
    w.PasteAction->trigger();
    // The count runs over the whole test: the refused and the accepted paste over 851 make two,
    // and this one is the third.
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 3);
    EXPECT_EQ(recordOf(w.document().image(), 856), givenOnly);
}

// Text that cannot be read as officers brings up the import's preview, so previewThen serves for a
// paste too. 你好 is not JSON, and the problem reported is that of a CSV without officers.
TEST(Exchange, PastingTextThatIsNoOfficerShowsItsProblemsAndChangesNothing)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile before = w.document().image();
    QGuiApplication::clipboard()->setText(QStringLiteral("你好"));
    Preview seen;
    previewThen(f, seen, true);
    w.PasteAction->trigger();
    EXPECT_TRUE(seen.problems.startsWith(QStringLiteral("不是武将的 CSV 文件")))
        << seen.problems.toStdString();
    EXPECT_FALSE(seen.importEnabled);
    EXPECT_TRUE(w.document().image() == before);
    EXPECT_EQ(w.undoStack().count(), 0);
}

TEST(Exchange, ADroppedOfficerFileOpensAfterTheQuestionAndADroppedDocumentImports)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const OfficerFile sample = w.document().image();
    const QString json = f.dir.filePath(QStringLiteral("all.json"));
    // Exported before 852 is edited, so all.json holds the sample as it was opened, which the last
    // import has to restore.
    exportThroughMenu(f, true, json);
    EXPECT_FALSE(dropFile(&w, f.dir.filePath(QStringLiteral("notes.txt"))))
        << "a file of another kind is not taken";

    // Unsaved records: the drop of an officer file asks, and 取消 keeps them.
    selectOfficer(w, 852);
    w.Edit10->setText(QStringLiteral("12"));
    // Confirming moves the 12 into the records. The drop therefore meets an unsaved change and
    // brings up the save question, not the one about unconfirmed typing.
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    const QString otherPath = f.dir.filePath(QStringLiteral("other/MakeData.s11"));
    sample::OfficerFileBuilder(7).writeTo(otherPath);
    f.dialogs.saveAnswers.push_back(SaveAnswer::Cancel);
    EXPECT_TRUE(dropFile(&w, otherPath));
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::AskSave), 1);
    EXPECT_EQ(w.document().path(), f.officerFilePath);

    f.dialogs.saveAnswers.push_back(SaveAnswer::Discard);
    EXPECT_TRUE(dropFile(&w, otherPath));
    EXPECT_EQ(w.document().path(), otherPath);
    // Shows that the import below has something to change; otherwise its final comparison with the
    // sample would hold without any import.
    EXPECT_TRUE(w.document().image() != sample);

    // Dropped on an edit box, which takes text drops itself, a document still imports.
    Preview seen;
    previewThen(f, seen, true);
    EXPECT_TRUE(dropFile(w.Edit10, json));
    EXPECT_FALSE(seen.summary.isEmpty()) << "the preview was shown";
    EXPECT_TRUE(w.document().image() == sample);
    // Opening the other file left no steps of the old one behind, so the edit of 852 is not
    // counted and the import stands alone.
    EXPECT_EQ(w.undoStack().count(), 1);
    EXPECT_TRUE(f.dialogs.errors().empty());
}

// A file manager drops a file in a folder named in GBK bytes (三国) as a URL of those bytes. It
// opens through a stand-in path, which names it only while the program runs: the status bar
// shows the user's spelling, and the open dialog keeps starting from the file opened before.
TEST(Exchange, ADroppedOfficerFileInAFolderNamedInGbkOpens)
{
#ifdef _WIN32
    GTEST_SKIP() << "file names are UTF-16 on Windows, never undecodable bytes";
#else
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    // Read anew on every call, so the value before the drop can be compared with the one after it.
    const auto lastOpened = [&] {
        return userSettingsIn(f.dir.filePath(QStringLiteral("config")))
            ->value(QStringLiteral("open/lastFile"))
            .toString();
    };
    ASSERT_EQ(lastOpened(), f.officerFilePath);
    // The last part stays raw bytes, because they are not valid UTF-8 and a QString could not hold
    // them and give them back unchanged.
    const QByteArray folder = QFile::encodeName(f.dir.path()) + "/\xC8\xFD\xB9\xFA";
    // The POSIX calls here and below take the name as bytes, where Qt's file classes would need a
    // QString first.
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    const QByteArray file = folder + "/MakeData.s11";
    const QByteArray bytes = test::readFile(f.officerFilePath);
    const int fd = open(file.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    close(fd);

    // Percent-encoding carries the bytes through the URL unchanged, 0xC8 as %C8 for example. The
    // slash is exempt, so the path keeps its separators.
    EXPECT_TRUE(dropUrl(&w, QUrl::fromEncoded("file://" + file.toPercentEncoding("/"))));
    EXPECT_TRUE(f.dialogs.errors().empty());
    EXPECT_TRUE(w.document().isOpen());
    EXPECT_EQ(w.ListView1->topLevelItemCount(), kSlotCount);
    EXPECT_EQ(QFileInfo(w.document().path()).fileName(), QStringLiteral("MakeData.s11"));
    // The checks after this one depend on it: with an ordinary path, remembering it and showing it
    // as it is would be right.
    ASSERT_TRUE(isStandInPath(w.document().path()));

    EXPECT_EQ(lastOpened(), f.officerFilePath) << "the stand-in is not remembered";
    const QString spelled = QFile::decodeName(file); // U+FFFD for each byte that is not UTF-8
    EXPECT_EQ(w.statusLine().pathText(), QDir::toNativeSeparators(spelled));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - MakeData.s11")));
#endif
}

TEST(Exchange, ADroppedDocumentTooLargeToImportNamesBothSizesAndIsNotRead)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const QString big = f.dir.filePath(QStringLiteral("big.json"));
    QFile file(big);
    // 52 * 1024 * 1024 bytes give the 52 MB named in the message, well above the limit of 16 MB.
    // resize() only sets the length, so the test need not write that much data.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(52 * 1024 * 1024)); // sparse
    file.close();
    // The drop itself is taken, unlike that of a .txt file, so the user gets an error that
    // explains the refusal.
    EXPECT_TRUE(dropFile(&w, big));
    ASSERT_EQ(f.dialogs.errors().size(), 1u);
    EXPECT_EQ(f.dialogs.errors().front(),
              QStringLiteral("文件太大（52 MB），最多只能导入 16 MB\n") +
                  QDir::toNativeSeparators(big));
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Dialog), 0) << "no preview of nothing";
    EXPECT_EQ(w.undoStack().count(), 0);
}

TEST(Exchange, TheFileNamedAtStartUpOpensWithoutAQuestion)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    w.openFile(f.officerFilePath); // what main() does with the argument
    // The path is already known, so neither a file dialog nor a question may appear.
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(w.document().path(), f.officerFilePath);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), kSlotCount);
    EXPECT_TRUE(w.ExportAction->isEnabled() && w.ImportAction->isEnabled() &&
                w.CopyAction->isEnabled() && w.PasteAction->isEnabled());

    // A second fixture has no document open from before, so isOpen() being false shows that the
    // failed open left nothing half loaded.
    MainWindowFixture g;
    TForm1& missing = g.start();
    missing.openFile(g.dir.filePath(QStringLiteral("nowhere/MakeData.s11")));
    EXPECT_EQ(g.dialogs.errors().size(), 1u);
    EXPECT_FALSE(missing.document().isOpen());
}
