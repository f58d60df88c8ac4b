// The main window's 移动到… and 交换…: the selected officer's record moved to an empty slot or
// swapped with another, every reference among the file's officers following it. The document's
// move does the work; the window asks for the other number, previews the change and applies it
// as one undoable step.
#include <QAction>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "core/document/MoveOfficers.h"
#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/RosterNames.h"
#include "gui/dialogs/BatchDialog.h"
#include "gui/dialogs/RecordsEditDialog.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/ShownOfficer.h"
#include "gui/mainwindow/Unit1.h"

namespace veltrane {

void TForm1::setUpMoves()
{
    ListView1->addAction(BatchAction);
    ListView1->addAction(MoveAction);
    ListView1->addAction(SwapAction);
    // Ctrl+click, Shift+click and Shift+arrows; one selected row looks as it always did.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        const std::size_t n = selectedSlots(ListView1).size();
        if (n > 1) {
            statusLine_->showNote(QStringLiteral("已选择 %1 名武将").arg(n), 0);
        } else if (statusLine_->noteText().startsWith(QStringLiteral("已选择"))) {
            statusLine_->showNote(QString(), 0);
        }
    });
}

void TForm1::SelectAllActionClick()
{
    handle([&] {
        // The current row stays, so the form keeps its officer and asks nothing.
        const QSignalBlocker blocker(ListView1);
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = ListView1->topLevelItem(i);
            row->setSelected(!row->isHidden());
        }
    });
    const std::size_t n = selectedSlots(ListView1).size();
    statusLine_->showNote(QStringLiteral("已选择 %1 名武将").arg(n), 0);
}

void TForm1::BatchActionClick()
{
    handle([&] {
        if (!document_.isOpen() || !officer_->settleUnconfirmedEdits()) {
            return;
        }
        const OfficerFile& image = document_.image();
        BatchDialog::Targets targets;
        targets.selected = selectedSlots(ListView1);
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = ListView1->topLevelItem(i);
            if (!row->isHidden()) {
                targets.shown.push_back(slotOfOfficer(row->text(0).toInt()));
            }
        }
        for (int s = 1; s <= kSlotCount; ++s) {
            if (!isUnnamed(image.record(s))) {
                targets.named.push_back(s);
            }
        }
        const RosterLookup roster(image, codeTables_);
        BatchDialog dialog(
            image, codeTables_, std::move(targets),
            [&roster](int number) { return roster.numbered(number); }, this);
        if (dialogs_.exec(dialog) != QDialog::Accepted || !dialog.result().ok()) {
            return;
        }
        applyRecords(dialog.result().name, dialog.result().image);
    });
}

void TForm1::MoveActionClick()
{
    moveOrSwapSelected(false);
}

void TForm1::SwapActionClick()
{
    moveOrSwapSelected(true);
}

void TForm1::moveOrSwapSelected(bool swap)
{
    handle([&] {
        const std::optional<int> slot = selectedSlot(ListView1);
        if (!document_.isOpen() || !slot || !officer_->settleUnconfirmedEdits()) {
            return;
        }
        const OfficerFile& image = document_.image();
        // A move is offered the first empty slot, a swap the next officer.
        int start = officerOfSlot(*slot < kSlotCount ? *slot + 1 : *slot);
        if (!swap) {
            for (int s = 1; s <= kSlotCount; ++s) {
                if (isUnnamed(image.record(s))) {
                    start = officerOfSlot(s);
                    break;
                }
            }
        }
        OfficerNumberDialog ask(
            swap ? QStringLiteral("交换武将") : QStringLiteral("移动武将"),
            swap ? QStringLiteral("把 %1 与哪个编号的武将交换？").arg(numberedName(*slot))
                 : QStringLiteral("把 %1 移动到哪个空的编号？").arg(numberedName(*slot)),
            start, this);
        if (dialogs_.exec(ask) != QDialog::Accepted) {
            return;
        }
        const int other = slotOfOfficer(ask.number());
        const MoveResult result = swap ? swapOfficers(image, *slot, other, codeTables_)
                                       : moveOfficer(image, *slot, other, codeTables_);
        if (!result.ok()) {
            dialogs_.message(this, result.refusal);
            return;
        }
        const RosterLookup before(image, codeTables_);
        RecordsEditDialog preview(
            swap ? QStringLiteral("交换武将") : QStringLiteral("移动武将"),
            QStringLiteral("%1：整条记录随武将移动，改写 %2 处指向它的引用。"
                           "文件之外（如剧本）按编号指向武将的引用无法得知，不会改写。")
                .arg(result.name)
                .arg(result.references),
            result.changes, [&before](int number) { return before.numbered(number); }, this);
        if (dialogs_.exec(preview) != QDialog::Accepted) {
            return;
        }
        if (applyRecords(result.name, result.image)) {
            // The selection follows the officer to its new number, as a file manager's does.
            QTreeWidgetItem* row = rowOfSlot(ListView1, other);
            if (row && !row->isHidden()) {
                ListView1->setCurrentItem(row);
            }
            statusLine_->showNote(
                QStringLiteral("已%1，改写了 %2 处引用").arg(result.name).arg(result.references));
        }
    });
}

} // namespace veltrane
