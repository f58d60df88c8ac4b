/*
 * Moves or swaps officers by exchanging two whole records in a copy of the image and then
 * renumbering the references to both. The public functions check the slots first and hand back
 * either a refusal with the image untouched or the exchanged image, its list of changes and a step
 * name. Nothing is applied here: the caller turns the result into a step.
 */
#include "core/document/MoveOfficers.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerNames.h"

namespace veltrane {

namespace {

// The fields that hold an officer number, as the meaning table marks them.
constexpr auto kReferenceFields = [] {
    // Counted in a pass of its own, because the array's size must be a constant before the second
    // pass can fill it.
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const FieldMeaning& m : kFieldMeanings) {
            n += m.kind == Meaning::Officer ? 1 : 0;
        }
        return n;
    }();
    std::array<const FieldMeaning*, count> out{};
    std::size_t i = 0;
    for (const FieldMeaning& m : kFieldMeanings) {
        if (m.kind == Meaning::Officer) {
            out[i++] = &m;
        }
    }
    return out;
}();

void checkSlot(int slot)
{
    if (slot < 1 || slot > kSlotCount) {
        throw std::invalid_argument("a move names a slot outside 1 … 150");
    }
}

// "852 秦岚"
QString officerText(const OfficerFile& image, int slot, const CodeTables& tables)
{
    // The name goes in last, so a percent sign in it is not taken for a placeholder.
    return QStringLiteral("%1 %2")
        .arg(officerOfSlot(slot))
        .arg(officerDisplayName(image.record(slot), slot, tables));
}

// Exchanges the records of slots a and b and every reference to their two numbers.
MoveResult exchanged(const OfficerFile& image, int a, int b, const CodeTables& tables)
{
    MoveResult result;
    result.image = image;
    OfficerFile& out = result.image;
    const OfficerRecord x = out.record(a);
    std::swap_ranges(x.begin(), x.end(), out.record(b).begin());

    const int first = officerOfSlot(a);
    const int second = officerOfSlot(b);
    // Unnamed slots are renumbered and counted too, which lets a move back restore their bytes.
    // Each value is read once and tested against both numbers: with 850 and 852 exchanged, 850
    // becomes 852 and 852 becomes 850, and neither is turned back.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const OfficerRecord rec = out.record(slot);
        for (const FieldMeaning* m : kReferenceFields) {
            const int value = storedValue(rec, *m);
            if (value == first || value == second) {
                storeValue(rec, *m, value == first ? second : first);
                ++result.references;
            }
        }
    }
    result.changes = fileChanges(image, out, tables);
    return result;
}

MoveResult refused(const OfficerFile& image, QString why)
{
    MoveResult result;
    result.image = image;
    result.refusal = std::move(why);
    return result;
}

} // namespace

MoveResult moveOfficer(const OfficerFile& image, int from, int to, const CodeTables& tables)
{
    checkSlot(from);
    checkSlot(to);
    // Tested before the occupied check, which would otherwise advise swapping an officer with
    // himself.
    if (from == to) {
        return refused(image, QStringLiteral("武将已在 %1，无需移动。").arg(officerOfSlot(to)));
    }
    if (isUnnamed(image.record(from))) {
        return refused(image,
                       QStringLiteral("%1 是空位，没有可移动的武将。").arg(officerOfSlot(from)));
    }
    if (!isUnnamed(image.record(to))) {
        return refused(image, QStringLiteral("%1 已有武将，只能移动到空位；要让两名武将互换位置，"
                                             "请用“交换”。")
                                  .arg(officerText(image, to, tables)));
    }
    MoveResult result = exchanged(image, from, to, tables);
    // Named from the image before the move, where the officer still stands in the slot he leaves.
    result.name =
        QStringLiteral("移动 %1 → %2").arg(officerText(image, from, tables)).arg(officerOfSlot(to));
    return result;
}

MoveResult swapOfficers(const OfficerFile& image, int a, int b, const CodeTables& tables)
{
    checkSlot(a);
    checkSlot(b);
    if (a == b) {
        return refused(image, QStringLiteral("%1 不能与自己交换。").arg(officerOfSlot(a)));
    }
    MoveResult result = exchanged(image, a, b, tables);
    result.name = QStringLiteral("交换 %1 ↔ %2")
                      .arg(officerText(image, a, tables), officerText(image, b, tables));
    return result;
}

} // namespace veltrane
