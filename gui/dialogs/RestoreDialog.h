// The window of 文件 → 从备份恢复…: the backups of the open file with their time, size and how
// many officers differ from the records in memory, and below them the change tree of the selected
// one. A damaged backup (of another size than an officer file's, so never read) is listed but
// cannot be chosen, nor can one that turns out unreadable.
//
// Only the selected backup's records are held. The "differ" column is counted after the window
// shows, a few backups per turn of the event loop, newest first, each read and let go.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDialog>

#include "core/document/Backups.h"
#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/RosterNames.h"
#include "gui/dialogs/ChangesTree.h"

class QDialogButtonBox;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace veltrane {

class CodeTables;

class RestoreDialog : public QDialog
{
    Q_OBJECT

public:
    RestoreDialog(const QString& folder, const std::vector<Backup>& backups,
                  const OfficerFile& inMemory, const CodeTables& tables, QWidget* parent);

    QTreeWidget* list() const { return list_; }
    ChangesTree* preview() const { return preview_; }
    QPushButton* restoreButton() const { return restore_; }

    // The chosen backup and its records; nullopt while none (or a damaged one) is selected.
    std::optional<Backup> chosen() const;
    std::optional<OfficerFile> chosenRecords() const;

    // Whether every backup's "differ" column is filled in (or says why it cannot be).
    bool allCounted() const { return nextToCount_ >= rows_.size(); }

private:
    struct Row
    {
        Backup backup;
        QTreeWidgetItem* item = nullptr;
        QString problem; // damaged or unreadable: never chosen
        bool counted = false;
    };

    void showSelected();
    // The index of the selected row when it is one that can be chosen.
    std::optional<std::size_t> selectedIndex() const;
    // Reads the selected backup unless it is the one held; false when it cannot be read.
    bool holdSelected();
    std::optional<OfficerFile> readRow(std::size_t index);
    void setCount(std::size_t index, const OfficerFile& records);
    void countSome();

    const OfficerFile& inMemory_;
    const CodeTables& tables_;
    RosterNames names_;
    std::vector<Row> rows_;
    std::size_t nextToCount_ = 0;
    QTimer* counting_ = nullptr;
    // The selected backup's records and its own roster, naming its references.
    std::optional<std::size_t> heldIndex_;
    std::optional<OfficerFile> held_;
    std::unique_ptr<RosterNames> heldNames_;
    QTreeWidget* list_ = nullptr;
    ChangesTree* preview_ = nullptr;
    QPushButton* restore_ = nullptr;
};

} // namespace veltrane
