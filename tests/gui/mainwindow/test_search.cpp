// Finding officers and telling what is shared, in the main window on the sample officer file:
// the search field's words against the list, a commit through a filtered list, the portrait
// marks, the recent files, and Qt's own dialogs in Chinese.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/common/RecentFiles.h"
#include "core/common/UserSettings.h"
#include "core/officerfile/OfficerFile.h"
#include "gui/form/FormNotes.h"
#include "gui/mainwindow/QtTranslation.h"
#include "gui/portraits/PortraitImage.h"
#include "gui/portraits/Unit3.h"
#include "resources/Resources.h"
#include "support/MainWindowFixture.h"

#include <sys/stat.h>

using namespace veltrane;
using veltrane::test::MainWindowFixture;

namespace {

// The officer numbers of the rows the list shows, in its order.
std::vector<int> visibleRows(const QTreeWidget* list)
{
    std::vector<int> numbers;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (!list->topLevelItem(i)->isHidden()) {
            numbers.push_back(list->topLevelItem(i)->text(0).toInt());
        }
    }
    return numbers;
}

// The sample: 850 秦岚 (统率 88, 智力 72), 852 司马澈 (智力 95, 特技 看破), 853 诸葛青 (统率 81,
// 智力 92), 854 韩烈 (武力 97), 856 unnamed, 859 欧阳雪 (武力 28), 860 张铁 (魅力 40),
// 861 秦朗, 999 孟云; 862 … 998 unnamed.
TEST(Finding, TheFilterKeepsTheRowsMatchingEveryWord)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    const struct
    {
        const char* tag;
        const char* text;
        std::vector<int> rows;
    } cases[] = {
        {"name", "秦", {850, 861}},
        {"style name", "文渊", {852}},
        {"number", "999", {999}},
        {"unnamed, with a number", "空 856", {856}},
        {">=", "统率>=80", {850, 853}},
        {">", "智力>92", {852}},
        {"=", "智力=92", {853}},
        {"<", "武力<50 欧阳", {859}},
        {"<=", "魅力<=40 张", {860}},
        {"skill", "特技=看破", {852}},
        {"full-width operators", "统率＞＝80", {850, 853}},
        {"every word must match", "秦 统率>80", {850}},
        {"nothing matches", "曹操", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        w.FilterEdit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(visibleRows(w.ListView1), c.rows);
        EXPECT_NE(w.FilterEdit->palette().color(QPalette::Base), warningColour());
    }
    w.FilterEdit->clear();
    EXPECT_EQ(visibleRows(w.ListView1).size(), 150u) << "clearing shows every row";
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 150) << "no row was ever removed";
}

TEST(Finding, AWordTheFilterCannotReadWarnsAndLeavesTheListAsItWas)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    w.FilterEdit->setText(QStringLiteral("秦"));
    const struct
    {
        const char* tag;
        const char* text;
    } cases[] = {
        {"doubled operator", "统率>>9"}, {"unknown label", "体力>5"},
        {"unknown skill", "特技=无敌"},  {"no number", "统率>=高"},
        {"skill by order", "特技>神算"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        w.FilterEdit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{850, 861}));
        EXPECT_EQ(w.FilterEdit->palette().color(QPalette::Base), warningColour());
        EXPECT_FALSE(w.FilterEdit->toolTip().isEmpty());
        EXPECT_EQ(w.statusLine().noteText(), QStringLiteral("查找武将：") + w.FilterEdit->toolTip())
            << "the reason is in the status bar too";
    }
    w.FilterEdit->setText(QStringLiteral("秦朗"));
    EXPECT_NE(w.FilterEdit->palette().color(QPalette::Base), warningColour());
    EXPECT_TRUE(w.FilterEdit->toolTip().isEmpty());
    EXPECT_TRUE(w.statusLine().noteText().isEmpty()) << "the reason goes with the fault";

    // A note put up after the reason is not the filter's to take down.
    w.FilterEdit->setText(QStringLiteral("统率>>9"));
    w.statusLine().showNote(QStringLiteral("已保存"), 0);
    w.FilterEdit->setText(QStringLiteral("秦"));
    EXPECT_EQ(w.statusLine().noteText(), QStringLiteral("已保存"));
}

// Typed as a Chinese input method delivers it: the composed text committed in one event.
void commitTyping(QLineEdit* edit, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(edit, &event);
}

TEST(Finding, TypedFiltersShowTheirOfficersTheirFaultOrThatNoneMatches)
{
    MainWindowFixture f;
    // 851 sits just below the bound, 852 on it, 853 above it; every other officer far below.
    OfficerFile file = readOfficerFile(f.officerFilePath);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        writeU8(file.record(slot), war, 50);
    }
    writeU8(file.record(2), war, 89);
    writeU8(file.record(3), war, 90);
    writeU8(file.record(4), war, 91);
    writeU8(file.record(150), war, 100);
    writeOfficerFile(f.officerFilePath, file);
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w.FilterEdit->hasFocus());

    // Where every control outside the list is, to see that the note below moves none.
    const auto geometries = [&] {
        std::vector<std::pair<const QWidget*, QRect>> all{{w.ListView1, w.ListView1->geometry()}};
        for (const QWidget* c : w.findChildren<QWidget*>()) {
            if (!w.ListView1->isAncestorOf(c)) {
                all.emplace_back(c, c->geometry());
            }
        }
        return all;
    };
    const auto before = geometries();
    const auto noMatchNote = [&] {
        const auto* note =
            w.ListView1->viewport()->findChild<QLabel*>(QStringLiteral("NoMatchNote"));
        return note && note->isVisible() ? note->text() : QString();
    };

    const QScrollBar* scrollBar = w.ListView1->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrollBar->isVisible(); }));
    // From the whole list, with its scroll bar, to none.
    commitTyping(w.FilterEdit, QStringLiteral("武力 ＞ 100"));
    EXPECT_TRUE(visibleRows(w.ListView1).empty());
    EXPECT_EQ(noMatchNote(), QStringLiteral("没有符合条件的武将"));
    // The scroll bar leaves with the rows, and the note grows with the viewport.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scrollBar->isVisible(); }));
    const QLabel* note = w.ListView1->viewport()->findChild<QLabel*>(QStringLiteral("NoMatchNote"));
    EXPECT_EQ(note->geometry(), w.ListView1->viewport()->rect());
    EXPECT_EQ(geometries(), before);
    QTest::keyClick(w.FilterEdit, Qt::Key_Backspace); // 武力 ＞ 10
    EXPECT_EQ(visibleRows(w.ListView1).size(), 150u);
    EXPECT_TRUE(noMatchNote().isEmpty()) << "gone as soon as a row shows";

    w.FilterEdit->clear();
    commitTyping(w.FilterEdit, QStringLiteral("武力≥90"));
    EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{852, 853, 999}));

    QTest::keyClicks(w.FilterEdit, QStringLiteral(" >"));
    EXPECT_EQ(w.statusLine().noteText(),
              QStringLiteral("查找武将：“>”：比较的两边都要写出，例如 统率>=90"));
    EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{852, 853, 999}))
        << "the list stays as it was";
    QTest::keyClicks(w.FilterEdit, QStringLiteral("0"));
    EXPECT_EQ(w.statusLine().noteText(),
              QStringLiteral("查找武将：“>0”：比较的两边都要写出，例如 统率>=90"));

    w.FilterEdit->clear();
    QTest::keyClicks(w.FilterEdit, QStringLiteral("999 "));
    commitTyping(w.FilterEdit, QStringLiteral("武力 ＞ 100"));
    EXPECT_TRUE(w.statusLine().noteText().isEmpty());
    EXPECT_EQ(noMatchNote(), QStringLiteral("没有符合条件的武将"));
    QTest::keyClick(w.FilterEdit, Qt::Key_Backspace); // 999 武力 ＞ 10
    EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{999}));
    EXPECT_TRUE(noMatchNote().isEmpty());

    commitTyping(w.FilterEdit, QStringLiteral("1")); // 999 武力 ＞ 101
    EXPECT_EQ(noMatchNote(), QStringLiteral("没有符合条件的武将"));
    f.open(f.officerFilePath);
    EXPECT_EQ(noMatchNote(), QStringLiteral("没有符合条件的武将")) << "a load applies the filter";
    // A load under a filter it cannot read shows every row, and so no note.
    QTest::keyClicks(w.FilterEdit, QStringLiteral(">"));
    f.open(f.officerFilePath);
    EXPECT_EQ(visibleRows(w.ListView1).size(), 150u);
    EXPECT_TRUE(noMatchNote().isEmpty());

    w.FilterEdit->setText(QStringLiteral("武力>100"));
    EXPECT_EQ(noMatchNote(), QStringLiteral("没有符合条件的武将"));
    w.FilterEdit->setFocus();
    QTest::keyClick(w.FilterEdit, Qt::Key_Escape);
    EXPECT_EQ(visibleRows(w.ListView1).size(), 150u);
    EXPECT_TRUE(noMatchNote().isEmpty()) << "clearing hides it";
}

TEST(Finding, ACommitThroughAFilteredSortedListHitsTheRecordOfTheVisibleRow)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    w.ListView1ColumnClick(0); // ascending by number
    w.ListView1ColumnClick(0); // descending: 999 first
    w.FilterEdit->setText(QStringLiteral("秦"));
    EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{861, 850}));
    // 850 was selected and stays: it is still shown.
    ASSERT_EQ(w.ListView1->selectedItems().front()->text(0), QStringLiteral("850"));

    w.FilterEdit->setText(QStringLiteral("朗"));
    EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{861}));
    ASSERT_EQ(w.ListView1->selectedItems().front()->text(0), QStringLiteral("861"))
        << "a hidden selection passes to the first row shown";
    EXPECT_EQ(w.Edit15->text(), QStringLiteral("秦"));
    EXPECT_EQ(w.Edit16->text(), QStringLiteral("朗"));
    w.Edit10->setText(QStringLiteral("99"));
    w.Button1->click();
    EXPECT_EQ(readU8(w.document().image().record(12), leadership), 99);
    EXPECT_EQ(readU8(w.document().image().record(1), leadership), 88);

    w.ListView1ColumnClick(0); // sorting keeps the hidden rows hidden
    EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{861}));

    // A load keeps the filter's text and applies it.
    f.open(f.officerFilePath);
    EXPECT_EQ(w.FilterEdit->text(), QStringLiteral("朗"));
    EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{861}));
    EXPECT_EQ(w.ListView1->selectedItems().front()->text(0), QStringLiteral("861"));
}

TEST(Finding, CtrlFFocusesTheSearchFieldAndEscClearsIt)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    EXPECT_EQ(w.FilterEdit->placeholderText(), QStringLiteral("查找武将"));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Edit15->setFocus();
    QTest::keyClick(w.Edit15, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w.FilterEdit->hasFocus());
    QTest::keyClicks(w.FilterEdit, QStringLiteral("999"));
    EXPECT_EQ(visibleRows(w.ListView1), (std::vector<int>{999}));
    QTest::keyClick(w.FilterEdit, Qt::Key_Escape);
    EXPECT_TRUE(w.FilterEdit->text().isEmpty());
    EXPECT_EQ(visibleRows(w.ListView1).size(), 150u);

    // The status bar counts a name's bytes while it is typed.
    w.Edit15->setFocus();
    w.Edit15->setText(QStringLiteral("秦岚")); // an input method's commit; QTest types ASCII only
    QTest::keyClick(w.Edit15, Qt::Key_A);
    EXPECT_EQ(w.statusBar()->currentMessage(),
              QStringLiteral("姓 5/4 字节，超出 1 字节，确认时截去"));
}

TEST(Finding, PortraitsSharedByOfficersOfTheFileAreMarkedAndNamed)
{
    MainWindowFixture f(40);
    // 853 诸葛青 has portrait 3; 861 秦朗 is given it too.
    OfficerFile file = readOfficerFile(f.officerFilePath);
    writeU16(file.record(12), portrait, 3);
    writeOfficerFile(f.officerFilePath, file);
    TForm1& w = f.start();
    TForm3* chooser = &f.attachChooser();
    f.open(f.officerFilePath);

    w.FilterEdit->setText(QStringLiteral("853"));
    EXPECT_EQ(w.Image1->toolTip(), QStringLiteral("同用此头像的武将：861 秦朗"));
    w.FilterEdit->setText(QStringLiteral("850"));
    EXPECT_TRUE(w.Image1->toolTip().isEmpty()) << "850's portrait is its own";

    QString sharedTip;
    QString unusedTip;
    QColor sharedCorner;
    QColor unusedCorner;
    f.dialogs.dialogSteps.push_back([&](QDialog&) {
        // Page 0 holds portraits 0 … 29 in order.
        const auto corner = [](const QLabel* cell) {
            const QImage image = cell->pixmap().toImage();
            return image.pixelColor(image.width() - 2, 1);
        };
        sharedTip = chooser->cellImages[3]->toolTip();
        sharedCorner = corner(chooser->cellImages[3]);
        unusedTip = chooser->cellImages[5]->toolTip();
        unusedCorner = corner(chooser->cellImages[5]);
        return int(QDialog::Rejected);
    });
    w.Button3->click();
    EXPECT_EQ(sharedTip, QStringLiteral("使用此头像的武将：853 诸葛青、861 秦朗"));
    EXPECT_EQ(sharedCorner, TForm3::userMarkColour());
    EXPECT_TRUE(unusedTip.isEmpty());
    EXPECT_NE(unusedCorner, TForm3::userMarkColour());
}

// ctest runs the window tests side by side, and every test that opens a file records it in the
// one settings file of the test mode: this test reads a settings file of its own.
struct OwnSettingsFile
{
    OwnSettingsFile()
    {
        QCoreApplication::setApplicationName(
            saved + QStringLiteral("-recent-%1").arg(QCoreApplication::applicationPid()));
        QFile::remove(userSettingsPath());
    }
    ~OwnSettingsFile()
    {
        QDir(QFileInfo(userSettingsPath()).path()).removeRecursively(); // this test's own folder
        QCoreApplication::setApplicationName(saved);
    }
    const QString saved = QCoreApplication::applicationName();
};

TEST(Finding, RecentFilesListTheNewestFirstAndDropAVanishedOne)
{
    const OwnSettingsFile settings;
    MainWindowFixture f;
    TForm1& w = f.start();
    EXPECT_FALSE(w.RecentMenu->isEnabled()) << "nothing opened yet";
    const QString other = f.dir.filePath(QStringLiteral("other/MakeData.s11"));
    QDir().mkpath(f.dir.filePath(QStringLiteral("other")));
    QFile::copy(f.officerFilePath, other);
    f.open(f.officerFilePath);
    f.open(other);
    const auto entries = [&] {
        QStringList texts;
        for (const QAction* a : w.RecentMenu->actions()) {
            texts << a->text();
        }
        return texts;
    };
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("&1 ") + QDir::toNativeSeparators(other),
                           QStringLiteral("&2 ") + QDir::toNativeSeparators(f.officerFilePath)}));

    QFile::remove(other);
    w.RecentMenu->actions().front()->trigger();
    ASSERT_EQ(f.dialogs.messages().size(), 1u);
    EXPECT_TRUE(f.dialogs.messages().front().contains(QDir::toNativeSeparators(other)));
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("&1 ") + QDir::toNativeSeparators(f.officerFilePath)}));
    EXPECT_EQ(w.document().path(), other) << "what was open stays open";

    w.RecentMenu->actions().front()->trigger();
    EXPECT_TRUE(f.dialogs.errors().empty());
    EXPECT_EQ(w.document().path(), f.officerFilePath);
}

// An open writes the settings file only when it changes what the file holds (the file opened
// last, the recent files), and then both at once; opening the same file again writes nothing.
TEST(Finding, OpeningTheSameFileAgainWritesNoSettings)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    const QString settings = f.dir.filePath(QStringLiteral("config/Veltrane.ini"));
    f.open(f.officerFilePath);
    // A write would either replace the file (a new inode) or change its time.
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
#ifdef _WIN32
    // Windows' stat has no inode numbers: a replacing write shows in the time alone there.
    f.open(f.officerFilePath);
    f.open(f.officerFilePath);
#else
    const auto inode = [&] {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(settings).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    ASSERT_NE(before, 0u);
    f.open(f.officerFilePath);
    f.open(f.officerFilePath);
    EXPECT_EQ(inode(), before) << "nothing changed, nothing written";
#endif
    EXPECT_EQ(QFileInfo(settings).lastModified(), longAgo);
    EXPECT_EQ(w.RecentMenu->actions().size(), 1);

    const QString other = f.dir.filePath(QStringLiteral("other/MakeData.s11"));
    QDir().mkpath(f.dir.filePath(QStringLiteral("other")));
    QFile::copy(f.officerFilePath, other);
    f.open(other);
    EXPECT_NE(QFileInfo(settings).lastModified(), longAgo);
    const QSettings written(settings, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("open/lastFile")).toString(), other);
    EXPECT_EQ(recentFiles(written), (QStringList{other, f.officerFilePath}));
    EXPECT_EQ(w.RecentMenu->actions().size(), 2);
}

TEST(Finding, QtsOwnButtonsReadChineseWhenTheTranslationIsInstalled)
{
    if (!installQtChinese(*qApp)) {
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Veltrane"), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    // The other tests read Qt's texts as they are without it.
    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}

} // namespace
