// The officer CSV import as it was before it read cells as views (CsvImportReference.cpp).
#pragma once

#include <QByteArrayView>

#include "core/exchange/Csv.h"
#include "core/exchange/OfficerExchange.h"

namespace veltrane::exchange::reference {

// What csv::parse gives for `text`, by the old reader.
csv::Table parseReference(QStringView text);

// What importOfficers gives for `bytes` read as CSV, by the old code.
ImportResult importCsvReference(QByteArrayView bytes, const OfficerFile& file,
                                const CodeTables& tables, const ImportOptions& options = {});

} // namespace veltrane::exchange::reference
