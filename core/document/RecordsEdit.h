// What an edit of many records at once (a batch change, a move, a swap) hands back before it is
// applied: the new image, the changed fields as the preview and the change view list them, and
// the name of the undoable step. The document turns it into one step with
// stepTo(result.name, result.image): the window pushes that on its undo stack, the command-line
// tool applies it once and saves.
#pragma once

#include <vector>

#include <QString>

#include "core/document/Changes.h"
#include "core/officerfile/OfficerFile.h"

namespace veltrane {

struct RecordsEdit
{
    // Why the edit was refused, in the user's words; empty when it was made.
    QString refusal;
    // The file's image with the edit applied; the image it started from when refused.
    OfficerFile image;
    // Every changed field of every changed officer (fileChanges of the two images).
    std::vector<FieldChange> changes;
    // The step's name as the history lists it.
    QString name;

    bool ok() const { return refusal.isEmpty(); }
};

} // namespace veltrane
