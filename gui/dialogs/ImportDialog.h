// The preview of an import (导入武将…, a dropped document, a paste of several officers): which
// officers the document changes and how many fields each, every changed field with its value
// now and after the import, or every problem of the document. "导入" applies it; it is enabled
// only for a good document that changes something. A document of one officer may instead go
// into the selected slot.
#pragma once

#include <optional>

#include <QDialog>

#include "core/exchange/OfficerExchange.h"
#include "core/officerfile/OfficerFile.h"
#include "gui/dialogs/ChangesTree.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veltrane {

class CodeTables;

class ImportDialog final : public QDialog
{
    Q_OBJECT

public:
    // `own`: the document read with each officer at its own number; `intoSelected`: read into
    // the selected slot `selectedTitle` ("851 秦岚"), offered when that reading is good and goes
    // elsewhere than `own`.
    ImportDialog(const QString& source, const OfficerFile& now, const CodeTables& tables,
                 ImportResult own, std::optional<ImportResult> intoSelected,
                 const QString& selectedTitle, QWidget* parent = nullptr);

    // The reading the user has chosen, the one "导入" applies.
    const ImportResult& chosen() const;
    // How many officers the chosen reading changes.
    int changedOfficers() const { return changedOfficers_; }

    QLabel* summary() const { return summary_; }
    ChangesTree* tree() const { return tree_; }
    QPlainTextEdit* problems() const { return problems_; }
    QCheckBox* intoSelectedBox() const { return intoSelectedBox_; }
    QPushButton* importButton() const { return import_; }

private:
    void showChosen();

    const OfficerFile& now_;
    const CodeTables& tables_;
    ImportResult own_;
    std::optional<ImportResult> intoSelected_;
    int changedOfficers_ = 0;
    QLabel* summary_ = nullptr;
    ChangesTree* tree_ = nullptr;
    QPlainTextEdit* problems_ = nullptr;
    QCheckBox* intoSelectedBox_ = nullptr;
    QPushButton* import_ = nullptr;
};

} // namespace veltrane
