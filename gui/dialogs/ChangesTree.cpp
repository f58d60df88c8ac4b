/*
 * Turns a flat list of field changes into a two-level tree, officers above and their changed
 * fields below. Both levels store the officer number under kNumberRole, so a selected row of
 * either level leads straight to its officer. When the tree holds no rows, a hint can be painted
 * in their place.
 */
#include "gui/dialogs/ChangesTree.h"

#include <QHeaderView>
#include <QPainter>

namespace veltrane {

namespace {

constexpr int kNumberRole = Qt::UserRole + 1;

} // namespace

ChangesTree::ChangesTree(const QString& before, const QString& after, Title title, QWidget* parent)
    : QTreeWidget(parent), title_(title)
{
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("武将 / 项目"), before, after});
    setUniformRowHeights(true);
    header()->resizeSection(0, 220);
    header()->resizeSection(1, 250);
}

void ChangesTree::fill(const std::vector<FieldChange>& rows,
                       const std::function<QString(int number)>& officerTitle)
{
    QList<QTreeWidgetItem*> officers;
    QTreeWidgetItem* officer = nullptr;
    for (const FieldChange& c : rows) {
        // Only neighbouring entries are grouped: numbers 850, 850, 851, 850 give three top rows
        // with 2, 1 and 1 fields. The input should therefore be ordered by officer.
        if (!officer || officerOf(officer) != c.number) {
            officer = new QTreeWidgetItem({officerTitle(c.number)});
            officer->setData(0, kNumberRole, c.number);
            officers.append(officer);
        }
        auto* field = new QTreeWidgetItem(
            officer, {c.label, shownOnOneLine(c.before), shownOnOneLine(c.after)});
        field->setData(0, kNumberRole, c.number);
    }
    // A second pass, because the counts are known only once all fields are attached.
    if (title_ == Title::WithCount) {
        for (QTreeWidgetItem* o : officers) {
            o->setText(0, QStringLiteral("%1（%2 项）").arg(o->text(0)).arg(o->childCount()));
        }
    }
    clear();
    addTopLevelItems(officers);
}

int ChangesTree::officerOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kNumberRole).toInt() : 0;
}

int ChangesTree::selectedOfficer() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? 0 : officerOf(selected.front());
}

void ChangesTree::setEmptyText(const QString& text)
{
    emptyText_ = text;
    // Painting happens on the viewport, so that is the widget to refresh.
    viewport()->update();
}

void ChangesTree::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    // Drawn after the base class, which would otherwise paint its background over the text.
    if (topLevelItemCount() == 0 && !emptyText_.isEmpty()) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, emptyText_);
    }
}

} // namespace veltrane
