// Ordering of the officer list: the byte-wise name comparison, numbers compared as numbers, the
// one direction flag shared by all columns, and rows that move whole with the selection kept.
#include <algorithm>
#include <vector>

#include <QByteArray>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/OfficerNames.h"
#include "gui/list/OfficerList.h"
#include "gui/list/OfficerListOrder.h"
#include "support/EditorForm.h"

namespace veltrane {
namespace {

// GBK bytes of the names used below.
const QByteArray kXinWuJiang("\xD0\xC2\xCE\xE4\xBD\xAB"); // 新武将
// The first bytes matter to the order: D5 here lies above the D0 of 新武将, and both lie above ASCII
// letters.
const QByteArray kZhangFei("\xD5\xC5\xB7\xC9");           // 张飞
const QByteArray kYiDe("\xD2\xED\xB5\xC2");               // 翼德

// The number is appended without padding, so byte order and number order differ: 新武将10 sorts
// before 新武将2.
QByteArray placeholderName(int slot)
{
    return kXinWuJiang + QByteArray::number(slot);
}

// The result is the difference of the first unequal bytes, taken as unsigned values after folding
// a to z into capitals. If one name is a prefix of the other, it is the difference in length, as
// in 2 - 4 = -2 for AB and ABCD. Folding can change the sign: 'a' against '[' gives 65 - 91 = -26,
// where the unfolded letter would give +6.
TEST(ListNameOrder, BytesDecideWithAsciiLettersFolded)
{
    struct Case
    {
        const char* name;
        QByteArray a;
        QByteArray b;
        int expected;
    };
    const Case cases[] = {
        {"equal", "ABC", "ABC", 0},
        {"lower case equals upper case", "abc", "ABC", 0},
        {"folded before the difference is taken", "a", "B", 'A' - 'B'},
        {"a folds below '['", "a", "[", 'A' - '['},
        {"'{' is no letter and stays", "{", "a", '{' - 'A'},
        {"bytes are unsigned", "\xD0", "Z", 0xD0 - 'Z'},
        {"no folding above ASCII", "\xE1", "\xC1", 0xE1 - 0xC1},
        {"digits by byte, not by number", placeholderName(10), placeholderName(2), '1' - '2'},
        {"a prefix goes first", placeholderName(1), placeholderName(10), -1},
        {"prefix by the length difference", "AB", "ABCD", -2},
        {"empty before anything", "", kZhangFei, -4},
        {"ASCII before double-byte", "zed", kXinWuJiang, 'Z' - 0xD0},
        {"double-byte characters by their bytes", kZhangFei, kXinWuJiang, 0xD5 - 0xD0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareListNames(c.a, c.b), c.expected);
        // Swapping the names must exactly negate the result, or an order built on it would depend
        // on which row is passed first.
        EXPECT_EQ(compareListNames(c.b, c.a), -c.expected);
    }
}

// One officer as the list shows it.
struct Officer
{
    int slot;
    QByteArray listName; // GBK
    // Leadership, war, intelligence, politics and charm, in the order of the list's columns, so
    // entry i belongs in column LeadershipColumn + i and entry 4 is charm.
    std::uint8_t abilities[5];
};

// Rows built the way a load and a commit build them.
class ListOrderTest : public ::testing::Test
{
protected:
    ListOrderTest() { list.setColumnCount(7); }

    // Writes the abilities into the file first, since setOfficerRow fills the row from the record.
    // The officer is also kept in officers as the expected content for later checks. Once added,
    // the row belongs to the list widget.
    void addRow(const Officer& o)
    {
        OfficerRecord rec = file.record(o.slot);
        const Field* fields[] = {&leadership, &war, &intelligence, &politics, &charm};
        for (int i = 0; i < 5; ++i) {
            writeU8(rec, *fields[i], o.abilities[i]);
        }
        OfficerNames names;
        names.listGbk = o.listName;
        // The shown text is deliberately not in byte order, so a sort by text would show.
        names.list = QString::number(1000 - o.slot);
        auto* row = new QTreeWidgetItem;
        row->setText(NumberColumn, QString::number(officerOfSlot(o.slot)));
        setOfficerRow(row, file.record(o.slot), names);
        list.addTopLevelItem(row);
        officers.push_back(o);
    }

    // 150 officers in slot order; abilities spread over 0..255 so that "99" and "100" occur.
    void fillAllSlots()
    {
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            Officer o{slot, placeholderName(slot), {}};
            // The factors are all odd, so modulo 256 no two of the 150 slots get the same value in
            // a column. Without ties, a sort by an ability has exactly one right order. Slot 1
            // gets 53, 38, 93, 14 and 33.
            const int spread[] = {53, 37, 91, 11, 29};
            for (int i = 0; i < 5; ++i) {
                o.abilities[i] = static_cast<std::uint8_t>((slot * spread[i] + i) % 256);
            }
            // Slots 5 to 8, captions 854 to 857, get names that test letter case, prefixes and
            // double-byte characters against the placeholders. The two spaces separate the name
            // from the style name, and remain at the end when there is no style name.
            if (slot == 5) {
                o.listName = "zed  ";
            } else if (slot == 6) {
                o.listName = "Abe  Li";
            } else if (slot == 7) {
                o.listName = kZhangFei + "  " + kYiDe;
            } else if (slot == 8) {
                o.listName = "abe  ";
            }
            addRow(o);
        }
    }

    std::vector<int> captions() const
    {
        std::vector<int> out;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            out.push_back(list.topLevelItem(i)->text(NumberColumn).toInt());
        }
        return out;
    }

    // Every row still carries its own officer's caption, name and abilities.
    void expectRowsWhole() const
    {
        ASSERT_EQ(list.topLevelItemCount(), static_cast<int>(officers.size()));
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list.topLevelItem(i);
            // Undoes the numbering of the captions: 850 is slot 1 and 999 is slot 150. The
            // expected officer is looked up by this slot, because after a sort the row's position
            // says nothing about it.
            const int slot = row->text(NumberColumn).toInt() - 849;
            const auto o = std::find_if(officers.begin(), officers.end(),
                                        [&](const Officer& x) { return x.slot == slot; });
            EXPECT_NE(o, officers.end()) << "row " << i;
            // A failed EXPECT does not leave the function, so the loop has to skip this row before
            // o is dereferenced.
            if (o == officers.end()) {
                continue;
            }
            // The bytes that the sort compares are kept in the item's data, apart from the shown
            // text; both must travel with the row.
            EXPECT_EQ(row->data(NameColumn, kNameBytesRole).toByteArray(), o->listName);
            EXPECT_EQ(row->text(NameColumn), QString::number(1000 - slot));
            for (int c = 0; c < 5; ++c) {
                EXPECT_EQ(row->text(LeadershipColumn + c), QString::number(o->abilities[c]));
            }
        }
    }

    // The values of a numeric column from top to bottom.
    std::vector<int> column(int c) const
    {
        std::vector<int> out;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            out.push_back(list.topLevelItem(i)->text(c).toInt());
        }
        return out;
    }

    QTreeWidget list;
    OfficerFile file;
    std::vector<Officer> officers;
    // The main window's state as it starts.
    int sortColumn = 0;
    // A click flips the flag before sorting, so starting from false makes the first click
    // ascending.
    bool sortAscending = false;
};

// The rows tie on every ability but leadership, so those columns must give 0 in both directions.
// Numbers yield just the sign, -1 for 850 against 999, while names yield the byte difference.
// Leadership 99 against 100 would come out the other way round if compared as text.
TEST_F(ListOrderTest, ComparisonIsNumericForNumbersAndBytesForNames)
{
    addRow({1, "b", {99, 7, 7, 7, 7}});
    addRow({150, "A", {100, 7, 7, 7, 7}});
    const QTreeWidgetItem* first = list.topLevelItem(0);  // 850
    const QTreeWidgetItem* second = list.topLevelItem(1); // 999
    struct Case
    {
        int column;
        int ascending;
        int descending;
    };
    const Case cases[] = {
        {NumberColumn, -1, 1}, {NameColumn, 'B' - 'A', 'A' - 'B'}, {LeadershipColumn, -1, 1},
        {WarColumn, 0, 0},     {IntelligenceColumn, 0, 0},         {PoliticsColumn, 0, 0},
        {CharmColumn, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(ListView1Compare(first, second, c.column, true), c.ascending);
        EXPECT_EQ(ListView1Compare(first, second, c.column, false), c.descending);
    }
}

TEST_F(ListOrderTest, OneDirectionFlagAlternatesAcrossColumns)
{
    fillAllSlots();
    std::vector<int> slotOrder(kSlotCount);
    for (int i = 0; i < kSlotCount; ++i) {
        slotOrder[static_cast<std::size_t>(i)] = 850 + i;
    }
    std::vector<int> reversed(slotOrder.rbegin(), slotOrder.rend());

    // First click of the run: ascending; the next click, on another column, descending.
    sortOnHeaderClick(&list, LeadershipColumn, sortColumn, sortAscending);
    EXPECT_EQ(sortColumn, LeadershipColumn);
    EXPECT_TRUE(sortAscending);
    // Sorted as numbers: as text, "100" would come before "99".
    const std::vector<int> leadershipValues = column(LeadershipColumn);
    EXPECT_TRUE(std::is_sorted(leadershipValues.begin(), leadershipValues.end()));
    expectRowsWhole();

    // The column is new, yet the order is descending, because the flag left by the leadership
    // click is flipped and not reset. Reading the values from the end must therefore give a rising
    // sequence.
    sortOnHeaderClick(&list, WarColumn, sortColumn, sortAscending);
    EXPECT_FALSE(sortAscending);
    const std::vector<int> war = column(WarColumn);
    EXPECT_TRUE(std::is_sorted(war.rbegin(), war.rend()));
    expectRowsWhole();

    // The third click is ascending again, and the fourth, on the same column, descending. The
    // number of clicks decides the direction, whichever columns they fall on.
    sortOnHeaderClick(&list, NumberColumn, sortColumn, sortAscending);
    EXPECT_EQ(captions(), slotOrder);
    sortOnHeaderClick(&list, NumberColumn, sortColumn, sortAscending);
    EXPECT_EQ(captions(), reversed);
    expectRowsWhole();
}

TEST_F(ListOrderTest, NamesSortByBytesNotByNumber)
{
    fillAllSlots();
    sortOnHeaderClick(&list, NameColumn, sortColumn, sortAscending);
    ASSERT_TRUE(sortAscending);
    const std::vector<int> order = captions();
    // "abe  " is a prefix of "Abe  Li" once folded; ASCII before 新武将; 新武将1 before its
    // longer relatives, 新武将100 before 新武将101 before 新武将11.
    const std::vector<int> head = {857, 855, 854, 850, 859, 949, 950};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), order.begin()));
    EXPECT_EQ(order.back(), 856) << "张 (D5C5) comes after 新 (D0C2)";
    // Returns an iterator into order, so comparing two results with < compares the positions of
    // the two captions in the list.
    auto at = [&](int caption) { return std::find(order.begin(), order.end(), caption); };
    for (int slot = 10; slot <= 19; ++slot) {
        EXPECT_LT(at(849 + slot), at(851)) << "新武将" << slot << " before 新武将2";
    }
    EXPECT_LT(at(849 + 100), at(851));
    EXPECT_LT(at(849 + 19), at(849 + 2));
    expectRowsWhole();

    sortOnHeaderClick(&list, NameColumn, sortColumn, sortAscending);
    std::vector<int> backwards = captions();
    std::reverse(backwards.begin(), backwards.end());
    // The descending order is the exact reverse because no two of the names compare equal; with
    // ties, equal rows might keep their relative order in both directions.
    EXPECT_EQ(backwards, order);
}

TEST_F(ListOrderTest, SortingKeepsTheSelectedOfficerWithoutSignals)
{
    fillAllSlots();
    // The pointer stays usable as the officer's identity after the sort, which moves the existing
    // items and does not build new ones.
    QTreeWidgetItem* officer900 = list.topLevelItem(900 - 850);
    list.setCurrentItem(officer900);
    ASSERT_EQ(selectedSlot(&list), 51);

    // The spies are created after the row was selected, so that selection is not counted and any
    // signal they record comes from the sort.
    QSignalSpy selectionChanged(&list, &QTreeWidget::itemSelectionChanged);
    QSignalSpy currentChanged(&list, &QTreeWidget::currentItemChanged);
    sortOnHeaderClick(&list, CharmColumn, sortColumn, sortAscending);

    // If the row had stayed at index 50, the checks below would say nothing about how a moved row
    // keeps its selection.
    EXPECT_NE(list.indexOfTopLevelItem(officer900), 900 - 850) << "the row should have moved";
    EXPECT_EQ(list.currentItem(), officer900);
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{officer900});
    EXPECT_EQ(selectedSlot(&list), 51);
    EXPECT_EQ(selectionChanged.count(), 0);
    EXPECT_EQ(currentChanged.count(), 0);
}

TEST_F(ListOrderTest, SelectingAfterASortFindsTheOfficerByCaption)
{
    fillAllSlots();
    sortOnHeaderClick(&list, CharmColumn, sortColumn, sortAscending);
    list.setCurrentItem(list.topLevelItem(0));

    // Finds the expected officer without using the list. Slot 44 has the lowest charm, (44 * 29 +
    // 4) % 256 = 1280 % 256 = 0, and no other slot shares that value.
    const auto lowest =
        std::min_element(officers.begin(), officers.end(), [](const Officer& a, const Officer& b) {
            return a.abilities[4] < b.abilities[4];
        });
    EXPECT_EQ(selectedSlot(&list), lowest->slot);
    // Row 0 held slot 1 before the sort. If the lowest charm were also in slot 1, taking the slot
    // from the row's position would pass unnoticed.
    EXPECT_NE(lowest->slot, 1);
}

// Two clicks take the flag from false to true and back to false, and the column is remembered
// although there are no rows to move.
TEST_F(ListOrderTest, ClickOnAnEmptyListStillFlipsTheFlag)
{
    sortOnHeaderClick(&list, CharmColumn, sortColumn, sortAscending);
    sortOnHeaderClick(&list, NameColumn, sortColumn, sortAscending);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(sortColumn, NameColumn);
    EXPECT_FALSE(sortAscending);
}

TEST(ListOrderCommit, AfterSortingByCharmTheFirstRowCommitsItsOwnOfficer)
{
    test::EditorForm form;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Gives values from 101 to 200, so the 3 written to slot 77 below is the single lowest
        // charm and the 250 entered later is above all others.
        writeU8(form.rec(slot), charm, static_cast<std::uint8_t>(200 - slot % 100));
    }
    writeU8(form.rec(77), charm, 3); // the least charming, far from the top in slot order
    form.load();
    int sortColumn = 0;
    bool sortAscending = false;
    sortOnHeaderClick(form.ListView1, CharmColumn, sortColumn, sortAscending);

    QTreeWidgetItem* first = form.ListView1->topLevelItem(0);
    // Caption 926 is slot 926 - 849 = 77. That this row stands at position 0 is what separates a
    // commit by caption from a commit by position, which would write to slot 1.
    ASSERT_EQ(first->text(NumberColumn), QStringLiteral("926"));
    form.ListView1->setCurrentItem(first);
    form.show();
    EXPECT_EQ(form.Edit14->text(), QStringLiteral("3"));

    // A full copy taken before the commit, so that the loop below can compare the other records
    // byte by byte and catch a write to the wrong slot.
    const OfficerFile before = form.file;
    form.Edit10->setText(QStringLiteral("88"));
    form.Edit14->setText(QStringLiteral("250")); // now the most charming
    form.commit();

    EXPECT_EQ(readU8(form.rec(77), leadership), 88);
    EXPECT_EQ(readU8(form.rec(77), charm), 250);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (slot != 77) {
            ASSERT_TRUE(std::equal(before.record(slot).begin(), before.record(slot).end(),
                                   form.file.record(slot).begin()))
                << slot;
        }
    }
    // The commit rewrites the row where it stands; only a header click moves rows.
    EXPECT_EQ(form.ListView1->topLevelItem(0), first);
    EXPECT_EQ(first->text(CharmColumn), QStringLiteral("250"));
}

} // namespace
} // namespace veltrane
