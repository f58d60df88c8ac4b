// One change of the records in memory as undo and redo need it: its name, and for every slot it
// changed the slot's 757 bytes before and after. The window's undo stack holds these steps;
// applying or taking one back writes exactly those bytes and nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "core/officerfile/OfficerFile.h"

namespace veltrane {

struct RecordsStep
{
    struct Slot
    {
        int slot; // 1 … 150
        std::array<std::uint8_t, kRecordSize> before;
        std::array<std::uint8_t, kRecordSize> after;
    };

    QString name; // as the history lists it: "确认 850 秦岚"
    std::vector<Slot> records;

    bool empty() const { return records.empty(); }
    bool touches(int slot) const;
};

// The step that turns `before` into `after`: one entry for each slot whose bytes differ, in
// slot order. Empty when the images are equal.
RecordsStep makeStep(const QString& name, const OfficerFile& before, const OfficerFile& after);

// Writes each slot's bytes after the step (redo) or before it (undo) into `image`.
void redoStep(OfficerFile& image, const RecordsStep& step);
void undoStep(OfficerFile& image, const RecordsStep& step);

} // namespace veltrane
