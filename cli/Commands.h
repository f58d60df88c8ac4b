// The commands of veltrane-cli as one table (name, arguments, options, what it does) and the
// one entry that parses a command line, runs its command and turns its end into an exit code.
#pragma once

#include <QStringList>

namespace veltrane::cli {

// `arguments` as main() has them, the program first. Returns the exit code.
int runCommandLine(const QStringList& arguments);

} // namespace veltrane::cli
