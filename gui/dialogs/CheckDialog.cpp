/*
 * Lists the problems a callback finds, offers to fix the selected one and lets the user pick one
 * to go to. refill() stores the problems in problems_, and each row keeps its index into that
 * vector, which is how selectedProblem() gets from a row to its problem. Fixing hands the problem
 * to a callback and then refills; activating a row stores the problem in chosen_ and closes the
 * dialog as accepted.
 */
#include "gui/dialogs/CheckDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/document/FileCheck.h"
#include "core/officerfile/OfficerRecord.h"

namespace veltrane {

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;

enum Column { OfficerColumn, FieldColumn, WhatColumn, SeverityColumn };

} // namespace

CheckDialog::CheckDialog(ListProblems list, FixProblem fix, QWidget* parent)
    : QDialog(parent), list_(std::move(list)), fixProblem_(std::move(fix)),
      summary_(new QLabel(this)), tree_(new QTreeWidget(this)),
      fix_(new QPushButton(QStringLiteral("修正"), this))
{
    setObjectName(QStringLiteral("CheckDialog"));
    setWindowTitle(QStringLiteral("检查武将档"));
    resize(820, 520);

    summary_->setObjectName(QStringLiteral("CheckSummary"));
    summary_->setWordWrap(true);
    tree_->setObjectName(QStringLiteral("CheckTree"));
    tree_->setColumnCount(4);
    tree_->setHeaderLabels({QStringLiteral("武将"), QStringLiteral("项目"), QStringLiteral("问题"),
                            QStringLiteral("类别")});
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->header()->resizeSection(OfficerColumn, 130);
    tree_->header()->resizeSection(FieldColumn, 110);
    tree_->header()->resizeSection(WhatColumn, 480);

    fix_->setObjectName(QStringLiteral("FixProblemButton"));
    fix_->setToolTip(QStringLiteral("先显示要做的改动，确认后作为一步可撤销的修改"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(fix_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fix_, &QPushButton::clicked, this, [this] {
        // p points into problems_, which refill() replaces, so it must not be used after that
        // call.
        if (const Problem* p = selectedProblem(); p && p->fix) {
            fixProblem_(*p);
            refill();
        }
    });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const Problem* p = selectedProblem();
        fix_->setEnabled(p && p->fix);
    });
    connect(tree_, &QTreeWidget::itemActivated, this, [this] {
        if (const Problem* p = selectedProblem()) {
            // Stored before accept(), so the choice is in place by the time the dialog reports its
            // result.
            chosen_ = *p;
            accept();
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(tree_, 1);
    auto* advice =
        new QLabel(QStringLiteral("提醒只是建议：游戏自己的规则我们只知道文件格式这一部分，"
                                  "所以提醒不会妨碍确认、导入或保存。双击一行可转到该武将的该项。"),
                   this);
    advice->setWordWrap(true);
    layout->addWidget(advice);
    layout->addWidget(buttons);
    refill();
}

void CheckDialog::refill()
{
    // Remembered before the tree is cleared, to keep the user's place; without a current row the
    // list starts at the top.
    const int row = tree_->currentItem() ? tree_->indexOfTopLevelItem(tree_->currentItem()) : 0;
    const Listing listing = list_();
    // Must be replaced before a new row becomes current, because the selection handler looks up
    // the row's index in this vector.
    problems_ = listing.problems;
    QList<QTreeWidgetItem*> rows;
    for (std::size_t i = 0; i < problems_.size(); ++i) {
        const Problem& p = problems_[i];
        // A problem without a slot belongs to no single officer, and its officer column stays
        // blank.
        const QString who = p.slot > 0 ? listing.officerTitle(officerOfSlot(p.slot)) : QString();
        // The text names the officer first, as the command-line tool prints it; the officer has
        // a column of its own here.
        QString what = p.text;
        if (!who.isEmpty() && what.startsWith(who + u'：')) {
            // Removes the title and the colon: for "850 秦岚" that is 6 + 1 = 7 characters. The
            // tooltip keeps the full text.
            what.remove(0, who.size() + 1);
        }
        auto* item = new QTreeWidgetItem({who, p.field ? p.field->label.toString() : QString(),
                                          what, severityLabel(p.severity).toString()});
        item->setToolTip(WhatColumn, p.text);
        item->setData(OfficerColumn, kIndexRole, qulonglong(i));
        if (p.severity == Severity::Error) {
            item->setForeground(SeverityColumn, Qt::red);
        }
        rows.append(item);
    }
    tree_->clear();
    tree_->addTopLevelItems(rows);
    summary_->setText(problems_.empty()
                          ? QStringLiteral("没有发现问题。")
                          : QStringLiteral("共 %1。").arg(countText(countProblems(problems_))));
    if (!rows.isEmpty()) {
        // After a fix the row below the fixed one takes its place.
        tree_->setCurrentItem(rows[std::min<qsizetype>(row, rows.size() - 1)]);
    }
    // Covers the empty list too, where no row becomes current and the button must go off.
    const Problem* p = selectedProblem();
    fix_->setEnabled(p && p->fix);
}

const Problem* CheckDialog::selectedProblem() const
{
    const QTreeWidgetItem* item = tree_->currentItem();
    // A row can stay current after being deselected, so being current alone does not count as
    // chosen.
    if (!item || !item->isSelected()) {
        return nullptr;
    }
    const auto i = std::size_t(item->data(OfficerColumn, kIndexRole).toULongLong());
    // The pointer is valid until the next refill(); an index past the end gives null.
    return i < problems_.size() ? &problems_[i] : nullptr;
}

} // namespace veltrane
