// The facade of the exchange: the public API of OfficerExchange.h over one file per format
// (JsonOfficers, CsvOfficers), the import logic they share (Importer) and the value texts of
// every dialect (FieldText).
#include "core/exchange/OfficerExchange.h"

#include <stdexcept>

#include "core/common/FileIo.h"
#include "core/common/Messages.h"
#include "core/exchange/CsvOfficers.h"
#include "core/exchange/Importer.h"
#include "core/exchange/JsonOfficers.h"

namespace veltrane {

QByteArray exportOfficers(const OfficerFile& file, std::span<const int> officers,
                          OfficerFormat format, const CodeTables& tables,
                          const ExportOptions& options)
{
    // The whole list is checked before either writer starts, so one bad number anywhere in it
    // means no document at all. An empty list passes.
    for (const int n : officers) {
        if (!isCustomOfficer(n)) {
            throw std::invalid_argument(
                QStringLiteral("没有编号为 %1 的新武将（新武将的编号是 %2 到 %3）")
                    .arg(n)
                    .arg(kFirstOfficerNumber)
                    .arg(kLastOfficerNumber)
                    .toStdString());
        }
    }
    return format == OfficerFormat::Json
               ? exchange::exportJson(file, officers, tables)
               : exchange::exportCsv(file, officers, tables, options.csvRaw);
}

QByteArray exportOfficerObject(const OfficerFile& file, int officer, const CodeTables& tables)
{
    if (!isCustomOfficer(officer)) {
        throw std::invalid_argument(
            QStringLiteral("没有编号为 %1 的新武将（新武将的编号是 %2 到 %3）")
                .arg(officer)
                .arg(kFirstOfficerNumber)
                .arg(kLastOfficerNumber)
                .toStdString());
    }
    return exchange::exportJsonObject(file, officer, tables);
}

std::vector<int> allOfficers()
{
    std::vector<int> out;
    // Both ends count: 850 to 999 gives 150 numbers, in rising order.
    for (int n = kFirstOfficerNumber; n <= kLastOfficerNumber; ++n) {
        out.push_back(n);
    }
    return out;
}

QString ImportProblem::place() const
{
    // The first number above 0 wins, so a problem with row 3 and officer 850 reads "第 3 行".
    if (row > 0) {
        return QStringLiteral("第 %1 行").arg(row);
    }
    if (officer > 0) {
        return QStringLiteral("武将 %1").arg(officer);
    }
    if (entry > 0) {
        return QStringLiteral("第 %1 个武将").arg(entry);
    }
    return {};
}

QString ImportProblem::text() const
{
    constexpr qsizetype kShown = 40;
    QStringList parts;
    if (const QString where = place(); !where.isEmpty()) {
        parts.append(where);
    }
    if (!field.isEmpty()) {
        parts.append(QStringLiteral("“%1”").arg(field));
    }
    // Only a null value is left out; one that is empty but not null still shows, as 值“”.
    if (!value.isNull()) {
        // 40 characters stay whole; 41 become the first 40 and an ellipsis.
        const QString shown = value.size() > kShown ? value.left(kShown) + u'…' : value;
        parts.append(QStringLiteral("值“%1”").arg(shown));
    }
    return parts.isEmpty() ? why : parts.join(u' ') + QStringLiteral("：") + why;
}

ImportResult importOfficers(QByteArrayView bytes, const OfficerFile& file, const CodeTables& tables,
                            const ImportOptions& options)
{
    // Refusals and imports alike are reported to this one object, and finish() makes the result
    // from it.
    exchange::Importer in(file, tables, options);
    if (options.target && !isCustomOfficer(*options.target)) {
        in.refuse(QStringLiteral("没有编号为 %1 的新武将").arg(*options.target));
    } else if (bytes.size() > kMaxImportSize) {
        in.refuse(messages::tooLargeToImport(bytes.size(), kMaxImportSize));
    } else if (bytes.isEmpty()) {
        // Without this test an empty document would go on to detectFormat, which calls it CSV.
        in.refuse(QStringLiteral("文件是空的"));
    } else if (bytes.contains('\0')) {
        // This also stops UTF-16 text, where each ASCII character carries a zero byte.
        in.refuse(QStringLiteral("不是 JSON 或 CSV 文本"));
    } else if (options.format.value_or(detectFormat(bytes)) == OfficerFormat::Json) {
        // A format given in the options overrules the detected one, whatever the first character
        // is.
        exchange::importJson(in, bytes);
    } else {
        exchange::importCsv(in, bytes);
    }
    return in.finish();
}

OfficerFormat detectFormat(QByteArrayView bytes)
{
    // Only the local view moves past the mark; importOfficers still hands the importer the bytes
    // with it.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    for (const char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        // The first character that is not blank decides, so "\n [" is JSON and a CSV header's
        // first letter is CSV.
        return c == '{' || c == '[' ? OfficerFormat::Json : OfficerFormat::Csv;
    }
    // Reached when the document is empty or blank throughout.
    return OfficerFormat::Csv;
}

std::optional<OfficerFormat> formatOfFileName(QStringView fileName)
{
    // Only the end of the name counts: "a.json.csv" is CSV.
    if (fileName.endsWith(u".json", Qt::CaseInsensitive)) {
        return OfficerFormat::Json;
    }
    if (fileName.endsWith(u".csv", Qt::CaseInsensitive)) {
        return OfficerFormat::Csv;
    }
    return std::nullopt;
}

void writeExportFile(const QString& path, const QByteArray& bytes)
{
    writeAtomically(path, bytes);
}

} // namespace veltrane
