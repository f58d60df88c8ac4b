#include "core/exchange/Csv.h"

#include <algorithm>

namespace veltrane::csv {

Table parse(QStringView text)
{
    Table table;
    QStringList row;
    QString cell;
    bool rowStarted = false; // something of the current row has been read
    qsizetype i = 0;
    const qsizetype n = text.size();

    const auto endCell = [&] {
        row.append(cell);
        cell.clear();
    };
    const auto endRow = [&] {
        endCell();
        table.rows.append(row);
        row.clear();
        rowStarted = false;
    };
    const auto fail = [&](const QString& why) {
        table.error = why;
        table.errorRow = int(table.rows.size()) + 1;
        table.rows.clear();
        return table;
    };

    while (i < n) {
        const QChar c = text[i];
        if (c == u'"' && cell.isEmpty() && (!rowStarted || text[i - 1] == u',')) {
            // A quoted cell, up to the quote that is not doubled.
            rowStarted = true;
            ++i;
            for (;;) {
                if (i >= n) {
                    return fail(QStringLiteral("引号没有闭合"));
                }
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        cell.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.append(text[i++]);
            }
            if (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                return fail(QStringLiteral("右引号后面还有文字"));
            }
            continue;
        }
        if (c == u',') {
            rowStarted = true;
            endCell();
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            endRow();
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            rowStarted = true;
            cell.append(c);
            ++i;
        }
    }
    if (rowStarted) {
        endRow();
    }
    return table;
}

namespace {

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
    const bool guard =
        c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r' || c == u'\'';
    return guard ? u'\'' + text.toString() : text.toString();
}

QString fromTextCell(QStringView cell)
{
    return cell.startsWith(u'\'') ? cell.sliced(1).toString() : cell.toString();
}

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
