/*
 * Builds the officer list and maps its rows back to record slots. Each row carries its officer
 * number as text in NumberColumn, and that caption is the key: lookups turn it back into a slot
 * instead of relying on the row's position. The filter reads names from the rows but the other
 * data from the file, so a row has to be refreshed after its record changes and before filtering.
 */
#include "editor/OfficerList.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include "officerfile/OfficerFilter.h"
#include "textconv/CodeTables.h"

namespace veltrane {

namespace {
// In the order of the list's columns from LeadershipColumn on; setOfficerRow() steps through both
// together.
constexpr const Field* kAbilityFields[] = {&leadership, &war, &intelligence, &politics, &charm};
} // namespace

void setOfficerRow(QTreeWidgetItem* row, ConstOfficerRecord rec, const OfficerNames& names)
{
    row->setText(NameColumn, names.list);
    row->setData(NameColumn, kNameBytesRole, names.listGbk);
    int column = LeadershipColumn;
    for (const Field* f : kAbilityFields) {
        row->setText(column++, QString::number(readU8(rec, *f)));
    }
}

std::array<QString, kSlotCount> fillOfficerList(QTreeWidget* list, const OfficerFile& file,
                                                const CodeTables& tables)
{
    std::array<QString, kSlotCount> displayNames;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(kSlotCount);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        auto* row = new QTreeWidgetItem;
        row->setText(NumberColumn, QString::number(officerOfSlot(slot)));
        const OfficerNames names = officerNames(file.record(slot), slot, tables);
        setOfficerRow(row, file.record(slot), names);
        // Slots count from 1 and the array from 0, so slot 1's name is at index 0.
        displayNames[static_cast<std::size_t>(slot - 1)] = names.display;
        rows.append(row);
    }
    // Rebuilding is not a change of the user's selection; the caller selects and shows row 0.
    const QSignalBlocker blocker(list);
    list->clear();
    list->addTopLevelItems(rows);
    return displayNames;
}

std::optional<int> selectedSlot(const QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const int number = selected.front()->text(NumberColumn).toInt(&ok);
    // Tested before slotOfOfficer(), so a caption that is no number, or not a custom officer's,
    // yields no slot.
    if (!ok || !isCustomOfficer(number)) {
        return std::nullopt;
    }
    return slotOfOfficer(number);
}

QTreeWidgetItem* rowOfSlot(const QTreeWidget* list, int slot)
{
    const QString caption = QString::number(officerOfSlot(slot));
    // Rows hidden by the filter are searched too, so a filtered-out officer is still found.
    for (int i = 0, n = list->topLevelItemCount(); i < n; ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->text(NumberColumn) == caption) {
            return row;
        }
    }
    return nullptr;
}

void filterOfficerList(QTreeWidget* list, const OfficerFilter& filter, const OfficerFile& file)
{
    for (int i = 0, n = list->topLevelItemCount(); i < n; ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        bool ok = false;
        const int number = row->text(NumberColumn).toInt(&ok);
        // An empty filter shows the row whatever its caption says; otherwise the officer test must
        // pass before a record is fetched by slot.
        const bool shown =
            filter.empty() ||
            (ok && isCustomOfficer(number) &&
             filter.matches({number, row->text(NameColumn), file.record(slotOfOfficer(number))}));
        row->setHidden(!shown);
    }
}

QTreeWidgetItem* firstVisibleRow(const QTreeWidget* list)
{
    for (int i = 0, n = list->topLevelItemCount(); i < n; ++i) {
        if (!list->topLevelItem(i)->isHidden()) {
            return list->topLevelItem(i);
        }
    }
    return nullptr;
}

} // namespace veltrane
