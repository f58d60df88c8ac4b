/*
 * Fills a tree widget with one row per officer slot, hides the rows a filter rejects, and maps
 * rows back to slots. The officer number written as a row's caption is the link: lookups parse or
 * compare that text, so they hold after the rows have been sorted. Filling builds the rows
 * detached and puts them in with the list's signals blocked, while filtering only toggles their
 * hidden state. Both finish by setting the note that lies over the viewport, which must agree with
 * the rows then visible.
 */
#include "gui/list/OfficerList.h"

#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "core/officerfile/OfficerFilter.h"
#include "core/textconv/CodeTables.h"

namespace veltrane {

namespace {
// The order must match the columns from LeadershipColumn on, because setOfficerRow pairs the two
// by counting.
constexpr const Field* kAbilityFields[] = {&leadership, &war, &intelligence, &politics, &charm};

// Keeps the note over the whole viewport, which grows when the scroll bar goes with the rows.
class FollowViewport : public QObject
{
public:
    // The note is the parent, so this filter is deleted together with the label it resizes.
    FollowViewport(QLabel* note, QWidget* viewport) : QObject(note), note_(note)
    {
        viewport->installEventFilter(this);
        note_->setGeometry(viewport->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            note_->setGeometry(static_cast<QWidget*>(watched)->rect());
        }
        // False lets the viewport go on to handle its own resize.
        return false;
    }

private:
    QLabel* note_;
};

// Made the first time it is needed: a child of the viewport, outside every layout, so no control
// moves for it, and transparent to the mouse, so the list reacts as it would without it.
void showNoMatchNote(QTreeWidget* list, bool shown)
{
    QWidget* viewport = list->viewport();
    // Found by object name, so no pointer to the note is kept and a second call reuses the first
    // label.
    auto* note =
        viewport->findChild<QLabel*>(QStringLiteral("NoMatchNote"), Qt::FindDirectChildrenOnly);
    if (!note) {
        if (!shown) {
            return;
        }
        note = new QLabel(kNoMatchText.toString(), viewport);
        note->setObjectName(QStringLiteral("NoMatchNote"));
        note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        note->setContentsMargins(0, 12, 0, 0);
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        note->setForegroundRole(QPalette::PlaceholderText);
        new FollowViewport(note, viewport);
    }
    note->setVisible(shown);
}

} // namespace

void setOfficerRow(QTreeWidgetItem* row, ConstOfficerRecord rec, const OfficerNames& names)
{
    row->setText(NameColumn, names.list);
    row->setData(NameColumn, kNameBytesRole, names.listGbk);
    // Steps through columns 2 to 6, one for each entry of kAbilityFields.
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
        // Slots count from 1 and the array from 0: slot 1 goes to index 0.
        displayNames[static_cast<std::size_t>(slot - 1)] = names.display;
        rows.append(row);
    }
    // Rebuilding is not a change of the user's selection; the caller selects and shows row 0.
    const QSignalBlocker blocker(list);
    // Deletes the old items, so row pointers taken before a refill must not be used after it.
    list->clear();
    list->addTopLevelItems(rows);
    showNoMatchNote(list, false); // every row shows until a filter hides some
    return displayNames;
}

namespace {

// The number is checked before it is converted: a caption that is no integer, or not a custom
// officer's number, gives nullopt. Caption "850" gives slot 1.
std::optional<int> slotOfRow(const QTreeWidgetItem* row)
{
    bool ok = false;
    const int number = row->text(NumberColumn).toInt(&ok);
    if (!ok || !isCustomOfficer(number)) {
        return std::nullopt;
    }
    return slotOfOfficer(number);
}

} // namespace

std::optional<int> selectedSlot(const QTreeWidget* list)
{
    // With several rows selected, the form's officer is the one under the cursor.
    if (QTreeWidgetItem* current = list->currentItem(); current && current->isSelected()) {
        return slotOfRow(current);
    }
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return slotOfRow(selected.front());
}

std::vector<int> selectedSlots(const QTreeWidget* list)
{
    std::vector<int> found;
    for (int i = 0, n = list->topLevelItemCount(); i < n; ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        // Hiding a row does not deselect it, so rows the filter hid are skipped here.
        if (row->isSelected() && !row->isHidden()) {
            if (const std::optional<int> slot = slotOfRow(row)) {
                found.push_back(*slot);
            }
        }
    }
    return found;
}

QTreeWidgetItem* rowOfSlot(const QTreeWidget* list, int slot)
{
    // Built just as fillOfficerList builds the caption, so comparing the texts is exact; slot 1
    // looks for "850".
    const QString caption = QString::number(officerOfSlot(slot));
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
        // An empty filter shows every row, whatever its caption. Otherwise the short-circuit keeps
        // a number that is no custom officer's from reaching slotOfOfficer, and that row is
        // hidden.
        const bool shown =
            filter.empty() ||
            (ok && isCustomOfficer(number) &&
             filter.matches({number, row->text(NameColumn), file.record(slotOfOfficer(number))}));
        row->setHidden(!shown);
    }
    // Runs after the loop, when every hidden state is final. A list without rows gets no note,
    // since no filter emptied it.
    showNoMatchNote(list, list->topLevelItemCount() > 0 && !firstVisibleRow(list));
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
