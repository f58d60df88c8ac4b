// The CSV document for spreadsheets: a header of the form's labels, then one row per officer
// (docs/officer-format.md).
#pragma once

#include <span>

#include <QByteArray>
#include <QByteArrayView>

#include "core/officerfile/OfficerFile.h"

namespace veltrane {
class CodeTables;
}

namespace veltrane::exchange {

class Importer;

// The document of `officers` of `file`: UTF-8 with a byte-order mark, CR LF line ends, the raw
// bytes' column when `withRaw`.
QByteArray exportCsv(const OfficerFile& file, std::span<const int> officers,
                     const CodeTables& tables, bool withRaw);

// Reads a CSV document (UTF-8 with or without a byte-order mark, or GBK) into `in`.
void importCsv(Importer& in, QByteArrayView bytes);

} // namespace veltrane::exchange
