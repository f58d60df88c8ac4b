/*
 * Compares two officer records, or the records of two whole files, and turns the differences into
 * rows of text. fileChanges first asks changedSlots which records differ at all, then runs
 * fieldChanges on those with one roster per side, so that an old reference keeps its old name.
 * fieldChanges walks the form's field table; differences outside the shown fields end up in one
 * closing row that only counts bytes.
 */
#include "core/document/Changes.h"

#include <algorithm>
#include <array>

namespace veltrane {

namespace {

// The bytes of a record that some row of the form shows; the commit marker is not among them.
constexpr std::array<bool, kRecordSize> shownBytes()
{
    std::array<bool, kRecordSize> shown{};
    for (const FieldMeaning& m : kFieldMeanings) {
        // Left out here, the marker's byte stays false, so fieldChanges counts a changed marker
        // among the unshown bytes.
        if (m.kind == Meaning::CommitMarker) {
            continue;
        }
        for (std::size_t i = 0; i < m.field.size; ++i) {
            shown[m.field.offset + i] = true;
        }
    }
    return shown;
}

constexpr std::array<bool, kRecordSize> kShownBytes = shownBytes();

bool fieldDiffers(ConstOfficerRecord a, ConstOfficerRecord b, const FieldMeaning& m)
{
    // Debate skills share one byte, so only the masked bit may decide: 0x01 against 0x03 gives
    // 0x02, a change for the field with mask 0x02 and not for the one with 0x01.
    if (m.kind == Meaning::DebateBit) {
        return ((readU8(a, m.field) ^ readU8(b, m.field)) & m.mask) != 0;
    }
    const auto x = bytesOf(a, m.field);
    const auto y = bytesOf(b, m.field);
    return !std::equal(x.begin(), x.end(), y.begin());
}

} // namespace

QString unshownBytesLabel()
{
    return QStringLiteral("其他数据（表单不显示）");
}

QString shownOnOneLine(QString text, QStringView marker)
{
    return text.replace(QLatin1Char('\n'), marker.toString());
}

std::vector<FieldChange> fieldChanges(int number, ConstOfficerRecord before,
                                      ConstOfficerRecord after, const CodeTables& tables,
                                      const RosterNames& beforeRoster,
                                      const RosterNames& afterRoster)
{
    std::vector<FieldChange> rows;
    if (std::equal(before.begin(), before.end(), after.begin())) {
        return rows;
    }
    for (const FieldMeaning& m : kFieldMeanings) {
        if (m.kind == Meaning::CommitMarker || !fieldDiffers(before, after, m)) {
            continue;
        }
        rows.push_back({number, m.label.toString(), fieldValueText(before, m, tables, beforeRoster),
                        fieldValueText(after, m, tables, afterRoster), &m});
    }
    int unshown = 0;
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        const std::uint8_t diff = before[i] ^ after[i];
        // Tested apart from kShownBytes, which knows whole bytes only and could not tell a spare
        // bit from a skill's bit.
        if (i == debateSkills.offset) {
            // The bits below the five debate skills carry nothing the form shows.
            unshown += (diff & ~kDebateSkillBits) != 0 ? 1 : 0;
        } else {
            unshown += !kShownBytes[i] && diff != 0 ? 1 : 0;
        }
    }
    if (unshown > 0) {
        // The row leaves `meaning` null, which is how recordDifferences recognises it and drops
        // it.
        rows.push_back(
            {number, unshownBytesLabel(), QString(), QStringLiteral("%1 个字节不同").arg(unshown)});
    }
    return rows;
}

std::vector<FieldChange> fileChanges(const OfficerFile& before, const OfficerFile& after,
                                     const CodeTables& tables)
{
    std::vector<FieldChange> rows;
    const std::vector<int> changed = changedSlots(before, after);
    if (changed.empty()) {
        return rows;
    }
    // Built after the early return, so equal files cost no roster.
    const RosterNames beforeRoster(before, tables);
    const RosterNames afterRoster(after, tables);
    for (int slot : changed) {
        std::vector<FieldChange> officer =
            fieldChanges(officerOfSlot(slot), before.record(slot), after.record(slot), tables,
                         beforeRoster, afterRoster);
        rows.insert(rows.end(), std::make_move_iterator(officer.begin()),
                    std::make_move_iterator(officer.end()));
    }
    return rows;
}

std::vector<int> changedSlots(const OfficerFile& a, const OfficerFile& b)
{
    std::vector<int> changed;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // All bytes count, so a slot is listed even when only its commit marker or a spare bit
        // differs.
        const ConstOfficerRecord x = a.record(slot);
        if (!std::equal(x.begin(), x.end(), b.record(slot).begin())) {
            changed.push_back(slot);
        }
    }
    return changed;
}

int changedOfficerCount(const OfficerFile& a, const OfficerFile& b)
{
    return int(changedSlots(a, b).size());
}

} // namespace veltrane
