// 查看改动: every officer whose record differs from the file as last loaded or saved, with each
// changed field by the form's label, its value then and now. "还原此武将" puts the selected
// officer back as it was; the list is then drawn again from what the window says.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "core/document/Changes.h"
#include "gui/dialogs/ChangesTree.h"

class QPushButton;

namespace veltrane {

class ChangesDialog final : public QDialog
{
    Q_OBJECT

public:
    struct Listing
    {
        std::vector<FieldChange> rows;
        std::function<QString(int number)> officerTitle; // "850 秦岚"
    };
    using ListChanges = std::function<Listing()>;
    using RevertOfficer = std::function<void(int number)>;

    ChangesDialog(ListChanges list, RevertOfficer revert, QWidget* parent = nullptr);

    // Draws the list again from what `list` says now.
    void refill();

    ChangesTree* tree() const { return tree_; }
    QPushButton* revertButton() const { return revert_; }
    // The officer of the selected row (its own or its field's), or 0 for none.
    int selectedOfficer() const;

private:
    ListChanges list_;
    RevertOfficer revertOfficer_;
    ChangesTree* tree_;
    QPushButton* revert_;
};

} // namespace veltrane
