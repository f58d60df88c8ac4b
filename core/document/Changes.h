// What changed between two images of the officer file, field by field, in the words the form
// uses: the change view, the restore preview and the command-line diff all list these rows.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringView>

#include "core/exchange/FieldText.h"
#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/RosterNames.h"

namespace veltrane {

class CodeTables;

// Where a change lies: in an officer's record, or, in a comparison of two whole files, in the
// file's header, in the bytes after the records, or in the file's size.
enum class ChangePlace : std::uint8_t { Officer, Header, Tail, Size };

// One change: one changed field of one officer, with its label as the form shows it and its
// value before and after as the form would show it (numbers, item texts, names, "850 秦岚" for a
// reference); or a run of bytes no field names. Every list of what changed is of these: the
// change view, the import and restore previews, the command-line tool's diff and edits.
struct FieldChange
{
    int number; // the officer's number, 850 … 999; 0 for a change outside the records
    QString label;
    QString before;
    QString after;
    // The field, null for bytes no field of the form names: the row of unshown bytes
    // (unshownBytesLabel) or a run of bytes.
    const FieldMeaning* meaning = nullptr;
    ChangePlace place = ChangePlace::Officer;
    // A run of bytes (FileDifferences), from the record's first byte or the file's: `label` is
    // empty, `before` and `after` are the bytes' hexadecimal digits. 0 for every other row.
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The label of the row that stands for bytes no field of the form shows (the editor never
// writes them, but a restore or an import may).
QString unshownBytesLabel();

// `text` on one line, each line break shown as `marker` (a biography's breaks would make a row
// of a list as tall as the text).
QString shownOnOneLine(QString text, QStringView marker = u" ⏎ ");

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
