// 批量修改…: one field changed over many officers. The field (by the form's label, with the
// groups 五维 and 兵种适性), the operation its kind takes, the value, and which officers; below,
// the change tree of what 应用 would do, drawn again on every choice, and how many values were
// cut to the field's range. The document's batch change does the work.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "core/document/BatchChange.h"
#include "gui/dialogs/RecordsEditDialog.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace veltrane {

class BatchDialog final : public QDialog
{
    Q_OBJECT

public:
    enum Officers { Selected, Shown, Named };
    struct Targets
    {
        std::vector<int> selected, shown, named; // slots
    };

    // `officerTitle` names an officer ("850 秦岚") for the tree and the roster's items.
    BatchDialog(const OfficerFile& image, const CodeTables& tables, Targets targets,
                const std::function<QString(int number)>& officerTitle, QWidget* parent = nullptr);

    // What 应用 applies: the change as last previewed.
    const BatchResult& result() const { return result_; }

    QComboBox* fieldBox() const { return field_; }
    QComboBox* operationBox() const { return op_; }
    QSpinBox* numberBox() const { return number_; }
    QComboBox* itemBox() const { return item_; }
    QButtonGroup* officersGroup() const { return officers_; }
    QLabel* summary() const { return preview_.summary; }
    ChangesTree* tree() const { return preview_.tree; }
    QPushButton* applyButton() const { return preview_.apply; }

private:
    void fieldChosen();
    void preview();

    const OfficerFile& image_;
    const CodeTables& tables_;
    Targets targets_;
    std::function<QString(int)> officerTitle_;
    BatchResult result_;
    QComboBox* field_;
    QComboBox* op_;
    QSpinBox* number_;
    QComboBox* item_;
    QButtonGroup* officers_;
    EditPreview preview_{};
};

} // namespace veltrane
