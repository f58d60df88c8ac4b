// The CSV reader and writer. Input: text (UTF-8), read as CSV; and the same bytes cut into cells
// and rows (0x00 ends a cell, 0x01 a row), written and read back. Checks: no crash; a table that
// was read writes back to text that reads as the same table; rows written read back cell for
// cell; an error names a row of the text.
#include <QCoreApplication>

#include "FuzzSupport.h"
#include "core/exchange/Csv.h"

using namespace veltrane;
using namespace veltrane::fuzz;

namespace {

QString written(const QList<QStringList>& rows)
{
    QString out;
    for (const QStringList& r : rows) {
        csv::appendRow(out, r);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = toByteArray(std::span<const std::uint8_t>(data, size));
    const QString text = QString::fromUtf8(bytes);

    const csv::Table t = csv::parse(text);
    if (t.ok()) {
        for (const QStringList& r : t.rows) {
            FUZZ_CHECK(!r.isEmpty(), "every row has a cell");
        }
        const csv::Table again = csv::parse(written(t.rows));
        FUZZ_CHECK(again.ok() && again.rows == t.rows, "a table read writes back as itself");
    } else {
        FUZZ_CHECK(t.rows.isEmpty() && t.errorRow >= 1 &&
                       t.errorRow <= text.count(u'\n') + text.count(u'\r') + 1,
                   "an error names a row of the text and keeps none");
    }

    QList<QStringList> rows{QStringList{QString()}};
    QByteArray cell;
    for (const char c : bytes) {
        if (c == '\0' || c == '\1') {
            rows.back().last() = QString::fromUtf8(cell);
            cell.clear();
            if (c == '\0') {
                rows.back().append(QString());
            } else {
                rows.append(QStringList{QString()});
            }
        } else {
            cell.append(c);
        }
    }
    rows.back().last() = QString::fromUtf8(cell);
    const csv::Table back = csv::parse(written(rows));
    FUZZ_CHECK(back.ok() && back.rows == rows, "rows written read back cell for cell");
    return 0;
}
