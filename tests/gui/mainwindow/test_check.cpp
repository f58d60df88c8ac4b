// 文件 → 检查武将档… through the real main window: the list of a small file's problems, the count
// in the status bar after an open and after an import (a link that opens the same window), a
// double-click that goes to the officer and the field, and 修正 as one undoable step after its
// preview, undone byte for byte.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "core/officerfile/OfficerRecord.h"
#include "gui/dialogs/CheckDialog.h"
#include "gui/dialogs/ImportDialog.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;

namespace {

void setU16(QByteArray& file, int officer, const Field& f, std::uint16_t v)
{
    char* rec = file.data() + kHeaderSize + recordOffsetInImage(slotOfOfficer(officer));
    rec[f.offset] = char(v & 0xFF);
    rec[f.offset + 1] = char(v >> 8);
}

// The sample with an error (a spouse in an empty slot) and two warnings that carry a fix (a
// spouse not married back, a liked officer twice).
void writeProblems(MainWindowFixture& f)
{
    QByteArray bytes = test::readFile(f.officerFilePath);
    setU16(bytes, 852, spouse, 856);
    setU16(bytes, 855, spouse, 857);
    setU16(bytes, 859, relationEntry(likedOfficers, 0), 17);
    setU16(bytes, 859, relationEntry(likedOfficers, 1), 17);
    test::writeFile(f.officerFilePath, bytes);
}

// The count follows the records once the event loop has turned.
QString countShown(TForm1& w)
{
    QCoreApplication::processEvents();
    return w.statusLine().problemText();
}

QStringList rowsOf(const CheckDialog& d)
{
    QStringList rows;
    for (int i = 0; i < d.tree()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = d.tree()->topLevelItem(i);
        rows << row->text(0) + u'|' + row->text(1) + u'|' + row->text(2) + u'|' + row->text(3);
    }
    return rows;
}

QTreeWidgetItem* rowAbout(const CheckDialog& d, const QString& officer)
{
    for (int i = 0; i < d.tree()->topLevelItemCount(); ++i) {
        if (d.tree()->topLevelItem(i)->text(0) == officer) {
            return d.tree()->topLevelItem(i);
        }
    }
    ADD_FAILURE() << "no problem of " << officer.toStdString();
    return nullptr;
}

const QStringList kProblems{
    QStringLiteral("852 司马澈|配偶|“配偶”指向空的武将位置 856|错误"),
    QStringLiteral("855 沈霜|配偶|“配偶”是 857 顾长风，但 857 顾长风 的配偶不是 855 沈霜|提醒"),
    QStringLiteral("859 欧阳雪|亲近武将2|“亲近武将2”是 17 袁尚，与“亲近武将1”重复|提醒"),
};

} // namespace

TEST(Check, ListsTheProblemsAndTheStatusBarCountsThem)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    // The sample file has nothing to say, so the bar says nothing.
    EXPECT_TRUE(w.CheckAction->isEnabled());
    EXPECT_EQ(countShown(w), QString());

    writeProblems(f);
    f.open(f.officerFilePath);
    ASSERT_EQ(countShown(w), QStringLiteral("1 个错误，2 个提醒"));

    // The count is a link to the same window as the menu's.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        QStringList seen;
        QString summary;
        f.dialogs.dialogSteps.push_back([&](QDialog& d) {
            auto& check = dynamic_cast<CheckDialog&>(d);
            seen = rowsOf(check);
            summary = check.summary()->text();
            return int(QDialog::Rejected);
        });
        if (way == 0) {
            w.CheckAction->trigger();
        } else {
            emit w.statusLine().problemLabel()->linkActivated(QStringLiteral("check"));
        }
        EXPECT_EQ(seen, kProblems);
        EXPECT_EQ(summary, QStringLiteral("共 1 个错误，2 个提醒。"));
    }

    // An import that marries 857 back leaves one warning fewer.
    const QString doc = f.dir.filePath(QStringLiteral("spouse.json"));
    test::writeFile(doc, R"({"format": "veltrane-officers", "version": 1, "officers": [)"
                         R"({"number": 857, "spouse": 855}]})");
    f.dialogs.dialogSteps.push_back([](QDialog& d) {
        auto& preview = dynamic_cast<ImportDialog&>(d);
        QTest::mouseClick(preview.importButton(), Qt::LeftButton);
        return int(preview.result());
    });
    w.importFile(doc);
    EXPECT_EQ(countShown(w), QStringLiteral("1 个错误，1 个提醒"));
}

TEST(Check, DoubleClickSelectsTheOfficerAndFocusesTheField)
{
    MainWindowFixture f;
    writeProblems(f);
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    // The search hides the officer: going to the problem shows every officer again.
    w.FilterEdit->setText(QStringLiteral("秦"));
    f.dialogs.dialogSteps.push_back([](QDialog& d) {
        auto& check = dynamic_cast<CheckDialog&>(d);
        QTreeWidgetItem* row = rowAbout(check, QStringLiteral("859 欧阳雪"));
        const QRect place = check.tree()->visualItemRect(row);
        QTest::mouseClick(check.tree()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(check.tree()->viewport(), Qt::LeftButton, {}, place.center());
        return int(check.result());
    });
    w.CheckAction->trigger();
    ASSERT_NE(w.ListView1->currentItem(), nullptr);
    EXPECT_EQ(w.ListView1->currentItem()->text(0), QStringLiteral("859"));
    EXPECT_EQ(w.Edit15->text(), QStringLiteral("欧阳")); // the form shows the officer
    EXPECT_EQ(w.focusWidget(), w.ComboBox32);            // 亲近武将2
    EXPECT_TRUE(w.FilterEdit->text().isEmpty());
}

TEST(Check, FixIsOneUndoableStepAfterItsPreview)
{
    MainWindowFixture f;
    writeProblems(f);
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const QByteArray before(reinterpret_cast<const char*>(w.document().image().bytes().data()),
                            qsizetype(kImageSize));
    const int steps = w.undoStack().count();

    QStringList after;
    bool errorHasFix = true;
    f.dialogs.askAnswers = {1, 0}; // the first preview cancelled, the second taken
    f.dialogs.dialogSteps.push_back([&](QDialog& d) {
        auto& check = dynamic_cast<CheckDialog&>(d);
        check.tree()->setCurrentItem(rowAbout(check, QStringLiteral("852 司马澈")));
        errorHasFix = check.fixButton()->isEnabled();
        check.tree()->setCurrentItem(rowAbout(check, QStringLiteral("855 沈霜")));
        QTest::mouseClick(check.fixButton(), Qt::LeftButton);
        QTest::mouseClick(check.fixButton(), Qt::LeftButton);
        after = rowsOf(check);
        return int(QDialog::Rejected);
    });
    w.CheckAction->trigger();
    EXPECT_FALSE(errorHasFix); // the player says where the spouse should point
    const auto& asked = f.dialogs.shown;
    QStringList previews;
    for (const auto& s : asked) {
        if (s.kind == test::ScriptedDialogs::Shown::Ask) {
            previews << s.text;
        }
    }
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[0], QStringLiteral("把 857 顾长风 的“配偶”改为 855 沈霜\n\n“配偶”：无 → "
                                          "855 沈霜"));
    EXPECT_EQ(after, (QStringList{kProblems[0], kProblems[2]}));
    EXPECT_EQ(w.undoStack().count(), steps + 1);
    EXPECT_EQ(w.undoStack().undoText(), QStringLiteral("修正 857 顾长风 的“配偶”"));
    EXPECT_EQ(readU16(w.document().image().record(slotOfOfficer(857)), spouse), 855);
    EXPECT_EQ(countShown(w), QStringLiteral("1 个错误，1 个提醒"));

    w.UndoAction->trigger();
    const QByteArray undone(reinterpret_cast<const char*>(w.document().image().bytes().data()),
                            qsizetype(kImageSize));
    EXPECT_EQ(undone, before);
    EXPECT_EQ(countShown(w), QStringLiteral("1 个错误，2 个提醒"));
}
