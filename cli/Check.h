// The problems of an officer file that a player should know about before sharing or playing it:
// a size other than the game's, values outside their lists, references to empty slots, and
// names or biographies the code tables cannot show, which retyping them would lose.
#pragma once

#include <QByteArray>
#include <QStringList>

#include "core/officerfile/OfficerFile.h"

namespace veltrane {
class CodeTables;
}

namespace veltrane::cli {

// One line per problem, in slot order after the file's own. Slots without a name (the game's
// unused ones) are not looked at, except as the target of a reference. The records are copied
// into `image` to be read; a check of many files passes the same one for each, so that the heap
// does not give back and take again 113 KB per file, faulting the pages in every time.
QStringList fileProblems(const QByteArray& bytes, const CodeTables& tables, OfficerFile& image);

} // namespace veltrane::cli
