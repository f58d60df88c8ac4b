// The main window's safety net around the file: the three answers when the file was changed
// elsewhere since it was loaded, what the question says and which answer the keys give, a change
// made while the question is open, and the restore from a backup into memory.
#include <map>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "core/document/Backups.h"
#include "core/officerfile/FieldMeaning.h"
#include "gui/dialogs/RestoreDialog.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using veltrane::test::ScriptedDialogs;
using veltrane::test::writeFile;

namespace {

constexpr int kEdited = 852;

// The restore preview's field rows as "统率：77 → 88", one a line, or what it says while empty.
QString previewText(const ChangesTree& tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* officer = tree.topLevelItem(i);
        for (int k = 0; k < officer->childCount(); ++k) {
            const QTreeWidgetItem* c = officer->child(k);
            lines << QStringLiteral("%1：%2 → %3").arg(c->text(0), c->text(1), c->text(2));
        }
    }
    return lines.isEmpty() ? tree.emptyText() : lines.join(u'\n');
}

class Safety : public ::testing::Test
{
protected:
    Safety() : w(f.start())
    {
        f.open(f.officerFilePath);
        loaded = readFile(f.officerFilePath);
    }

    void commitLeadership(const QString& value)
    {
        test::clickOfficer(w, kEdited);
        w.Edit10->setText(value); // "统率"
        w.Button1Click();
    }
    int leadershipInMemory() const
    {
        return storedValue(w.document().image().record(slotOfOfficer(kEdited)),
                           meaningOf(leadership));
    }
    // The loaded file with officer 852's leadership set to `value`, as another program writes it.
    QByteArray theirs(int value) const
    {
        QByteArray b = loaded;
        b[qsizetype(kHeaderSize + recordOffsetInImage(slotOfOfficer(kEdited)) +
                    leadership.offset)] = char(value);
        return b;
    }

    MainWindowFixture f;
    TForm1& w;
    QByteArray loaded;
};

TEST_F(Safety, TheThreeAnswersToAFileChangedElsewhere)
{
    struct Case
    {
        const char* name;
        int button;
        int leadershipOnDisk;
        int leadershipInMemory;
        bool unsaved;
    };
    // Ours is 77, theirs 11.
    const Case cases[] = {
        {"覆盖 writes ours", 0, 77, 77, false},
        {"重新载入 takes theirs after the unsaved question", 1, 11, 11, false},
        {"取消 leaves both", 2, 11, 77, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(f.officerFilePath, loaded);
        f.open(f.officerFilePath);
        commitLeadership(QStringLiteral("77"));
        writeFile(f.officerFilePath, theirs(11));
        const int asked = f.dialogs.count(ScriptedDialogs::Shown::Ask);
        f.dialogs.askAnswers.push_back(c.button);
        f.dialogs.saveAnswers.push_back(SaveAnswer::Discard);
        w.S1Click();

        EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), asked + 1);
        EXPECT_TRUE(f.dialogs.errors().empty());
        const QByteArray disk = readFile(f.officerFilePath);
        EXPECT_EQ(
            int(std::uint8_t(disk[qsizetype(
                kHeaderSize + recordOffsetInImage(slotOfOfficer(kEdited)) + leadership.offset)])),
            c.leadershipOnDisk);
        EXPECT_EQ(leadershipInMemory(), c.leadershipInMemory);
        EXPECT_EQ(w.document().hasUnsavedChanges(), c.unsaved);
        f.dialogs.saveAnswers.clear();
    }
}

// The question names the officers whose records differ between memory and the disk, ours and
// theirs alike, ten of them and then how many; Return and Esc both mean 取消.
TEST_F(Safety, TheChangedElsewhereQuestionNamesTheOfficersThatDiffer)
{
    const auto named = [&](int officer) {
        const auto row = w.ListView1->findItems(QString::number(officer), Qt::MatchExactly, 0);
        // The list adds the style after two spaces; the question names as the change view does.
        return row.front()->text(0) + u' ' +
               row.front()->text(1).section(QStringLiteral("  "), 0, 0);
    };
    const auto officerByte = [](int officer) {
        return qsizetype(kHeaderSize + recordOffsetInImage(slotOfOfficer(officer)) + 40);
    };
    const struct Case
    {
        const char* name;
        bool commit;             // ours: 852's leadership committed in memory
        std::vector<int> theirs; // officers another program changed on disk
        bool header;             // and a byte of the header
        std::vector<int> listed; // in the question, in this order
        std::vector<int> notListed;
        QString count; // "等 N 名", or empty
    } cases[] = {
        {"ours and theirs", true, {860}, false, {852, 860}, {850, 851}, {}},
        {"ten and then how many",
         true,
         {850, 851, 853, 854, 855, 856, 857, 858, 859, 860, 999},
         false,
         {850, 851, 852, 853, 854, 855, 856, 857, 858, 859},
         {860, 999},
         "等 12 名"},
        {"only bytes outside the records", false, {}, true, {}, {850, 852}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(f.officerFilePath, loaded);
        f.dialogs.saveAnswers = {SaveAnswer::Discard}; // the last case's commit
        f.open(f.officerFilePath);
        ASSERT_FALSE(w.document().hasUnsavedChanges());
        if (c.commit) {
            commitLeadership(QStringLiteral("77"));
        }
        QByteArray disk = loaded;
        for (int officer : c.theirs) {
            disk[officerByte(officer)] = char(disk[officerByte(officer)] ^ 0x21);
        }
        if (c.header) {
            disk[3] = char(disk[3] ^ 0x21);
        }
        writeFile(f.officerFilePath, disk);
        f.dialogs.askAnswers.push_back(2); // 取消
        w.S1Click();

        ASSERT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 1);
        const QString text = f.dialogs.shown.back().text;
        QStringList listed;
        for (int officer : c.listed) {
            listed << named(officer);
        }
        if (listed.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("武将数据与内存中的相同")))
                << qPrintable(text);
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("与内存中不同的武将：") +
                                      listed.join(QStringLiteral("、"))))
                << qPrintable(text);
        }
        for (int officer : c.notListed) {
            EXPECT_FALSE(text.contains(named(officer))) << officer << "\n" << qPrintable(text);
        }
        EXPECT_EQ(text.contains(QStringLiteral("等 ")), !c.count.isEmpty());
        EXPECT_TRUE(c.count.isEmpty() || text.contains(c.count)) << qPrintable(text);

        ASSERT_EQ(f.dialogs.lastButtons.size(), 3);
        EXPECT_EQ(f.dialogs.lastButtons[2], QStringLiteral("取消"));
        EXPECT_EQ(f.dialogs.lastDefaultButton, 2) << "Return cancels";
        EXPECT_EQ(f.dialogs.lastEscapeButton, 2) << "Esc cancels";
        EXPECT_EQ(readFile(f.officerFilePath), disk);
        f.dialogs.shown.clear();
    }
}

// Another program writes the file again while the question is open: 覆盖 does not write over
// a version nobody was asked about; the question comes again, about what is there now.
TEST_F(Safety, AChangeWhileTheQuestionIsOpenIsAskedAboutAgain)
{
    commitLeadership(QStringLiteral("77"));
    writeFile(f.officerFilePath, theirs(11));
    int asked = 0;
    f.dialogs.whileAsking = [&](const QString&) {
        if (++asked == 1) {
            writeFile(f.officerFilePath, theirs(12));
        }
    };
    f.dialogs.askAnswers = {0, 2}; // 覆盖, then 取消
    w.S1Click();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(f.dialogs.errors().empty());
    EXPECT_EQ(readFile(f.officerFilePath), theirs(12)) << "theirs stays";
    EXPECT_TRUE(w.document().hasUnsavedChanges()) << "and ours in memory";

    asked = 0;
    writeFile(f.officerFilePath, theirs(11));
    f.dialogs.askAnswers = {0, 0}; // 覆盖 twice
    w.S1Click();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(w.document().hasUnsavedChanges());
    EXPECT_EQ(leadershipInMemory(), 77);
    EXPECT_EQ(readFile(f.officerFilePath)[qsizetype(
                  kHeaderSize + recordOffsetInImage(slotOfOfficer(kEdited)) + leadership.offset)],
              char(77));
    const auto backups =
        listBackups(w.document().backupFolder(), QFileInfo(f.officerFilePath).fileName());
    ASSERT_FALSE(backups.empty());
    EXPECT_EQ(readFile(backups.back().path), theirs(12)) << "the version overwritten is backed up";
    f.dialogs.whileAsking = {};
}

TEST_F(Safety, AReloadOfUnsavedRecordsAsksWhenTheFileChangedElsewhere)
{
    commitLeadership(QStringLiteral("77"));
    writeFile(f.officerFilePath, theirs(11));
    f.dialogs.askAnswers.push_back(2); // 取消
    w.R1Click();
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 1);
    EXPECT_EQ(leadershipInMemory(), 77);

    f.dialogs.askAnswers.push_back(1);                    // 重新载入
    f.dialogs.saveAnswers.push_back(SaveAnswer::Discard); // give up ours
    w.R1Click();
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 2);
    EXPECT_EQ(leadershipInMemory(), 11);

    // Without unsaved records a reload loses nothing and asks nothing.
    writeFile(f.officerFilePath, theirs(12));
    w.R1Click();
    EXPECT_EQ(f.dialogs.count(ScriptedDialogs::Shown::Ask), 2);
    EXPECT_EQ(leadershipInMemory(), 12);
}

TEST_F(Safety, RestoreFromABackupPutsItsRecordsInMemoryAsUnsavedChanges)
{
    const int before = leadershipInMemory();
    commitLeadership(QStringLiteral("77"));
    w.S1Click(); // backs up the file as loaded
    const QByteArray saved = readFile(f.officerFilePath);
    // A damaged backup, newer than the good one: listed, never chosen.
    const QString folder = w.document().backupFolder();
    writeFile(folder + QLatin1Char('/') +
                  backupName(QStringLiteral("MakeData.s11"),
                             QDateTime::currentDateTime().addSecs(3600), 1),
              QByteArray(500, 'x'));
    ASSERT_TRUE(w.RestoreAction->isEnabled());

    const int steps = w.undoStack().count();
    QString preview;
    f.dialogs.dialogSteps.push_back([&](QDialog& d) {
        auto& dialog = dynamic_cast<RestoreDialog&>(d);
        QTreeWidget* list = dialog.list();
        EXPECT_EQ(list->topLevelItemCount(), 2);
        QTreeWidgetItem* damaged = list->topLevelItem(0);
        QTreeWidgetItem* good = list->topLevelItem(1);
        EXPECT_TRUE(damaged->text(2).contains(QStringLiteral("损坏")));
        EXPECT_FALSE(damaged->flags() & Qt::ItemIsSelectable);
        EXPECT_EQ(good->text(2), QStringLiteral("1")) << "one officer differs from memory";
        EXPECT_EQ(list->currentItem(), good) << "the newest good backup is offered";
        list->setCurrentItem(damaged);
        EXPECT_FALSE(damaged->isSelected());
        EXPECT_TRUE(dialog.restoreButton()->isEnabled());
        preview = previewText(*dialog.preview());
        dialog.restoreButton()->click();
        return dialog.result();
    });
    w.RestoreActionClick();

    EXPECT_TRUE(preview.contains(QStringLiteral("统率：77 → %1").arg(before)))
        << qPrintable(preview);
    EXPECT_TRUE(f.dialogs.errors().empty());
    EXPECT_EQ(leadershipInMemory(), before);
    EXPECT_TRUE(w.document().hasUnsavedChanges()) << "only a later save writes the file";
    EXPECT_EQ(readFile(f.officerFilePath), saved);
    EXPECT_TRUE(w.document().image() == readBackup(listBackups(folder, "MakeData.s11")[0].path));
    const auto row = w.ListView1->findItems(QString::number(kEdited), Qt::MatchExactly, 0);
    EXPECT_EQ(row.front()->text(2), QString::number(before)) << "the list shows the restore";
    EXPECT_EQ(w.Edit10->text(), QString::number(before)) << "and so does the form";

    // One undoable step: undo gives back the records as they were before the restore.
    ASSERT_EQ(w.undoStack().count(), steps + 1);
    EXPECT_TRUE(w.undoStack().text(steps).startsWith(QStringLiteral("从备份恢复 ")));
    w.undoStack().undo();
    EXPECT_EQ(leadershipInMemory(), 77);
    EXPECT_FALSE(w.document().hasUnsavedChanges()) << "back to what was saved";
}

// The list shows at once; each backup's "differ" column is filled in as the event loop turns,
// newest first, with only the newest readable one read before; one that has gone by then is
// marked unreadable and cannot be chosen. Selecting another reads it for the preview.
TEST_F(Safety, TheRestoreListCountsItsBackupsAfterItShows)
{
    const QString folder = w.document().backupFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-1);
    QStringList paths; // oldest first; backup i differs from memory in i officers
    for (int i = 0; i < 6; ++i) {
        QByteArray bytes = loaded;
        for (int k = 0; k < i; ++k) {
            bytes[qsizetype(kHeaderSize + recordOffsetInImage(1 + k) + leadership.offset)] ^= 1;
        }
        paths << folder + QLatin1Char('/') +
                     backupName(QStringLiteral("MakeData.s11"), first.addSecs(i), 1);
        writeFile(paths.back(), bytes);
    }
    RestoreDialog dialog(folder, listBackupsOf(folder, w.document().path()), w.document().image(),
                         w.codeTables(), nullptr);
    QTreeWidget* list = dialog.list();
    ASSERT_EQ(list->topLevelItemCount(), 6);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("5")) << "the offered one at once";
    for (int row = 1; row < 6; ++row) {
        EXPECT_EQ(list->topLevelItem(row)->text(2), QStringLiteral("正在比较…")) << row;
    }
    EXPECT_FALSE(dialog.allCounted());
    ASSERT_TRUE(QFile::remove(paths[3])); // the second newest but one, gone before it is read

    for (int turn = 0; turn < 1000 && !dialog.allCounted(); ++turn) {
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(dialog.allCounted());
    for (int row = 0; row < 6; ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (row == 2) {
            EXPECT_TRUE(item->text(2).startsWith(QStringLiteral("无法读取：")))
                << qPrintable(item->text(2));
            EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
        } else {
            EXPECT_EQ(item->text(2), QString::number(5 - row)) << row;
        }
    }

    list->setCurrentItem(list->topLevelItem(4)); // one officer differs
    ASSERT_TRUE(dialog.chosen());
    EXPECT_EQ(dialog.chosen()->path, paths[1]);
    EXPECT_TRUE(dialog.chosenRecords() == readBackup(paths[1]));
    EXPECT_EQ(previewText(*dialog.preview()).count(QStringLiteral("统率：")), 1);
    list->setCurrentItem(list->topLevelItem(5));
    EXPECT_EQ(previewText(*dialog.preview()), QStringLiteral("与内存中的武将相同。"));
}

// Backups a killed save or anything else left in the folder: only complete ones are offered; one
// of another size is listed as damaged and never read, however large it is.
TEST_F(Safety, TheRestoreListOffersOnlyCompleteBackupsAndReadsNoOtherSize)
{
    commitLeadership(QStringLiteral("77"));
    w.S1Click(); // backs up the file as loaded
    const QString folder = w.document().backupFolder();
    const auto good = listBackups(folder, QStringLiteral("MakeData.s11"));
    ASSERT_EQ(good.size(), 1u);

    struct Planted
    {
        const char* tag;
        qint64 size;
        bool listed;
    };
    const Planted planted[] = {
        {"the empty name a killed save claimed", 0, false},
        {"three gibibytes named like a backup", qint64(3) << 30, true},
        {"one byte longer than any officer file", kMaximumFileSize + 1, true},
        {"shorter than an officer file", 500, true},
    };
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
    std::map<QString, const Planted*> byPath;
    for (const Planted& p : planted) {
        const QString path =
            folder + QLatin1Char('/') +
            backupName(QStringLiteral("MakeData.s11"), later, 100 + qint64(byPath.size()));
        writeFile(path, {});
        ASSERT_TRUE(QFile::resize(path, p.size)) << p.tag; // sparse: no room taken
        byPath[QDir::toNativeSeparators(path)] = &p;
    }
    writeFile(good.front().path + QStringLiteral(".Ab12Cd"), readFile(good.front().path));

    f.dialogs.dialogSteps.push_back([&](QDialog& d) -> int {
        QTreeWidget* list = dynamic_cast<RestoreDialog&>(d).list();
        std::set<QString> shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            const QString path = item->toolTip(0);
            shown.insert(path);
            if (path == QDir::toNativeSeparators(good.front().path)) {
                EXPECT_EQ(list->currentItem(), item) << "the one good backup is offered";
                continue;
            }
            if (!byPath.count(path)) {
                ADD_FAILURE() << "not a backup: " << qPrintable(path);
                continue;
            }
            SCOPED_TRACE(byPath[path]->tag);
            EXPECT_TRUE(byPath[path]->listed);
            EXPECT_TRUE(item->text(2).startsWith(QStringLiteral("已损坏")))
                << qPrintable(item->text(2));
            EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
        }
        EXPECT_EQ(shown.size(), 4u);
        return int(QDialog::Rejected);
    });
    w.RestoreActionClick();
    EXPECT_TRUE(f.dialogs.errors().empty());

    for (const auto& [path, p] : byPath) {
        if (p->size > kMaximumFileSize) {
            SCOPED_TRACE(p->tag);
            try {
                readBackup(path);
                ADD_FAILURE() << "read as a backup";
            } catch (const IoError& e) {
                EXPECT_TRUE(e.text().startsWith(QStringLiteral("已损坏"))) << e.what();
            }
        }
    }
}

} // namespace
