// 检查武将档: the check of the records in a window of its own, its count in the status bar after
// every change of the records, the way from a problem to its field, and a problem's fix as one
// undoable step after its preview.
#include <memory>
#include <variant>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "core/document/Changes.h"
#include "core/document/FileCheck.h"
#include "core/officerfile/RosterNames.h"
#include "gui/dialogs/CheckDialog.h"
#include "gui/form/FormBindings.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/ShownOfficer.h"
#include "gui/mainwindow/Unit1.h"

namespace veltrane {

void TForm1::scheduleProblemCount()
{
    // A check of a file full of problems takes tens of milliseconds: a series of steps (a
    // commit of every officer, one open after another) waits for it once.
    if (!problemCount_) {
        problemCount_ = new QTimer(this);
        problemCount_->setSingleShot(true);
        problemCount_->setInterval(0);
        connect(problemCount_, &QTimer::timeout, this,
                [this] { handle([&] { showProblemCount(); }); });
    }
    problemCount_->start();
}

void TForm1::showProblemCount()
{
    statusLine_->setProblemCount(
        document_.isOpen()
            ? countText(countProblems(officerProblems(document_.image(), codeTables_)))
            : QString());
}

void TForm1::CheckActionClick()
{
    handle([&] {
        // The check reads the records: typing not yet confirmed is settled first.
        if (!document_.isOpen() || !officer_->settleUnconfirmedEdits()) {
            return;
        }
        const auto fix = [this](const Problem& problem) {
            const FieldFix& f = *problem.fix;
            OfficerFile fixed = document_.image();
            applyFix(fixed, f);
            const RosterLookup lookup(document_.image(), codeTables_);
            const RosterNames before(document_.image(), codeTables_);
            const RosterNames after(fixed, codeTables_);
            // The preview: the fix in words, then each field it changes, as the change view
            // lists it.
            QString preview = fixText(document_.image(), f, lookup) + u'\n';
            for (const FieldChange& c :
                 fieldChanges(officerOfSlot(f.slot), document_.image().record(f.slot),
                              fixed.record(f.slot), codeTables_, before, after)) {
                preview += QStringLiteral("\n“%1”：%2 → %3").arg(c.label, c.before, c.after);
            }
            const QStringList buttons{QStringLiteral("修正"), QStringLiteral("取消")};
            if (dialogs_.ask(this, preview, buttons, 0, 1) == 0) {
                applyRecords(QStringLiteral("修正 %1 的“%2”")
                                 .arg(numberedName(f.slot), f.field->label.toString()),
                             fixed);
            }
        };
        CheckDialog view(
            [this] {
                auto roster = std::make_shared<RosterNames>(document_.image(), codeTables_);
                return CheckDialog::Listing{
                    officerProblems(document_.image(), codeTables_),
                    [roster](int number) { return roster->numbered(number); }};
            },
            // A fix that cannot be stored shows its error box; the window stays open.
            [this, fix](const Problem& p) { handle([&] { fix(p); }); }, this);
        dialogs_.exec(view);
        if (!view.chosen() || view.chosen()->slot == 0) {
            return;
        }
        // To the officer of the double-clicked problem, and the focus into its field's control.
        QTreeWidgetItem* row = rowOfSlot(ListView1, view.chosen()->slot);
        if (!row) {
            return;
        }
        if (row->isHidden()) {
            FilterEdit->clear(); // the search hides it: show every officer again
        }
        ListView1->setCurrentItem(row);
        ListView1->scrollToItem(row);
        if (selectedSlot(ListView1) != view.chosen()->slot) {
            return; // the row change was refused
        }
        for (const FormBinding& b : kFormBindings) {
            if (b.meaning != view.chosen()->field) {
                continue;
            }
            std::visit(
                [this](auto control) {
                    if constexpr (!std::is_same_v<decltype(control), std::monostate>) {
                        (this->*control)->setFocus(Qt::OtherFocusReason);
                    }
                },
                b.control);
        }
    });
}

} // namespace veltrane
