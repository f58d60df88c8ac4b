// The preview of an edit of many records at once (移动到…, 交换…): what it would change, officer
// by officer and field by field in the change tree 查看改动 shows, with 应用 and 取消. Also the
// small window that asks for the other officer's number.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "core/document/Changes.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace veltrane {

// Fills `tree` with one top row per officer of `rows` (named by `officerTitle`, "850 秦岚") and
// its changed fields below, each with its value before and after.
void fillChangeTree(QTreeWidget* tree, const std::vector<FieldChange>& rows,
                    const std::function<QString(int number)>& officerTitle);

class RecordsEditDialog final : public QDialog
{
    Q_OBJECT

public:
    // `summary`: one line over the tree ("移动 852 司马澈 → 870：改写 3 处引用").
    RecordsEditDialog(const QString& title, const QString& summary,
                      const std::vector<FieldChange>& changes,
                      const std::function<QString(int number)>& officerTitle,
                      QWidget* parent = nullptr);

    QLabel* summary() const { return summary_; }
    QTreeWidget* tree() const { return tree_; }
    QPushButton* applyButton() const { return apply_; }

private:
    QLabel* summary_;
    QTreeWidget* tree_;
    QPushButton* apply_;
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
