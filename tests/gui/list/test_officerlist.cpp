// The officer list's rows: one per slot in slot order, the caption the officer number, the
// abilities as plain numbers.
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/textconv/CodeTables.h"
#include "gui/list/OfficerList.h"

using namespace veltrane;

TEST(OfficerList, OneRowPerSlotWithNumberNameAndAbilities)
{
    OfficerFile file;
    writeU8(file.record(1), leadership, 0);
    writeU8(file.record(1), charm, 255);
    writeU8(file.record(150), war, 77);
    QTreeWidget list;
    list.setColumnCount(7);
    const auto names = fillOfficerList(&list, file, CodeTables());

    ASSERT_EQ(list.topLevelItemCount(), 150);
    EXPECT_EQ(list.topLevelItem(0)->text(NumberColumn), QStringLiteral("850"));
    EXPECT_EQ(list.topLevelItem(149)->text(NumberColumn), QStringLiteral("999"));
    EXPECT_EQ(list.topLevelItem(0)->text(LeadershipColumn), QStringLiteral("0"));
    EXPECT_EQ(list.topLevelItem(0)->text(CharmColumn), QStringLiteral("255"));
    EXPECT_EQ(list.topLevelItem(149)->text(WarColumn), QStringLiteral("77"));
    EXPECT_EQ(list.topLevelItem(6)->text(NameColumn), QStringLiteral("新武将7"));
    EXPECT_EQ(names[6], QStringLiteral("新武将7"));

    // A second fill replaces the rows; the slot comes from the caption, not the position.
    fillOfficerList(&list, file, CodeTables());
    ASSERT_EQ(list.topLevelItemCount(), 150);
    list.setCurrentItem(list.topLevelItem(9));
    EXPECT_EQ(selectedSlot(&list), 10);
    auto* moved = list.takeTopLevelItem(9);
    list.insertTopLevelItem(0, moved);
    list.setCurrentItem(moved);
    EXPECT_EQ(selectedSlot(&list), 10);
    list.clearSelection();
    EXPECT_EQ(selectedSlot(&list), std::nullopt);
}
