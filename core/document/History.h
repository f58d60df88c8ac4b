// One change of the records in memory as undo and redo need it: its name, and for every slot it
// changed the slot's 757 bytes before and after. The document makes and applies these steps
// (core/document/OfficerDocument.h); the window's undo stack holds them. Applying one or taking
// it back writes exactly those bytes and nothing else.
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

// Which way a step is applied: to the bytes after it (a first apply and redo) or before it.
enum class StepDirection : std::uint8_t { Forward, Back };

// The step that turns `before` into `after`: one entry for each slot whose bytes differ, in
// slot order. Empty when the images are equal.
RecordsStep makeStep(const QString& name, const OfficerFile& before, const OfficerFile& after);
// The step that puts `record` into `slot` of `image`; empty when the slot holds it already.
RecordsStep makeStep(const QString& name, const OfficerFile& image, int slot,
                     ConstOfficerRecord record);

// Writes each slot's bytes after the step (Forward) or before it (Back) into `image`.
void applyStep(OfficerFile& image, const RecordsStep& step, StepDirection direction);

} // namespace veltrane
