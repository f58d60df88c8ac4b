/*
 * Lists backups against the records in memory and previews the restoring of the selected one. Each
 * backup becomes an entry in rows_, and its list item carries the index of that entry. Selecting a
 * row runs showSelected(), which has holdSelected() read the file and then fills the preview,
 * while a timer runs countSome() to count the other rows in short slices. Both paths read through
 * readRow(), which marks an unreadable backup so that it is not offered again. chosen() and
 * chosenRecords() answer only when the selected row is also the one held.
 */
#include "gui/dialogs/RestoreDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/common/IoError.h"
#include "core/document/Changes.h"

namespace veltrane {

namespace {

// The order must match the header labels set in the constructor.
enum Column { TimeColumn, SizeColumn, DifferColumn };
// Holds a row's index into rows_, stored on the item's time column.
constexpr int kRowRole = Qt::UserRole;
const QString kCounting = QStringLiteral("正在比较…");

} // namespace

// `inMemory` and `tables` are kept as references and read for as long as the dialog counts and
// previews. `backups` has to come oldest first, since the list is filled from its end.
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

    preview_ = new ChangesTree(QStringLiteral("内存中"), QStringLiteral("备份"),
                               ChangesTree::Title::WithCount, this);
    preview_->setObjectName(QStringLiteral("BackupPreview"));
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
        Row row{*b, new QTreeWidgetItem(list_), {}, false};
        // Judged by the size the folder gives: a file of another size is never opened.
        if (b->damaged()) {
            row.problem = QStringLiteral("已损坏（%1）").arg(damageOf(b->size));
        }
        QTreeWidgetItem* item = row.item;
        QString when = b->taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Only names by local time count within one second; the others count for ever.
        if (b->localTimeName && b->sequence > 1) {
            // The second backup of one second gets " (2)" after its time; the first shows the time
            // alone.
            when += QStringLiteral(" (%1)").arg(b->sequence);
        }
        item->setText(TimeColumn, when);
        item->setText(SizeColumn, locale.toString(b->size));
        item->setText(DifferColumn, row.problem.isEmpty() ? kCounting : row.problem);
        item->setToolTip(TimeColumn, QDir::toNativeSeparators(b->path));
        // Taken before the push_back below, so the present size is the index this row is about to
        // get.
        item->setData(TimeColumn, kRowRole, int(rows_.size()));
        if (!row.problem.isEmpty()) {
            // Without these flags the user cannot select the row, and the search for a first
            // selection below passes over it.
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        }
        rows_.push_back(std::move(row));
    }
    if (rows_.empty()) {
        preview_->setEmptyText(QStringLiteral("这个新武将档还没有备份：第一次保存前才会备份。"));
    }
    // Sized once, to the rows as they read now: sized to contents, every count filled in later
    // would lay out all the rows again. A count is shorter than the text it replaces.
    for (int column : {TimeColumn, SizeColumn, DifferColumn}) {
        list_->resizeColumnToContents(column);
    }
    list_->header()->setSectionResizeMode(QHeaderView::Interactive);

    // The newest backup that can be read is offered; one that cannot is marked on the way.
    for (Row& row : rows_) {
        if (row.item->flags() & Qt::ItemIsSelectable) {
            // The selection signal is not connected yet, so trying several unreadable backups in
            // turn does not rebuild the preview each time.
            list_->setCurrentItem(row.item);
            if (holdSelected()) {
                break;
            }
        }
    }
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { showSelected(); });
    // The selection made above sent no signal to this dialog, so the first preview is asked for
    // here. The backup is already held and is not read a second time.
    showSelected();

    counting_ = new QTimer(this);
    // An interval of 0 fires whenever the event loop has dealt with its waiting events, so
    // counting gives way to input and painting.
    counting_->setInterval(0);
    connect(counting_, &QTimer::timeout, this, [this] { countSome(); });
    if (!allCounted()) {
        counting_->start();
    }
}

// Returns the records without keeping them. On an IoError the row gets its problem text and loses
// its selectable flag, which keeps countSome() and selectedIndex() away from it from then on;
// other exceptions pass through to the caller.
std::optional<OfficerFile> RestoreDialog::readRow(std::size_t index)
{
    Row& row = rows_[index];
    try {
        return readBackup(row.backup.path);
    } catch (const IoError& e) {
        row.problem = QStringLiteral("无法读取：%1").arg(e.text());
        row.item->setText(DifferColumn, row.problem);
        row.item->setToolTip(DifferColumn, row.problem); // it may be wider than its column
        row.item->setFlags(row.item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        return std::nullopt;
    }
}

void RestoreDialog::setCount(std::size_t index, const OfficerFile& records)
{
    Row& row = rows_[index];
    // A row can be read more than once, by counting and by each new selection, but its count is
    // worked out only the first time.
    if (!row.counted) {
        row.counted = true;
        row.item->setText(DifferColumn, QString::number(changedOfficerCount(records, inMemory_)));
    }
}

void RestoreDialog::countSome()
{
    // A slice of a frame per turn, so that the list scrolls and selects while it fills.
    constexpr qint64 kSliceMs = 8;
    QElapsedTimer slice;
    slice.start();
    // The time is checked between backups, not during a read, so one slow file can overrun the
    // slice.
    while (!allCounted() && slice.elapsed() < kSliceMs) {
        // Moves on before the read, so a backup that fails is not tried again and the counting
        // still reaches its end.
        const std::size_t i = nextToCount_++;
        // Selecting a row may have counted it or found it unreadable before its turn came.
        if (rows_[i].counted || !rows_[i].problem.isEmpty()) {
            continue;
        }
        if (const std::optional<OfficerFile> records = readRow(i)) {
            setCount(i, *records);
        }
    }
    if (allCounted()) {
        counting_->stop();
    }
}

std::optional<std::size_t> RestoreDialog::selectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    const auto index = std::size_t(selected.front()->data(TimeColumn, kRowRole).toInt());
    // A row can still be selected when its read fails, so the problem text is checked here and not
    // only the item's flags.
    if (!rows_[index].problem.isEmpty()) {
        return std::nullopt;
    }
    return index;
}

bool RestoreDialog::holdSelected()
{
    const std::optional<std::size_t> index = selectedIndex();
    if (!index) {
        return false;
    }
    if (heldIndex_ == index) {
        return true;
    }
    // Let go first: never two backups' records at once.
    heldIndex_.reset();
    // If the read below fails, nothing stays held, and chosen() and chosenRecords() return nullopt
    // instead of the previous backup.
    held_.reset();
    heldNames_.reset();
    std::optional<OfficerFile> records = readRow(*index);
    if (!records) {
        return false;
    }
    setCount(*index, *records);
    // Built before `records` is moved from on the next line.
    heldNames_ = std::make_unique<RosterNames>(*records, tables_);
    held_ = std::move(records);
    // Set last, so an index here means that the records and their roster are both in place.
    heldIndex_ = index;
    return true;
}

void RestoreDialog::showSelected()
{
    const bool held = holdSelected();
    restore_->setEnabled(held);
    if (!held) {
        // With no backups at all, the text set in the constructor has to stay; otherwise the
        // preview of the last selection is cleared away.
        if (!rows_.empty()) {
            preview_->clear();
            preview_->setEmptyText({});
        }
        return;
    }
    std::vector<FieldChange> changes;
    // Slots count from 1. The memory side is passed first and the backup second, so each row reads
    // as the change a restore would make, with each side's references named by its own roster.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const auto officer = fieldChanges(officerOfSlot(slot), inMemory_.record(slot),
                                          held_->record(slot), tables_, names_, *heldNames_);
        changes.insert(changes.end(), officer.begin(), officer.end());
    }
    preview_->fill(changes, [this](int number) { return names_.numbered(number); });
    preview_->expandAll();
    preview_->setEmptyText(changes.empty() ? QStringLiteral("与内存中的武将相同。") : QString());
}

// The selected index must equal heldIndex_, so a row whose records could not be read is not
// returned as chosen.
std::optional<Backup> RestoreDialog::chosen() const
{
    const std::optional<std::size_t> index = selectedIndex();
    return index && heldIndex_ == index ? std::optional<Backup>(rows_[*index].backup)
                                        : std::nullopt;
}

// Returns a copy of the held records, which stays valid after the dialog is gone.
std::optional<OfficerFile> RestoreDialog::chosenRecords() const
{
    const std::optional<std::size_t> index = selectedIndex();
    return index && heldIndex_ == index ? held_ : std::nullopt;
}

} // namespace veltrane
