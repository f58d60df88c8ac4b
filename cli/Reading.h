// What the commands read: officer files (read-only, whole, with their size checked), the
// documents an import takes, and the officer numbers of a command line.
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "core/officerfile/OfficerFile.h"

namespace veltrane::cli {

// A whole file as read: every byte, header and any tail included.
struct FileBytes
{
    QString path;
    QByteArray bytes;
};

// Reads the file at `path` whole and read-only (an officer file someone shared read-only can
// still be listed, checked and compared). "-" reads standard input. Throws Failure naming the
// file: missing, not a regular file, unreadable, larger than `limit`.
FileBytes readInput(const QString& path, qint64 limit);

// readInput for an officer file: one larger than kMaximumFileSize is refused with the
// editor's message, before it is read.
FileBytes readOfficerFileWhole(const QString& path);

// Throws Failure naming the file when it is shorter than an officer file.
void requireOfficerFile(const FileBytes& file);
// The records of a file of at least kMinimumFileSize bytes.
OfficerFile imageOf(const FileBytes& file);
// readOfficerFileWhole, requireOfficerFile and imageOf in one.
OfficerFile readOfficerImage(const QString& path, FileBytes* whole = nullptr);

// An officer number 850 … 999; throws UsageError naming `what` otherwise.
int officerNumberOf(const QString& text, const QString& what);
// "850,852-860": numbers and ranges of officer numbers, in the order given, each once. Throws
// UsageError naming `what` for anything else.
std::vector<int> officerListOf(const QString& text, const QString& what);

} // namespace veltrane::cli
