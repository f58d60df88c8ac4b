// What changed between two images of the officer file, field by field, in the words the form
// uses: the change view, the restore preview and the command-line diff all list these rows.
#pragma once

#include <vector>

#include <QString>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/RosterNames.h"

namespace veltrane {

class CodeTables;

// One changed field of one officer: its label as the form shows it, and its value before and
// after as the form would show it (numbers, item texts, names, "850 秦岚" for a reference).
struct FieldChange
{
    int number; // the officer's number, 850 … 999
    QString label;
    QString before;
    QString after;
};

// The label of the row that stands for bytes no field of the form shows (the editor never
// writes them, but a restore or an import may).
QString unshownBytesLabel();

// The field's value as text: what the form's control would show for `rec`, with references
// named by `roster`.
QString fieldValueText(ConstOfficerRecord rec, const FieldMeaning& m, const CodeTables& tables,
                       const RosterNames& roster);

// The changed fields of officer `number` between two versions of its record, in the order of
// the form's table; a row for unshown bytes comes last. References are named by the roster of
// each side. Empty when the records are equal.
std::vector<FieldChange> fieldChanges(int number, ConstOfficerRecord before,
                                      ConstOfficerRecord after, const CodeTables& tables,
                                      const RosterNames& beforeRoster,
                                      const RosterNames& afterRoster);

// Every changed field of every changed officer, in slot order, each side's references named by
// its own file's roster.
std::vector<FieldChange> fileChanges(const OfficerFile& before, const OfficerFile& after,
                                     const CodeTables& tables);

// The slots (1 … 150) whose 757 bytes differ, in order.
std::vector<int> changedSlots(const OfficerFile& a, const OfficerFile& b);

// How many officers differ between the two images.
int changedOfficerCount(const OfficerFile& a, const OfficerFile& b);

} // namespace veltrane
