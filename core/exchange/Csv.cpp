/*
 * Splits CSV text into cells in a single forward pass and does the reverse, quoting and joining
 * cells into rows. read() does all the scanning and yields views plus row ends; parse() copies its
 * result into strings that no longer depend on the text. On the writing side quoted() and
 * appendCell() share needsQuotes(), so UTF-16 and UTF-8 output quote the same cells. The
 * apostrophe guard is a separate layer: toTextCell() goes before quoting, fromTextCell() after
 * reading.
 */
#include "core/exchange/Csv.h"

#include <algorithm>

namespace veltrane::csv {

Cells read(QStringView text)
{
    Cells table;
    const QChar* const p = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool rowStarted = false; // something of the current row has been read

    const auto endRow = [&] {
        table.rowEnds.push_back(table.cells.size());
        rowStarted = false;
    };
    // Rows already read are dropped too, so a failed result holds only the error. With two rows
    // finished, the error is reported at row 3.
    const auto fail = [&](const QString& why) {
        table.error = why;
        table.errorRow = int(table.rowEnds.size()) + 1;
        table.cells.clear();
        table.rowEnds.clear();
        table.unquoted.clear();
        return std::move(table);
    };

    // One cell per turn, from its first character to the comma or line break after it.
    while (i < n) {
        QStringView cell;
        if (p[i] == u'"') {
            // A quoted cell, up to the quote that is not doubled.
            rowStarted = true;
            // For "b""c" the slice runs from b to c with the doubled quote still in it; only then
            // is a copy made, holding b"c.
            const qsizetype begin = ++i;
            bool doubled = false;
            for (;;) {
                while (i < n && p[i] != u'"') {
                    ++i;
                }
                if (i >= n) {
                    return fail(QStringLiteral("引号没有闭合"));
                }
                if (i + 1 < n && p[i + 1] == u'"') {
                    doubled = true;
                    i += 2;
                    continue;
                }
                break;
            }
            const qsizetype end = i++;
            if (i < n && p[i] != u',' && p[i] != u'\r' && p[i] != u'\n') {
                return fail(QStringLiteral("右引号后面还有文字"));
            }
            if (doubled) {
                QString& kept = table.unquoted.emplace_back(
                    text.sliced(begin, end - begin)
                        .toString()
                        .replace(QStringLiteral("\"\""), QStringLiteral("\"")));
                cell = kept;
            } else if (end > begin) {
                // An empty quoted cell stays a null view, so a caller cannot tell it from a cell
                // with nothing in it.
                cell = text.sliced(begin, end - begin);
            }
        } else {
            const qsizetype begin = i;
            // The three ends of a cell all sort at or below the comma.
            for (; i < n; ++i) {
                const char16_t c = p[i].unicode();
                if (c <= u',' && (c == u',' || c == u'\r' || c == u'\n')) {
                    break;
                }
            }
            if (i > begin) {
                rowStarted = true;
                cell = text.sliced(begin, i - begin);
            }
        }
        // The text ended without a line break, so the last row is closed here.
        if (i == n) {
            if (rowStarted) {
                table.cells.push_back(cell);
                endRow();
            }
            break;
        }
        table.cells.push_back(cell);
        if (p[i] == u',') {
            rowStarted = true;
            // A comma promises one more cell. At the end of the text the loop would stop before
            // adding it, so "a," gets its empty second cell here.
            if (++i == n) {
                table.cells.push_back(QStringView());
                endRow();
            }
        } else {
            endRow();
            // CR LF is stepped over as one break; taken singly, the LF would add a row of one
            // empty cell.
            i += (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') ? 2 : 1;
        }
    }
    return table;
}

Table parse(QStringView text)
{
    const Cells cells = read(text);
    Table table;
    table.error = cells.error;
    table.errorRow = cells.errorRow;
    table.rows.reserve(qsizetype(cells.rowCount()));
    for (std::size_t r = 0; r < cells.rowCount(); ++r) {
        QStringList& row = table.rows.emplace_back();
        const std::span<const QStringView> of = cells.row(r);
        row.reserve(qsizetype(of.size()));
        for (const QStringView cell : of) {
            row.append(cell.toString());
        }
    }
    return table;
}

namespace {

// isSpace() goes by Unicode, so an ideographic space at either end also brings quotes.
bool needsQuotes(QStringView cell)
{
    if (!cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace())) {
        return true;
    }
    return std::any_of(cell.begin(), cell.end(),
                       [](QChar c) { return c == u',' || c == u'"' || c == u'\r' || c == u'\n'; });
}

} // namespace

QString quoted(QStringView cell)
{
    if (!needsQuotes(cell)) {
        return cell.toString();
    }
    QString out;
    out.reserve(cell.size() + 2);
    out.append(u'"');
    for (const QChar c : cell) {
        if (c == u'"') {
            out.append(u'"');
        }
        out.append(c);
    }
    out.append(u'"');
    return out;
}

void appendCell(std::string& utf8, QStringView cell)
{
    const QByteArray bytes = cell.toUtf8();
    if (!needsQuotes(cell)) {
        utf8.append(bytes.constData(), std::size_t(bytes.size()));
        return;
    }
    // The quote is ASCII, so it is doubled in the UTF-8 bytes as in the text.
    utf8.push_back('"');
    for (const char b : bytes) {
        if (b == '"') {
            utf8.push_back('"');
        }
        utf8.push_back(b);
    }
    utf8.push_back('"');
}

QString toTextCell(QStringView text)
{
    if (text.isEmpty()) {
        return {};
    }
    const QChar c = text.front();
    // "-5" becomes "'-5" and "'x" becomes "''x"; fromTextCell() turns both back.
    const bool guard =
        c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r' || c == u'\'';
    return guard ? u'\'' + text.toString() : text.toString();
}

QString fromTextCell(QStringView cell)
{
    return cell.startsWith(u'\'') ? cell.sliced(1).toString() : cell.toString();
}

// An empty list still writes the line break, which read() takes as a row of one empty cell.
void appendRow(QString& out, const QStringList& cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            out.append(u',');
        }
        out.append(quoted(cells[i]));
    }
    out.append(QStringLiteral("\r\n"));
}

} // namespace veltrane::csv
