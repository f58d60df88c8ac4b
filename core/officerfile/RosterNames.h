// The officer roster's texts for one file, without widgets: the fixed names of officers 0 … 849,
// the custom officers' display names as a load lists them, and "无" for no officer. What the
// change view, the exports and the command-line tool write for an officer reference.
#pragma once

#include <array>
#include <bitset>

#include <QHash>
#include <QString>
#include <QStringList>

#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/Vocabularies.h"

namespace veltrane {

class CodeTables;

class RosterNames
{
public:
    // The roster before any file is loaded ("新武将1" … for the custom officers).
    RosterNames();
    // The roster as a load of `file` names it.
    RosterNames(const OfficerFile& file, const CodeTables& tables);

    // The name of officer `number` (0 … 1000); "无" for kNoOfficer; for any other number outside
    // the roster, the number itself, since a file may hold references the roster cannot name.
    QString name(int number) const;
    // "850 秦岚": the number and its name; empty for no officer (kNoOfficer or 1000); the bare
    // number for one outside the roster.
    QString numbered(int number) const;

private:
    QStringList names_;
};

// The same texts as RosterNames(file, tables), each custom name converted when it is first asked
// for: an export or a check names the few officers its references point at, and need not
// convert all 150. `file` and `tables` must outlive it.
class RosterLookup
{
public:
    RosterLookup(const OfficerFile& file, const CodeTables& tables);

    QString name(int number) const;
    QString numbered(int number) const;

private:
    const OfficerFile& file_;
    const CodeTables& tables_;
    mutable std::array<QString, kSlotCount> custom_;
    mutable std::bitset<kSlotCount> made_;
    // An import compares every reference cell with its text and a check names an officer in
    // every line: each number of the roster is made once, found by its index.
    mutable std::array<QString, kNoOfficerItem> numbered_;
    mutable std::bitset<kNoOfficerItem> numberedMade_;
};

} // namespace veltrane
