/*
 * Shows the changes that a callback reports and lets the user undo them one officer at a time.
 * Each refill asks list_ again, so after a revert the tree reflects the new state without the
 * dialog keeping changes of its own. The constructor already refills, so the callback must be
 * usable by then.
 */
#include "gui/dialogs/ChangesDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrane {

ChangesDialog::ChangesDialog(ListChanges list, RevertOfficer revert, QWidget* parent)
    : QDialog(parent), list_(std::move(list)), revertOfficer_(std::move(revert)),
      tree_(new ChangesTree(QStringLiteral("载入或保存时"), QStringLiteral("现在"),
                            ChangesTree::Title::Officer, this)),
      revert_(new QPushButton(QStringLiteral("还原此武将"), this))
{
    setObjectName(QStringLiteral("ChangesDialog"));
    setWindowTitle(QStringLiteral("查看改动"));
    resize(760, 520);

    tree_->setObjectName(QStringLiteral("ChangesTree"));

    revert_->setObjectName(QStringLiteral("RevertOfficerButton"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(revert_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(revert_, &QPushButton::clicked, this, [this] {
        // Zero stands for no selection and skips the revert. A selected field row gives its
        // officer's number, so the whole officer is reverted and not just that field.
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
    tree_->fill(listing.rows, listing.officerTitle);
    tree_->expandAll();
    if (tree_->topLevelItemCount() > 0) {
        tree_->setCurrentItem(tree_->topLevelItem(0));
    }
    // Set explicitly so that the button also goes off when the new list is empty.
    revert_->setEnabled(selectedOfficer() != 0);
}

int ChangesDialog::selectedOfficer() const
{
    return tree_->selectedOfficer();
}

} // namespace veltrane
