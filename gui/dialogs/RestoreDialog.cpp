#include "gui/dialogs/RestoreDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/common/IoError.h"
#include "core/document/Changes.h"

namespace veltrane {

namespace {

enum Column { TimeColumn, SizeColumn, DifferColumn };
constexpr int kRowRole = Qt::UserRole;

} // namespace

RestoreDialog::RestoreDialog(const QString& folder, const std::vector<Backup>& backups,
                             const OfficerFile& inMemory, const CodeTables& tables, QWidget* parent)
    : QDialog(parent), inMemory_(inMemory), tables_(tables), names_(inMemory, tables)
{
    setObjectName(QStringLiteral("RestoreDialog"));
    setWindowTitle(QStringLiteral("从备份恢复"));
    resize(640, 480);

    auto* layout = new QVBoxLayout(this);
    auto* where =
        new QLabel(QStringLiteral("备份文件夹：%1").arg(QDir::toNativeSeparators(folder)), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setWordWrap(true);
    layout->addWidget(where);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("BackupList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("备份时间"), QStringLiteral("大小（字节）"),
                            QStringLiteral("与内存中不同的武将")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list_, 1);

    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName(QStringLiteral("BackupPreview"));
    preview_->setReadOnly(true);
    layout->addWidget(
        new QLabel(QStringLiteral("恢复此备份将作如下改动（内存中 → 备份）："), this));
    layout->addWidget(preview_, 2);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(QStringLiteral("恢复"), QDialogButtonBox::AcceptRole);
    restore_->setObjectName(QStringLiteral("RestoreButton"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Newest first: the one a user most often wants back.
    const QLocale locale;
    for (auto b = backups.rbegin(); b != backups.rend(); ++b) {
        Row row{*b, std::nullopt, nullptr, {}};
        // Judged by the size the folder gives: a file of another size is never opened.
        if (b->damaged()) {
            row.problem = QStringLiteral("已损坏（%1）").arg(damageOf(b->size));
        } else {
            try {
                row.records = readBackup(b->path);
                row.names = std::make_shared<RosterNames>(*row.records, tables);
            } catch (const IoError& e) {
                row.problem = QStringLiteral("无法读取：%1").arg(e.text());
            }
        }
        auto* item = new QTreeWidgetItem(list_);
        QString when = b->taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Only names by local time count within one second; the others count for ever.
        if (b->localTimeName && b->sequence > 1) {
            when += QStringLiteral(" (%1)").arg(b->sequence);
        }
        item->setText(TimeColumn, when);
        item->setText(SizeColumn, locale.toString(b->size));
        item->setText(DifferColumn,
                      row.records ? QString::number(changedOfficerCount(*row.records, inMemory))
                                  : row.problem);
        item->setToolTip(TimeColumn, QDir::toNativeSeparators(b->path));
        item->setData(TimeColumn, kRowRole, int(rows_.size()));
        if (!row.records) {
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        }
        rows_.push_back(std::move(row));
    }
    if (rows_.empty()) {
        preview_->setPlainText(QStringLiteral("这个新武将档还没有备份：第一次保存前才会备份。"));
    }

    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { showSelected(); });
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (list_->topLevelItem(i)->flags() & Qt::ItemIsSelectable) {
            list_->setCurrentItem(list_->topLevelItem(i));
            break;
        }
    }
    showSelected();
}

const RestoreDialog::Row* RestoreDialog::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        return nullptr;
    }
    const Row& row = rows_[std::size_t(selected.front()->data(TimeColumn, kRowRole).toInt())];
    return row.records ? &row : nullptr;
}

void RestoreDialog::showSelected()
{
    const Row* row = selectedRow();
    restore_->setEnabled(row != nullptr);
    if (!row) {
        if (!rows_.empty()) {
            preview_->clear();
        }
        return;
    }
    QStringList lines;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const int number = officerOfSlot(slot);
        const auto changes = fieldChanges(number, inMemory_.record(slot),
                                          row->records->record(slot), tables_, names_, *row->names);
        if (changes.empty()) {
            continue;
        }
        lines << names_.numbered(number);
        for (const FieldChange& c : changes) {
            lines << QStringLiteral("    %1：%2 → %3").arg(c.label, c.before, c.after);
        }
    }
    preview_->setPlainText(lines.isEmpty() ? QStringLiteral("与内存中的武将相同。")
                                           : lines.join(QLatin1Char('\n')));
}

std::optional<Backup> RestoreDialog::chosen() const
{
    const Row* row = selectedRow();
    return row ? std::optional<Backup>(row->backup) : std::nullopt;
}

std::optional<OfficerFile> RestoreDialog::chosenRecords() const
{
    const Row* row = selectedRow();
    return row ? row->records : std::nullopt;
}

} // namespace veltrane
