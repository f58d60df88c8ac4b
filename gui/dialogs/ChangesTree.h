// The one tree every change list is shown in: 查看改动, the import preview, the restore preview,
// the batch change and the move preview. One top row per officer, its changed fields below, each
// with its value before and after; a biography's line breaks are shown on the row's one line.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QTreeWidget>

#include "core/document/Changes.h"

namespace veltrane {

class ChangesTree final : public QTreeWidget
{
    Q_OBJECT

public:
    // How an officer's top row reads: its title alone, or with its number of changed fields.
    enum class Title { Officer, WithCount };

    // `before` and `after` head the two value columns ("现在", "导入后").
    ChangesTree(const QString& before, const QString& after, Title title,
                QWidget* parent = nullptr);

    // Draws the tree again: one top row per run of `rows` of one officer, named by
    // `officerTitle` ("850 秦岚"), in the order given. Rows stay folded; the caller opens them.
    void fill(const std::vector<FieldChange>& rows,
              const std::function<QString(int number)>& officerTitle);

    // The officer of a row, its own or its field's; 0 for none.
    static int officerOf(const QTreeWidgetItem* item);
    // The officer of the selected row, or 0.
    int selectedOfficer() const;

    // What the tree says while it holds no row (empty: nothing).
    void setEmptyText(const QString& text);
    const QString& emptyText() const { return emptyText_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Title title_;
    QString emptyText_;
};

} // namespace veltrane
