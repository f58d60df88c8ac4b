#include "gui/dialogs/ChangesDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace veltrane {

namespace {

constexpr int kNumberRole = Qt::UserRole + 1;

// A biography's line breaks would make its row as tall as the text.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
}

} // namespace

ChangesDialog::ChangesDialog(ListChanges list, RevertOfficer revert, QWidget* parent)
    : QDialog(parent), list_(std::move(list)), revertOfficer_(std::move(revert)),
      tree_(new QTreeWidget(this)), revert_(new QPushButton(QStringLiteral("还原此武将"), this))
{
    setObjectName(QStringLiteral("ChangesDialog"));
    setWindowTitle(QStringLiteral("查看改动"));
    resize(760, 520);

    tree_->setObjectName(QStringLiteral("ChangesTree"));
    tree_->setColumnCount(3);
    tree_->setHeaderLabels(
        {QStringLiteral("武将 / 项目"), QStringLiteral("载入或保存时"), QStringLiteral("现在")});
    tree_->setUniformRowHeights(true);
    tree_->header()->resizeSection(0, 200);
    tree_->header()->resizeSection(1, 260);

    revert_->setObjectName(QStringLiteral("RevertOfficerButton"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(revert_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(revert_, &QPushButton::clicked, this, [this] {
        if (const int number = selectedOfficer()) {
            revertOfficer_(number);
            refill();
        }
    });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this,
            [this] { revert_->setEnabled(selectedOfficer() != 0); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons);
    refill();
}

void ChangesDialog::refill()
{
    const Listing listing = list_();
    QList<QTreeWidgetItem*> officers;
    QTreeWidgetItem* officer = nullptr;
    for (const FieldChange& c : listing.rows) {
        if (!officer || officer->data(0, kNumberRole).toInt() != c.number) {
            officer = new QTreeWidgetItem({listing.officerTitle(c.number)});
            officer->setData(0, kNumberRole, c.number);
            officers.append(officer);
        }
        auto* field = new QTreeWidgetItem(officer, {c.label, oneLine(c.before), oneLine(c.after)});
        field->setData(0, kNumberRole, c.number);
    }
    tree_->clear();
    tree_->addTopLevelItems(officers);
    tree_->expandAll();
    if (!officers.isEmpty()) {
        tree_->setCurrentItem(officers.front());
    }
    revert_->setEnabled(selectedOfficer() != 0);
}

int ChangesDialog::selectedOfficer() const
{
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    return selected.isEmpty() ? 0 : selected.front()->data(0, kNumberRole).toInt();
}

} // namespace veltrane
