// The rows of the officer list: one per slot, caption = officer number, then the list name and
// the five abilities. A row's record is always found through its caption, never its position.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/OfficerNames.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace veltrane {

class CodeTables;

enum OfficerListColumn {
    NumberColumn = 0, // "编号", the caption
    NameColumn,       // "姓名"
    LeadershipColumn,
    WarColumn,
    IntelligenceColumn,
    PoliticsColumn,
    CharmColumn,
};

// The byte form of the list name, kept beside its text for the byte-wise name ordering.
inline constexpr int kNameBytesRole = Qt::UserRole + 1;

// Rebuilds every row in slot order and returns the 150 display names, slot 1 first.
std::array<QString, kSlotCount> fillOfficerList(QTreeWidget* list, const OfficerFile& file,
                                                const CodeTables& tables);

// Rewrites one row's name and abilities in place.
void setOfficerRow(QTreeWidgetItem* row, ConstOfficerRecord rec, const OfficerNames& names);

// The slot of the selected row (its caption's number minus 849); nullopt when no row is
// selected or the caption names no custom officer.
// With several rows selected, the current row's slot when it is among them.
std::optional<int> selectedSlot(const QTreeWidget* list);

// The slots of every selected row the list shows, in the list's order.
std::vector<int> selectedSlots(const QTreeWidget* list);

// The row of the officer in `slot`, wherever sorting put it; nullptr when no row lists it.
QTreeWidgetItem* rowOfSlot(const QTreeWidget* list, int slot);

class OfficerFilter;

inline constexpr QStringView kNoMatchText = u"没有符合条件的武将";

// Hides the rows that do not match `filter` and shows the others; rows are never removed, so
// their order and their captions stay as they are. `file` holds the records the rows list.
// While the filter hides every row, kNoMatchText lies over the empty rows, so that an empty
// list is never taken for the answer; it goes as soon as a row shows.
void filterOfficerList(QTreeWidget* list, const OfficerFilter& filter, const OfficerFile& file);

// The first row the list shows, in its current order; nullptr when the filter hides every row.
QTreeWidgetItem* firstVisibleRow(const QTreeWidget* list);

} // namespace veltrane
