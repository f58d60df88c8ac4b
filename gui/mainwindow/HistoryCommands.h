// 撤销, 重做 and 历史记录…, and 文件 → 查看改动…: the undo stack of the open file's steps and the
// views of them. Every change of the records is pushed here as one step, which the document
// applies.
#pragma once

#include <functional>

#include "core/document/History.h"

class QUndoStack;
class QWidget;

namespace veltrane {

class CodeTables;
class Dialogs;
class OfficerDocument;

class HistoryCommands
{
public:
    // `window` parents the stack and the views.
    HistoryCommands(OfficerDocument& document, Dialogs& dialogs, const CodeTables& tables,
                    QWidget* window);
    // Clears the stack while the window is whole: clearing announces the new undo text, which
    // the menu items take.
    ~HistoryCommands();
    HistoryCommands(const HistoryCommands&) = delete;
    HistoryCommands& operator=(const HistoryCommands&) = delete;

    // Puts `step` on the undo stack, which applies it. False, with nothing pushed, when the
    // step is empty.
    bool push(RecordsStep step);
    // How many steps the stack keeps; set while it is empty.
    void setUndoLimit(int limit);
    // A new start after a load: nothing to undo into another file.
    void clear();
    void undo();
    void redo();
    // 历史记录…: the stack's view; its first row is the load or the oldest step the limit left.
    void showHistory();
    // 查看改动…: every changed field since the last load or save; a row's 还原 calls `revert`
    // with the officer's number.
    void showChanges(const std::function<void(int number)>& revert);

    QUndoStack& stack() const { return *stack_; }

private:
    OfficerDocument& document_;
    Dialogs& dialogs_;
    const CodeTables& tables_;
    QWidget* window_;
    QUndoStack* stack_;
    int droppedSteps_ = 0; // the oldest steps the limit took off the stack since the load
};

} // namespace veltrane
