// What differs between two officer files, or between an officer before and after an import:
// each field in the form's words (officerfile's labels and value texts, through document's
// field changes), and every other byte that differs as a range of bytes, so nothing hides.
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/RosterNames.h"

namespace veltrane {
class CodeTables;
}

namespace veltrane::cli {

struct Difference
{
    enum class Where { Officer, Header, Tail, Size };
    Where where = Where::Officer;
    int officer = 0;      // Officer: its number
    QString place;        // Officer: "850 秦岚" as the first file names it
    QString field;        // the field's label; empty for a range of bytes
    qsizetype offset = 0; // a range of bytes: from the record's start (Officer) or the file's
    qsizetype length = 0;
    QString a; // the value in the first file or before; for bytes, their hexadecimal digits
    QString b;
};

// The differences of officer `number` between two versions of its record: changed fields in
// the form's order, commitMarker, then the ranges of bytes no field names (the debate skills'
// byte when its three unused bits differ).
std::vector<Difference> recordDifferences(int number, ConstOfficerRecord a, ConstOfficerRecord b,
                                          const CodeTables& tables, const RosterNames& rosterA,
                                          const RosterNames& rosterB);

// The differences of two whole officer files (both at least kMinimumFileSize bytes): the header,
// each officer in slot order, the bytes after the records that both files have, the size.
std::vector<Difference> fileDifferences(const QByteArray& a, const QByteArray& b,
                                        const CodeTables& tables);

// One line of text: "850 秦岚<TAB>统率<TAB>88 → 90".
QString differenceLine(const Difference& d);
// The list as a JSON array, one object per line.
QString differencesJson(const std::vector<Difference>& list);

} // namespace veltrane::cli
