/*
 * Builds undo steps by comparing officer records byte for byte, and plays them into an image in
 * either direction. Both ways of making a step gather their entries through one helper that copies
 * the bytes, so a step stays usable after the images it came from change. Applying writes whole
 * records without looking at what they hold, so steps must be taken back in the reverse of the
 * order they were applied.
 */
#include "core/document/History.h"

#include <algorithm>

namespace veltrane {

namespace {

void write(OfficerFile& image, int slot, const std::array<std::uint8_t, kRecordSize>& bytes)
{
    // The record is a view into the image, so copying into it changes the image itself.
    const OfficerRecord rec = image.record(slot);
    std::copy(bytes.begin(), bytes.end(), rec.begin());
}

void addSlot(RecordsStep& step, int slot, ConstOfficerRecord before, ConstOfficerRecord after)
{
    RecordsStep::Slot& s = step.records.emplace_back();
    s.slot = slot;
    std::copy(before.begin(), before.end(), s.before.begin());
    std::copy(after.begin(), after.end(), s.after.begin());
}

} // namespace

bool RecordsStep::touches(int slot) const
{
    return std::any_of(records.begin(), records.end(),
                       [slot](const Slot& s) { return s.slot == slot; });
}

RecordsStep makeStep(const QString& name, const OfficerFile& before, const OfficerFile& after)
{
    RecordsStep step{name, {}};
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord a = before.record(slot);
        const ConstOfficerRecord b = after.record(slot);
        if (!std::equal(a.begin(), a.end(), b.begin())) {
            addSlot(step, slot, a, b);
        }
    }
    return step;
}

RecordsStep makeStep(const QString& name, const OfficerFile& image, int slot,
                     ConstOfficerRecord record)
{
    RecordsStep step{name, {}};
    const ConstOfficerRecord now = image.record(slot);
    // Equal bytes leave the step empty, which OfficerDocument::apply takes as nothing to write or
    // announce.
    if (!std::equal(now.begin(), now.end(), record.begin())) {
        addSlot(step, slot, now, record);
    }
    return step;
}

void applyStep(OfficerFile& image, const RecordsStep& step, StepDirection direction)
{
    if (direction == StepDirection::Forward) {
        for (const RecordsStep::Slot& s : step.records) {
            write(image, s.slot, s.after);
        }
        return;
    }
    // Backwards, although the records of one step never repeat.
    for (auto it = step.records.rbegin(); it != step.records.rend(); ++it) {
        write(image, it->slot, it->before);
    }
}

} // namespace veltrane
