#include "gui/list/OfficerListOrder.h"

#include <algorithm>
#include <cstdint>

#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "gui/list/OfficerList.h"

namespace veltrane {

namespace {

int foldAscii(std::uint8_t b)
{
    return b >= 'a' && b <= 'z' ? b - ('a' - 'A') : b;
}

int compareNumbers(const QString& a, const QString& b)
{
    // Every compared text is a decimal the editor wrote itself.
    const int x = a.toInt();
    const int y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The comparison of a against b, before the direction is applied.
int baseCompare(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column)
{
    if (column == NameColumn) {
        return compareListNames(a->data(NameColumn, kNameBytesRole).toByteArray(),
                                b->data(NameColumn, kNameBytesRole).toByteArray());
    }
    return compareNumbers(a->text(column), b->text(column));
}

} // namespace

int compareListNames(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int x = foldAscii(static_cast<std::uint8_t>(a[i]));
        const int y = foldAscii(static_cast<std::uint8_t>(b[i]));
        if (x != y) {
            return x - y;
        }
    }
    return static_cast<int>(a.size() - b.size());
}

int ListView1Compare(const QTreeWidgetItem* row1, const QTreeWidgetItem* row2, int sortColumn,
                     bool sortAscending)
{
    return sortAscending ? baseCompare(row1, row2, sortColumn)
                         : baseCompare(row2, row1, sortColumn);
}

void sortOfficerList(QTreeWidget* list, int sortColumn, bool sortAscending)
{
    QTreeWidgetItem* current = list->currentItem();
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // The view keeps showing the same stretch of the list, now in the new order.
    const int scrolled = list->verticalScrollBar()->value();

    // Taking the rows out and back changes the selection on the way; for the program it stays
    // the same officer, so nothing may show it anew.
    const QSignalBlocker blocker(list);
    // A row's hidden state belongs to the view's row position, so it is carried over by hand.
    QList<QTreeWidgetItem*> hidden;
    for (int i = 0, n = list->topLevelItemCount(); i < n; ++i) {
        if (list->topLevelItem(i)->isHidden()) {
            hidden << list->topLevelItem(i);
        }
    }
    QList<QTreeWidgetItem*> rows = list->invisibleRootItem()->takeChildren();
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return ListView1Compare(a, b, sortColumn, sortAscending) < 0;
                     });
    list->addTopLevelItems(rows);
    for (QTreeWidgetItem* row : hidden) {
        row->setHidden(true);
    }

    if (current) {
        list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    }
    for (QTreeWidgetItem* row : selected) {
        row->setSelected(true);
    }
    list->verticalScrollBar()->setValue(scrolled);
}

void sortOnHeaderClick(QTreeWidget* list, int column, int& sortColumn, bool& sortAscending)
{
    sortAscending = !sortAscending;
    sortColumn = column;
    sortOfficerList(list, sortColumn, sortAscending);
}

} // namespace veltrane
