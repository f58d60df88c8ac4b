// The preview of an edit of many records at once (移动到…, 交换…): what it would change, officer
// by officer and field by field in the change tree 查看改动 shows, with 应用 and 取消. Also the
// small window that asks for the other officer's number.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "core/document/Changes.h"
#include "gui/dialogs/ChangesTree.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace veltrane {

// What every preview of an edit of many records shows (here and in 批量修改…): a summary line,
// the change tree of "现在" and "应用后", and 应用 and 取消, which accept and reject `dialog`.
// `name` prefixes the objectNames ("RecordsEdit": RecordsEditSummary, RecordsEditTree).
struct EditPreview
{
    QLabel* summary;
    ChangesTree* tree;
    QDialogButtonBox* buttons;
    QPushButton* apply;
};
EditPreview makeEditPreview(QDialog* dialog, const QString& name);

class RecordsEditDialog final : public QDialog
{
    Q_OBJECT

public:
    // `summary`: one line over the tree ("移动 852 司马澈 → 870：改写 3 处引用").
    RecordsEditDialog(const QString& title, const QString& summary,
                      const std::vector<FieldChange>& changes,
                      const std::function<QString(int number)>& officerTitle,
                      QWidget* parent = nullptr);

    QLabel* summary() const { return preview_.summary; }
    ChangesTree* tree() const { return preview_.tree; }
    QPushButton* applyButton() const { return preview_.apply; }

private:
    EditPreview preview_;
};

// Asks for an officer number (850 … 999): the slot to move to or to swap with.
class OfficerNumberDialog final : public QDialog
{
    Q_OBJECT

public:
    OfficerNumberDialog(const QString& title, const QString& question, int start,
                        QWidget* parent = nullptr);

    QSpinBox* numberBox() const { return number_; }
    int number() const;

private:
    QSpinBox* number_;
};

} // namespace veltrane
