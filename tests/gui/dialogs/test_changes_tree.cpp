// The one change tree: an officer's run of rows under one top row, its title with or without the
// count of its fields, a biography on one line, the officer of every row; and the columns, rows
// and empty text each dialog gives it.
#include <QLabel>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "core/officerfile/OfficerFile.h"
#include "gui/dialogs/ChangesDialog.h"
#include "gui/dialogs/ChangesTree.h"
#include "gui/dialogs/RecordsEditDialog.h"
#include "gui/dialogs/RestoreDialog.h"
#include "support/CodeTableFixtures.h"

namespace veltrane {
namespace {

// The rows are grouped by officer number, two for 850 and then one for 852, so the tree has two
// runs to turn into top rows. The biography holds a line break so that its one-line form can be
// checked. The tests also take front() and back() as samples of one officer each, so keep an 850
// row first and an 852 row last.
const std::vector<FieldChange> kRows = {
    {850, QStringLiteral("统率"), QStringLiteral("88"), QStringLiteral("99")},
    {850, QStringLiteral("列传"), QStringLiteral("一\n二"), QStringLiteral("三")},
    {852, QStringLiteral("配偶"), QStringLiteral("无"), QStringLiteral("850 秦岚")},
};

// Passed wherever a tree or dialog needs a title for an officer number: 850 gives "850 某". The
// count of fields is not part of it; the tree adds that itself.
QString title(int number)
{
    return QStringLiteral("%1 某").arg(number);
}

QStringList texts(const QTreeWidgetItem* item)
{
    return {item->text(0), item->text(1), item->text(2)};
}

QStringList headers(const QTreeWidget* tree)
{
    return texts(tree->headerItem());
}

TEST(ChangesTree, OneTopRowPerOfficerWithItsFieldsBelow)
{
    // Both title forms draw the same rows, and only the top rows' texts differ: officer 850 has
    // two fields and 852 has one.
    for (const auto& [form, first, second] :
         {std::tuple{ChangesTree::Title::Officer, "850 某", "852 某"},
          std::tuple{ChangesTree::Title::WithCount, "850 某（2 项）", "852 某（1 项）"}}) {
        SCOPED_TRACE(first);
        ChangesTree tree(QStringLiteral("现在"), QStringLiteral("以后"), form);
        // This first fill leaves a row behind on purpose. If the next fill did not clear it, the
        // counts of top rows or of children below would be too high.
        tree.fill({kRows.front()}, title);
        tree.fill(kRows, title); // drawn again, not added to
        ASSERT_EQ(tree.topLevelItemCount(), 2);
        const QTreeWidgetItem* a = tree.topLevelItem(0);
        const QTreeWidgetItem* b = tree.topLevelItem(1);
        EXPECT_EQ(a->text(0), QString::fromUtf8(first));
        EXPECT_EQ(b->text(0), QString::fromUtf8(second));
        ASSERT_EQ(a->childCount(), 2);
        EXPECT_EQ(texts(a->child(0)), (QStringList{"统率", "88", "99"}));
        EXPECT_EQ(texts(a->child(1)), (QStringList{"列传", "一 ⏎ 二", "三"}));
        EXPECT_EQ(texts(b->child(0)), (QStringList{"配偶", "无", "850 秦岚"}));
        EXPECT_EQ(headers(&tree), (QStringList{"武将 / 项目", "现在", "以后"}));

        EXPECT_EQ(ChangesTree::officerOf(a), 850);
        EXPECT_EQ(ChangesTree::officerOf(b->child(0)), 852);
        // Filling makes no row current, and 0 is the answer for no officer.
        EXPECT_EQ(tree.selectedOfficer(), 0);
        tree.setCurrentItem(a->child(1));
        EXPECT_EQ(tree.selectedOfficer(), 850) << "a field's row stands for its officer";
    }
}

// Each dialog's tree: its two value columns, how an officer's row reads and which rows are open.
TEST(ChangesTree, EachDialogsColumnsAndRows)
{
    ChangesDialog changes([] { return ChangesDialog::Listing{kRows, title}; }, [](int) {});
    EXPECT_EQ(headers(changes.tree()), (QStringList{"武将 / 项目", "载入或保存时", "现在"}));
    EXPECT_EQ(changes.tree()->topLevelItem(0)->text(0), "850 某");
    EXPECT_TRUE(changes.tree()->topLevelItem(1)->isExpanded());
    EXPECT_EQ(changes.selectedOfficer(), 850) << "the first officer is selected";

    // Eleven equal rows of 852 behind one row of 850 make two runs. The first has one field and
    // opens; the second has eleven, one over the limit of ten, and stays folded.
    std::vector<FieldChange> many(11, kRows.back());
    many.insert(many.begin(), kRows.front());
    RecordsEditDialog edit(QStringLiteral("移动武将"), QStringLiteral("移动"), many, title);
    EXPECT_EQ(headers(edit.tree()), (QStringList{"武将 / 项目", "现在", "应用后"}));
    EXPECT_EQ(edit.summary()->text(), QStringLiteral("移动"));
    EXPECT_EQ(edit.tree()->topLevelItem(0)->text(0), "850 某（1 项）");
    EXPECT_TRUE(edit.tree()->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(edit.tree()->topLevelItem(1)->isExpanded()) << "more than ten rows stay folded";
    EXPECT_EQ(edit.tree()->objectName(), QStringLiteral("RecordsEditTree"));

    // An empty officer file and a path that leads nowhere leave the preview without rows, which is
    // when its empty text matters.
    const OfficerFile none;
    RestoreDialog restore(QStringLiteral("/nowhere"), {}, none, test::shippedTables(), nullptr);
    EXPECT_EQ(headers(restore.preview()), (QStringList{"武将 / 项目", "内存中", "备份"}));
    EXPECT_EQ(restore.preview()->emptyText(),
              QStringLiteral("这个新武将档还没有备份：第一次保存前才会备份。"));
}

} // namespace
} // namespace veltrane
