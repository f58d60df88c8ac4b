// The status bar at the window's own size: the word after a save, and a path so long that only
// its middle can give way, so that the counts at the right edge are always read whole.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;
using veltrane::test::selectOfficer;

namespace {

// Goes the way a user does: choose the officer, type, press the confirm button. Selecting comes
// first because the form edits the current officer. The value then sits in the document and
// reaches the file when S1 is triggered.
void commitLeadership(TForm1& w, int number, int value)
{
    selectOfficer(w, number);
    w.Edit10->setText(QString::number(value));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
}

} // namespace

TEST(StatusBar, ASaveSaysSoAndWhetherItTookABackup)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    commitLeadership(w, 852, 12);
    w.S1->trigger();
    ASSERT_TRUE(f.dialogs.errors().empty());
    EXPECT_EQ(w.statusLine().noteText(), QStringLiteral("已保存 MakeData.s11（已备份）"));

    // The file was backed up before the first save since the load; the second takes none.
    commitLeadership(w, 852, 13);
    // The value went from 12 to 13 in between, so this save again has a changed officer to write.
    w.S1->trigger();
    EXPECT_EQ(w.statusLine().noteText(), QStringLiteral("已保存 MakeData.s11"));
}

TEST(StatusBar, ALongPathGivesWayInTheMiddleAndTheCountsStayWhole)
{
    MainWindowFixture f;
    QString folder = f.dir.filePath(QStringLiteral("steamapps/compatdata/2000000/pfx/drive_c"));
    // Appends six nested folders, numbered 0 to 5, which makes the path far wider than the label
    // can be in the window width asserted below.
    for (int i = 0; i < 6; ++i) {
        folder += QStringLiteral("/一个很长的文件夹名字-%1").arg(i);
    }
    // QFile::copy() does not create missing folders, so the whole chain must exist first.
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/MakeData.s11");
    ASSERT_TRUE(QFile::copy(f.officerFilePath, path));
    TForm1& w = f.start();
    f.open(path);
    commitLeadership(w, 850, 12);
    // A second, different officer gives the count of 2 expected in the unsaved text.
    commitLeadership(w, 851, 12);
    w.Edit10->setText(QStringLiteral("34")); // unconfirmed
    QCoreApplication::processEvents();
    // The elision checks depend on this width: in a wider window the path might fit and there
    // would be no ellipsis to find.
    ASSERT_EQ(w.width(), 836) << "the window's designed width";

    auto* bar = w.statusBar();
    const auto label = [bar](const char* name) {
        return bar->findChild<QLabel*>(QString::fromLatin1(name));
    };
    ASSERT_EQ(w.statusLine().unsavedText(), QStringLiteral("已修改 2 名武将，未保存"));
    ASSERT_EQ(w.statusLine().formText(), QStringLiteral("当前武将有未确认的修改"));
    for (const char* name : {"StatusUnsaved", "StatusForm"}) {
        SCOPED_TRACE(name);
        const QLabel* count = label(name);
        // Compares the width the text needs with the room inside the label's frame and margins, so
        // a count cut off by even one pixel fails.
        EXPECT_GE(count->contentsRect().width(),
                  count->fontMetrics().horizontalAdvance(count->text()))
            << "clipped";
        EXPECT_LE(count->geometry().right(), bar->rect().right());
    }

    const QLabel* shown = label("StatusPath");
    const QString whole = QDir::toNativeSeparators(path);
    EXPECT_EQ(shown->toolTip(), whole);
    // pathText() still gives the full path although the label's own text is shortened.
    EXPECT_EQ(w.statusLine().pathText(), whole);
    EXPECT_TRUE(shown->text().contains(u'…')) << shown->text().toStdString();
    EXPECT_TRUE(shown->text().startsWith(whole.left(8)) && shown->text().endsWith("MakeData.s11"))
        << "the start and the file name stay";
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), shown->contentsRect().width());
    // The path label must end where the unsaved count begins, so neither covers the other.
    EXPECT_LE(shown->geometry().right(), label("StatusUnsaved")->geometry().left());
}
