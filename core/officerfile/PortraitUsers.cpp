/*
 * Visits every slot once, takes a non-zero first byte of the family name as the sign of an
 * officer, and groups the numbered names by stored portrait.
 */
#include "core/officerfile/PortraitUsers.h"

#include "core/officerfile/RosterNames.h"

namespace veltrane {

PortraitUsers portraitUsers(const OfficerFile& file, const CodeTables& tables)
{
    const RosterNames names(file, tables);
    PortraitUsers users;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        if (rec[familyName.offset] != 0) {
            users[readU16(rec, portrait)] << names.numbered(officerOfSlot(slot));
        }
    }
    return users;
}

} // namespace veltrane
