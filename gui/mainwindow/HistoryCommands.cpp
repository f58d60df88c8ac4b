/*
 * Keeps the open file's changes as steps on one undo stack and shows them in two dialogs. A step
 * given to push() is wrapped in a RecordsCommand, whose redo() the stack runs at once, so the
 * document changes there; undo() and redo() take the same path. droppedSteps_ is counted in push()
 * and zeroed in clear(), so it always describes the steps now on the stack.
 */
#include "gui/mainwindow/HistoryCommands.h"

#include <memory>

#include <QDialog>
#include <QDialogButtonBox>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

#include "core/document/Changes.h"
#include "core/document/OfficerDocument.h"
#include "core/officerfile/RosterNames.h"
#include "gui/dialogs/ChangesDialog.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/mainwindow/RecordsCommand.h"

namespace veltrane {

HistoryCommands::HistoryCommands(OfficerDocument& document, Dialogs& dialogs,
                                 const CodeTables& tables, QWidget* window)
    : document_(document), dialogs_(dialogs), tables_(tables), window_(window),
      stack_(new QUndoStack(window))
{
}

void HistoryCommands::setUndoLimit(int limit)
{
    // Qt ignores a new limit, with only a warning, once the stack holds steps.
    stack_->setUndoLimit(limit);
}

HistoryCommands::~HistoryCommands()
{
    // Deleting the stack also takes it off its parent's list of children, so the window does not
    // delete it again.
    delete stack_;
}

bool HistoryCommands::push(RecordsStep step)
{
    if (step.empty()) {
        return false;
    }
    // push() applies the step, drops the steps that could have been redone and, past the
    // limit, the oldest ones; what is left over from the first two is what the limit took.
    const int kept = stack_->index() + 1;
    stack_->push(new RecordsCommand(document_, std::move(step)));
    // With a limit of 3 and three steps done, kept is 4 and the count stays 3, so one was dropped;
    // after two undos kept is 2 and so is the count, so none.
    droppedSteps_ += kept - stack_->count();
    return true;
}

void HistoryCommands::clear()
{
    stack_->clear();
    droppedSteps_ = 0;
}

void HistoryCommands::undo()
{
    stack_->undo();
}

void HistoryCommands::redo()
{
    stack_->redo();
}

void HistoryCommands::showHistory()
{
    QDialog window(window_);
    window.setObjectName(QStringLiteral("HistoryDialog"));
    window.setWindowTitle(QStringLiteral("历史记录"));
    window.resize(360, 420);
    // A click on a row undoes or redoes up to that step, so the records can change while the
    // dialog is open.
    auto* view = new QUndoView(stack_, &window);
    view->setObjectName(QStringLiteral("HistoryView"));
    view->setEmptyLabel(
        droppedSteps_ == 0
            ? QStringLiteral("载入时")
            : QStringLiteral("更早的 %1 步已不再保留；文件的备份仍保存着它们").arg(droppedSteps_));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(buttons);
    dialogs_.exec(window);
}

void HistoryCommands::showChanges(const std::function<void(int number)>& revert)
{
    ChangesDialog view(
        [this] {
            // Built anew for each listing, so names follow a revert; the lambda shares ownership,
            // as it outlives this call.
            auto roster = std::make_shared<RosterNames>(document_.image(), tables_);
            return ChangesDialog::Listing{
                fileChanges(document_.savedImage(), document_.image(), tables_),
                [roster](int number) { return roster->numbered(number); }};
        },
        revert, window_);
    dialogs_.exec(view);
}

} // namespace veltrane
