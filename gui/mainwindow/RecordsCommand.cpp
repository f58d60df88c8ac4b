/*
 * Ties one named step to the document, for the undo stack to apply either way.
 */
#include "gui/mainwindow/RecordsCommand.h"

#include "core/document/OfficerDocument.h"

namespace veltrane {

// The base takes step.name before step is moved from.
RecordsCommand::RecordsCommand(OfficerDocument& document, RecordsStep step)
    : QUndoCommand(step.name), document_(document), step_(std::move(step))
{
}

void RecordsCommand::redo()
{
    // Also runs on the push itself.
    document_.apply(step_, StepDirection::Forward);
}

void RecordsCommand::undo()
{
    document_.apply(step_, StepDirection::Back);
}

} // namespace veltrane
