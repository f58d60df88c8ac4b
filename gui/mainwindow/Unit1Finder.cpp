// The main window's finding and telling: the search field in the menu bar's corner that filters
// the officer list, and what the status bar's note says about the focused box while the user
// types (gui/form/FormNotes.h). The filter's words are read in core/officerfile/OfficerFilter.h; a
// filter it cannot read says why in the field's tooltip and in the status bar.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "core/officerfile/OfficerFilter.h"
#include "gui/form/FormNotes.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/StatusLine.h"
#include "gui/mainwindow/Unit1.h"

namespace veltrane {

void TForm1::buildFinder()
{
    // Sized to the bar as it is without it, so the bar keeps its height.
    const int barHeight = menuBar()->sizeHint().height();
    FilterEdit = new QLineEdit(menuBar());
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    FilterEdit->setPlaceholderText(QStringLiteral("查找武将"));
    FilterEdit->setFixedSize(180, std::max(barHeight - 2, 16));
    FilterEdit->setClearButtonEnabled(true);
    menuBar()->setCornerWidget(FilterEdit, Qt::TopRightCorner);
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { FilterEditChange(); });

    FindAction = new QAction(this);
    FindAction->setObjectName(QStringLiteral("FindAction"));
    FindAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(FindAction, &QAction::triggered, this, [this] {
        FilterEdit->setFocus(Qt::ShortcutFocusReason);
        FilterEdit->selectAll();
    });
    addAction(FindAction);
    auto* clear = new QAction(FilterEdit);
    clear->setShortcut(QKeySequence(Qt::Key_Escape));
    clear->setShortcutContext(Qt::WidgetShortcut);
    connect(clear, &QAction::triggered, FilterEdit, &QLineEdit::clear);
    FilterEdit->addAction(clear);

    notes_ = new FormNotes(
        *this, codeTables_,
        [this](const QString& text) {
            statusLine_->showNote(text, 0);
            statusFromFocus_ = true;
        },
        this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusMoved(now); });
}

void TForm1::focusMoved(QWidget* now)
{
    if (!now || now->window() != this) {
        return;
    }
    if (const std::optional<QString> status = notes_->statusFor(now)) {
        statusLine_->showNote(*status, 0);
        statusFromFocus_ = true;
    } else if (statusFromFocus_) {
        // Only what the last box said goes; other messages stay.
        statusLine_->showNote({}, 0);
        statusFromFocus_ = false;
    }
}

void TForm1::FilterEditChange()
{
    handle([&] { applyFilter(); });
}

void TForm1::applyFilter()
{
    const OfficerFilter filter = OfficerFilter::parse(FilterEdit->text());
    // The tooltip alone is easily missed: the reason goes to the status bar too, and leaves it
    // with the fault, while a note put up since then stays.
    const auto noteOf = [](const QString& error) { return QStringLiteral("查找武将：") + error; };
    const QString shownError = FilterEdit->toolTip();
    if (!shownError.isEmpty() && statusLine_->noteText() == noteOf(shownError)) {
        statusLine_->showNote({}, 0);
    }
    showWarning(FilterEdit, !filter.valid());
    FilterEdit->setToolTip(filter.error());
    if (!filter.valid()) {
        statusLine_->showNote(noteOf(filter.error()), 0);
        return; // the list stays as it was
    }
    filterOfficerList(ListView1, filter, document_.image());
    // A selection the filter hides passes to the first row still shown, as a click would. The
    // view leaves hidden rows out of its selection, so the current row tells.
    const QTreeWidgetItem* current = ListView1->currentItem();
    if (current && current->isHidden()) {
        if (QTreeWidgetItem* first = firstVisibleRow(ListView1)) {
            ListView1->setCurrentItem(first); // shows it through the selection change
        } else {
            ListView1->clearSelection();
        }
    }
    if (const QTreeWidgetItem* current = ListView1->currentItem();
        current && !current->isHidden()) {
        ListView1->scrollToItem(current);
    }
}

} // namespace veltrane
