// The problems of an officer file that a player should know about before sharing or playing it:
// a size other than the game's, values outside their lists, references to empty slots, and
// names or biographies the code tables cannot show, which retyping them would lose.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace veltrane {
class CodeTables;
}

namespace veltrane {

// One line per problem, in slot order after the file's own. Slots without a name (the game's
// unused ones) are not looked at, except as the target of a reference.
QStringList fileProblems(const QByteArray& bytes, const CodeTables& tables);

} // namespace veltrane
