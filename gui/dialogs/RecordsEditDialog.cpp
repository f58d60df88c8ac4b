/*
 * Shows the collected effect of an edit of many records for confirmation, and asks for an officer
 * number where an edit needs one. makeEditPreview() makes and wires the shared widgets, and the
 * dialog that calls it fills them and lays them out. Both dialogs only report: the answer is the
 * accept or reject result, plus number() for the number window.
 */
#include "gui/dialogs/RecordsEditDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/officerfile/OfficerRecord.h"

namespace veltrane {

// The widgets become children of `dialog`, which deletes them; the returned struct holds plain
// pointers and owns nothing. The caller still has to set the summary text, fill the tree, decide
// whether `apply` is enabled and put the parts into a layout.
EditPreview makeEditPreview(QDialog* dialog, const QString& name)
{
    // The values follow the member order of EditPreview. `apply` starts as null because its button
    // can only be made by the button box, a few lines down.
    EditPreview p{new QLabel(dialog),
                  new ChangesTree(QStringLiteral("现在"), QStringLiteral("应用后"),
                                  ChangesTree::Title::WithCount, dialog),
                  new QDialogButtonBox(dialog), nullptr};
    p.summary->setObjectName(name + QStringLiteral("Summary"));
    p.summary->setWordWrap(true);
    p.tree->setObjectName(name + QStringLiteral("Tree"));
    p.apply = p.buttons->addButton(QStringLiteral("应用"), QDialogButtonBox::AcceptRole);
    p.apply->setObjectName(QStringLiteral("ApplyButton"));
    p.buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(p.buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(p.buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return p;
}

// `changes` is worked out by the caller and shown once; the dialog does not compute or apply
// anything. Passing `this` to makeEditPreview() in the initialiser list works because the QDialog
// base is already constructed by then.
RecordsEditDialog::RecordsEditDialog(const QString& title, const QString& summary,
                                     const std::vector<FieldChange>& changes,
                                     const std::function<QString(int number)>& officerTitle,
                                     QWidget* parent)
    : QDialog(parent), preview_(makeEditPreview(this, QStringLiteral("RecordsEdit")))
{
    setObjectName(QStringLiteral("RecordsEditDialog"));
    setWindowTitle(title);
    resize(760, 520);
    preview_.summary->setText(summary);
    ChangesTree* tree = preview_.tree;
    tree->fill(changes, officerTitle);
    // The officers' own fields are many; the references that follow them are the rows worth
    // reading first, so the small officers open and the moved records stay folded.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* officer = tree->topLevelItem(i);
        // An officer with exactly 10 changed fields opens, one with 11 stays folded.
        officer->setExpanded(officer->childCount() <= 10);
    }
    // An edit that changes nothing can only be cancelled.
    preview_.apply->setEnabled(!changes.empty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preview_.summary);
    layout->addWidget(tree, 1);
    layout->addWidget(preview_.buttons);
}

OfficerNumberDialog::OfficerNumberDialog(const QString& title, const QString& question, int start,
                                         QWidget* parent)
    : QDialog(parent), number_(new QSpinBox(this))
{
    setObjectName(QStringLiteral("OfficerNumberDialog"));
    setWindowTitle(title);
    number_->setObjectName(QStringLiteral("OfficerNumberBox"));
    // The range goes in before the value: a new spin box ends at 99, so a start of 870 set first
    // would be cut to 99 and then raised to the first officer number. In this order a start
    // outside the range is moved to the nearer end.
    number_->setRange(kFirstOfficerNumber, kLastOfficerNumber);
    number_->setValue(start);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(question, this));
    form->addRow(QStringLiteral("编号："), number_);
    form->addRow(buttons);
}

// Lies within the officer range whatever was typed, but it also returns a number after a cancel,
// so the dialog's result has to be checked first.
int OfficerNumberDialog::number() const
{
    return number_->value();
}

} // namespace veltrane
