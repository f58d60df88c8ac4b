// One step of the undo stack: it holds the document and the step, and applies the step forward
// or back. The window never hears from it; it hears from the document (recordsChanged).
#pragma once

#include <QUndoCommand>

#include "core/document/History.h"

namespace veltrane {

class OfficerDocument;

class RecordsCommand final : public QUndoCommand
{
public:
    RecordsCommand(OfficerDocument& document, RecordsStep step);
    void redo() override;
    void undo() override;

private:
    OfficerDocument& document_;
    RecordsStep step_;
};

} // namespace veltrane
