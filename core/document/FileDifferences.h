// What differs between two officer files, or between an officer before and after an import or
// an edit, with nothing left out: each field in the form's words (the change list of Changes),
// commitMarker, and every other byte that differs as a run of bytes. The command-line tool
// prints these; the editor may list them too.
#pragma once

#include <vector>

#include <QByteArray>

#include "core/document/Changes.h"
#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/RosterNames.h"

namespace veltrane {

class CodeTables;

// The differences of officer `number` between two versions of its record: changed fields in
// the form's order, commitMarker (labelled by its field name), then the runs of bytes no field
// names (the debate skills' byte when its three unused bits differ).
std::vector<FieldChange> recordDifferences(int number, ConstOfficerRecord a, ConstOfficerRecord b,
                                           const CodeTables& tables, const RosterNames& rosterA,
                                           const RosterNames& rosterB);

// The differences of two whole officer files (both at least kMinimumFileSize bytes): the header,
// each officer in slot order, the bytes after the records that both files have, the size.
std::vector<FieldChange> fileDifferences(const QByteArray& a, const QByteArray& b,
                                         const CodeTables& tables);

} // namespace veltrane
