// The window of 文件 → 从备份恢复…: the backups of the open file with their time, size and how
// many officers differ from the records in memory, and a preview of the field differences of the
// selected one. A damaged backup (of another size than an officer file's, so never read) is
// listed but cannot be chosen.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDialog>

#include "core/document/Backups.h"
#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/RosterNames.h"

class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace veltrane {

class CodeTables;

class RestoreDialog : public QDialog
{
    Q_OBJECT

public:
    RestoreDialog(const QString& folder, const std::vector<Backup>& backups,
                  const OfficerFile& inMemory, const CodeTables& tables, QWidget* parent);

    QTreeWidget* list() const { return list_; }
    QPlainTextEdit* preview() const { return preview_; }
    QPushButton* restoreButton() const { return restore_; }

    // The chosen backup and its records; nullopt while none (or a damaged one) is selected.
    std::optional<Backup> chosen() const;
    std::optional<OfficerFile> chosenRecords() const;

private:
    struct Row
    {
        Backup backup;
        std::optional<OfficerFile> records; // nullopt: damaged or unreadable
        std::shared_ptr<RosterNames> names; // the backup's own roster, naming its references
        QString problem;
    };

    void showSelected();
    const Row* selectedRow() const;

    const OfficerFile& inMemory_;
    const CodeTables& tables_;
    RosterNames names_;
    std::vector<Row> rows_;
    QTreeWidget* list_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
    QPushButton* restore_ = nullptr;
};

} // namespace veltrane
