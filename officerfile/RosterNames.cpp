/*
 * Keeps one name per officer number for showing references to officers. The table starts with the
 * initial roster texts, and the custom officers' entries are then replaced by the names in their
 * records.
 */
#include "officerfile/RosterNames.h"

#include "officerfile/OfficerNames.h"
#include "officerfile/Vocabularies.h"

namespace veltrane {

RosterNames::RosterNames() : names_(initialRosterTexts()) {}

RosterNames::RosterNames(const OfficerFile& file, const CodeTables& tables) : RosterNames()
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        names_[officerOfSlot(slot)] = officerNames(file.record(slot), slot, tables).display;
    }
}

QString RosterNames::name(int number) const
{
    // Tested before the range, since “no officer” has its own entry at kNoOfficerItem.
    if (number == kNoOfficer) {
        return names_[kNoOfficerItem];
    }
    if (number >= 0 && number < names_.size()) {
        return names_[number];
    }
    return QString::number(number);
}

QString RosterNames::numbered(int number) const
{
    if (number == kNoOfficer || number == kNoOfficerItem) {
        return {};
    }
    // Stops at kNoOfficerItem, whereas name() accepts any index in the table.
    if (number < 0 || number >= kNoOfficerItem) {
        return QString::number(number); // no roster entry to name it by
    }
    return QStringLiteral("%1 %2").arg(number).arg(name(number));
}

} // namespace veltrane
