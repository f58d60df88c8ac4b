// 检查武将档: every problem the check finds in the records — the officer, the field, what is
// wrong, and whether it is an error or a warning (advice: nothing is refused for it). A
// double-click on a problem closes the window and says which one, so that the main window can go
// to its field; "修正" hands a problem that carries a fix to the main window, which previews and
// applies it, and the list is then drawn again from what the window says.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDialog>

#include "core/document/HealthCheck.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace veltrane {

class CheckDialog final : public QDialog
{
    Q_OBJECT

public:
    struct Listing
    {
        std::vector<Problem> problems;
        std::function<QString(int number)> officerTitle; // "850 秦岚"
    };
    using ListProblems = std::function<Listing()>;
    using FixProblem = std::function<void(const Problem&)>;

    CheckDialog(ListProblems list, FixProblem fix, QWidget* parent = nullptr);

    // Draws the list again from what `list` says now.
    void refill();

    QTreeWidget* tree() const { return tree_; }
    QLabel* summary() const { return summary_; }
    QPushButton* fixButton() const { return fix_; }
    // The problem of the selected row, or null.
    const Problem* selectedProblem() const;
    // The problem double-clicked to go to, once the window has closed for it.
    const std::optional<Problem>& chosen() const { return chosen_; }

private:
    ListProblems list_;
    FixProblem fixProblem_;
    std::vector<Problem> problems_;
    std::optional<Problem> chosen_;
    QLabel* summary_;
    QTreeWidget* tree_;
    QPushButton* fix_;
};

} // namespace veltrane
