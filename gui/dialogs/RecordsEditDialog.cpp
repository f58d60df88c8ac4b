#include "gui/dialogs/RecordsEditDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/officerfile/OfficerRecord.h"

namespace veltrane {

namespace {

// A biography's line breaks would make its row as tall as the text.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
}

} // namespace

void fillChangeTree(QTreeWidget* tree, const std::vector<FieldChange>& rows,
                    const std::function<QString(int number)>& officerTitle)
{
    QList<QTreeWidgetItem*> officers;
    QTreeWidgetItem* officer = nullptr;
    int number = -1;
    for (const FieldChange& c : rows) {
        if (!officer || number != c.number) {
            number = c.number;
            officer = new QTreeWidgetItem({officerTitle(c.number)});
            officers.append(officer);
        }
        new QTreeWidgetItem(officer, {c.label, oneLine(c.before), oneLine(c.after)});
    }
    for (QTreeWidgetItem* o : officers) {
        o->setText(0, QStringLiteral("%1（%2 项）").arg(o->text(0)).arg(o->childCount()));
    }
    tree->clear();
    tree->addTopLevelItems(officers);
}

RecordsEditDialog::RecordsEditDialog(const QString& title, const QString& summary,
                                     const std::vector<FieldChange>& changes,
                                     const std::function<QString(int number)>& officerTitle,
                                     QWidget* parent)
    : QDialog(parent), summary_(new QLabel(summary, this)), tree_(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("RecordsEditDialog"));
    setWindowTitle(title);
    resize(760, 520);
    summary_->setObjectName(QStringLiteral("RecordsEditSummary"));
    summary_->setWordWrap(true);

    tree_->setObjectName(QStringLiteral("RecordsEditTree"));
    tree_->setColumnCount(3);
    tree_->setHeaderLabels(
        {QStringLiteral("武将 / 项目"), QStringLiteral("现在"), QStringLiteral("应用后")});
    tree_->setUniformRowHeights(true);
    tree_->header()->resizeSection(0, 220);
    tree_->header()->resizeSection(1, 250);
    fillChangeTree(tree_, changes, officerTitle);
    // The officers' own fields are many; the references that follow them are the rows worth
    // reading first, so the small officers open and the moved records stay folded.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* officer = tree_->topLevelItem(i);
        officer->setExpanded(officer->childCount() <= 10);
    }

    auto* buttons = new QDialogButtonBox(this);
    apply_ = buttons->addButton(QStringLiteral("应用"), QDialogButtonBox::AcceptRole);
    apply_->setObjectName(QStringLiteral("ApplyButton"));
    apply_->setEnabled(!changes.empty());
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(tree_, 1);
    layout->addWidget(buttons);
}

OfficerNumberDialog::OfficerNumberDialog(const QString& title, const QString& question, int start,
                                         QWidget* parent)
    : QDialog(parent), number_(new QSpinBox(this))
{
    setObjectName(QStringLiteral("OfficerNumberDialog"));
    setWindowTitle(title);
    number_->setObjectName(QStringLiteral("OfficerNumberBox"));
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

int OfficerNumberDialog::number() const
{
    return number_->value();
}

} // namespace veltrane
