#include "gui/mainwindow/Finder.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTreeWidget>

#include "core/document/OfficerDocument.h"
#include "core/officerfile/OfficerFilter.h"
#include "gui/form/FormNotes.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/StatusLine.h"

namespace veltrane {

Finder::Finder(QMainWindow* window, QTreeWidget* list, const OfficerDocument& document,
               StatusLine& status, const std::function<void()>& changed)
    : list_(list), document_(document), status_(status)
{
    QMenuBar* bar = window->menuBar();
    // Sized to the bar as it is without it, so the bar keeps its height.
    const int barHeight = bar->sizeHint().height();
    edit_ = new QLineEdit(bar);
    edit_->setObjectName(QStringLiteral("FilterEdit"));
    edit_->setPlaceholderText(QStringLiteral("查找武将"));
    edit_->setFixedSize(180, std::max(barHeight - 2, 16));
    bar->setCornerWidget(edit_, Qt::TopRightCorner);
    QObject::connect(edit_, &QLineEdit::textChanged, window, changed);

    find_ = new QAction(window);
    find_->setObjectName(QStringLiteral("FindAction"));
    find_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QObject::connect(find_, &QAction::triggered, window, [edit = edit_] {
        edit->setFocus(Qt::ShortcutFocusReason);
        edit->selectAll();
    });
    window->addAction(find_);
    auto* clear = new QAction(edit_);
    clear->setShortcut(QKeySequence(Qt::Key_Escape));
    clear->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(clear, &QAction::triggered, edit_, &QLineEdit::clear);
    edit_->addAction(clear);
}

void Finder::addClearButton()
{
    edit_->setClearButtonEnabled(true);
}

void Finder::apply()
{
    const OfficerFilter filter = OfficerFilter::parse(edit_->text());
    // The tooltip alone is easily missed: the reason goes to the status bar too, and leaves it
    // with the fault, while a note put up since then stays.
    const auto noteOf = [](const QString& error) { return QStringLiteral("查找武将：") + error; };
    const QString shownError = edit_->toolTip();
    if (!shownError.isEmpty() && status_.noteText() == noteOf(shownError)) {
        status_.showNote({}, 0);
    }
    showWarning(edit_, !filter.valid());
    edit_->setToolTip(filter.error());
    if (!filter.valid()) {
        status_.showNote(noteOf(filter.error()), 0);
        return; // the list stays as it was
    }
    filterOfficerList(list_, filter, document_.image());
    // The view leaves hidden rows out of its selection, so the current row tells.
    const QTreeWidgetItem* current = list_->currentItem();
    if (current && current->isHidden()) {
        if (QTreeWidgetItem* first = firstVisibleRow(list_)) {
            list_->setCurrentItem(first); // shows it through the selection change
        } else {
            list_->clearSelection();
        }
    }
    if (const QTreeWidgetItem* current = list_->currentItem(); current && !current->isHidden()) {
        list_->scrollToItem(current);
    }
}

} // namespace veltrane
