// Ordering of the officer list at a header click: numbers compare as numbers, names as the GBK
// bytes of their list name. Rows move whole, so a row's record is still found by its caption.
#pragma once

#include <QByteArrayView>

class QTreeWidget;
class QTreeWidgetItem;

namespace veltrane {

// The name comparison: unsigned bytes with ASCII a..z taken as A..Z, the first difference
// decides (byte of a minus byte of b); a prefix comes first (length of a minus length of b).
int compareListNames(QByteArrayView a, QByteArrayView b);

// Negative when row1 goes before row2, zero when they compare equal, positive after, by the
// column sortColumn (an OfficerListColumn) in the direction sortAscending.
int ListView1Compare(const QTreeWidgetItem* row1, const QTreeWidgetItem* row2, int sortColumn,
                     bool sortAscending);

// Sorts every row of the list once by ListView1Compare. The selected and current rows stay
// selected and current, and no selection signal is sent, since the shown officer is the same.
void sortOfficerList(QTreeWidget* list, int sortColumn, bool sortAscending);

// A header click: flips the one direction flag shared by all columns, takes the clicked column
// and sorts. The state is the main window's, and a load leaves it as it is.
void sortOnHeaderClick(QTreeWidget* list, int column, int& sortColumn, bool& sortAscending);

} // namespace veltrane
