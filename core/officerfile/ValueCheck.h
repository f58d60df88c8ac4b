// The rules a stored value must meet to be what the editor and the game show: a choice one of its
// list's items, an officer reference an officer of the roster and, for a custom officer, one with
// a name, a name or biography that the code tables show and give back byte for byte. One place
// for them, so that the import refuses what the file check would report.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerFile.h"

namespace veltrane {

class CodeTables;

enum class ValueFault : std::uint8_t {
    NotInList,     // a choice's value outside its list
    NotAnOfficer,  // a reference to no officer of the roster
    EmptySlot,     // a reference to a custom officer without a name
    UnshownCodes,  // a text with game codes no table entry shows and gives back
    RetypeChanges, // a text whose shown form would be stored as other bytes
};

struct ValueProblem
{
    ValueFault fault;
    int value = 0; // the stored value (NotInList, NotAnOfficer, EmptySlot)
    QString codes; // the game codes, in hexadecimal, separated by spaces (UnshownCodes)

    // What is wrong, after the field and its value: "不是武将编号", "指向空的武将位置 851".
    QString why() const;
    // The same with the field's label first, as a line of a report: "“父亲”的值 5000 不是武将编号".
    QString about(QStringView label) const;
};

// Whether the slot of `rec` holds an officer: a family name. Slots without one are the game's
// unused ones.
bool isNamedOfficer(ConstOfficerRecord rec);

// The problem of field `m` of `rec`, a record of `file` (whose other records the references are
// checked against); nullopt when it meets its rule. DebateBit, number and portrait fields have
// none.
std::optional<ValueProblem> valueProblem(const OfficerFile& file, ConstOfficerRecord rec,
                                         const FieldMeaning& m, const CodeTables& tables);

// Whether valueProblem can find a problem in a field of meaning `m`.
constexpr bool isChecked(const FieldMeaning& m)
{
    switch (m.kind) {
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude:
    case Meaning::Officer:
    case Meaning::Name:
    case Meaning::Biography:
        return true;
    default:
        return false;
    }
}

// The rows of kFieldMeanings that pass `keep`, in the table's order: a check of every officer
// of a file visits only these, not the whole table for each officer.
template <auto keep>
constexpr auto meaningsWhere()
{
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const FieldMeaning& m : kFieldMeanings) {
            n += keep(m) ? 1 : 0;
        }
        return n;
    }();
    std::array<const FieldMeaning*, count> out{};
    std::size_t i = 0;
    for (const FieldMeaning& m : kFieldMeanings) {
        if (keep(m)) {
            out[i++] = &m;
        }
    }
    return out;
}

inline constexpr auto kCheckedMeanings =
    meaningsWhere<[](const FieldMeaning& m) { return isChecked(m); }>();
inline constexpr auto kOfficerMeanings =
    meaningsWhere<[](const FieldMeaning& m) { return m.kind == Meaning::Officer; }>();

// A reference a named officer holds: the officer's slot and the reference's field.
struct Reference
{
    int slot;
    const FieldMeaning* meaning;
};

// The references the named officers of `file` hold to officer `number`: what an edit that clears
// its name would leave pointing at an empty slot.
std::vector<Reference> referencesTo(const OfficerFile& file, int number);

// Why an edit that clears the name of officer `number` is refused while `r` refers to it:
// "清空了武将 850 的名字，但武将 851 的“父亲”仍指向这个位置".
QString clearedNameProblem(int number, const Reference& r);

} // namespace veltrane
