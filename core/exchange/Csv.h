// Comma-separated values as RFC 4180 describes them, and as spreadsheets write them back: cells
// separated by commas, rows ended by CR LF (a bare LF or CR is taken too), a cell in double
// quotes may hold commas, quotes (doubled) and line breaks. Small enough to keep our own; the
// officer import and export are its only users.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace veltrane::csv {

struct Table
{
    QList<QStringList> rows; // every row has at least one cell
    // Empty when the text was read whole; otherwise why it was not, at row `errorRow` (1-based,
    // counted as a spreadsheet counts them: a quoted line break does not start a new row).
    QString error;
    int errorRow = 0;
    bool ok() const { return error.isEmpty(); }
};

// The rows of a text as views, for a reader that looks at each cell once: a cell is a view into
// the text, or, when it is quoted with doubled quotes, into a copy the table keeps. Valid while
// the text lives. An empty cell is a null view, as parse() gives a null text.
struct Cells
{
    std::vector<QStringView> cells;
    std::vector<std::size_t> rowEnds; // row r is cells [rowEnds[r - 1], rowEnds[r])
    std::vector<QString> unquoted;    // moving a QString keeps its characters where they are
    QString error;                    // as Table has them
    int errorRow = 0;
    bool ok() const { return error.isEmpty(); }

    std::size_t rowCount() const { return rowEnds.size(); }
    std::span<const QStringView> row(std::size_t r) const
    {
        const std::size_t begin = r == 0 ? 0 : rowEnds[r - 1];
        return std::span<const QStringView>(cells).subspan(begin, rowEnds[r] - begin);
    }
};

// Reads every row of `text`. An empty line is a row of one empty cell; the line break after the
// last row is optional. A quote inside an unquoted cell is taken as it stands, as spreadsheets
// do; text after a closing quote other than a comma or a line break, and a quote that never
// closes, are errors.
Cells read(QStringView text);

// The rows read() reads, as texts.
Table parse(QStringView text);

// `cell` as it is written into a row: quoted (inner quotes doubled) when it holds a comma, a
// quote, a line break, or spaces at either end that a reader might trim; as it is otherwise.
QString quoted(QStringView cell);

// Appends `cell` as quoted() writes it, in UTF-8.
void appendCell(std::string& utf8, QStringView cell);

// A free-text cell (a name, a biography) as an export writes it, so that no spreadsheet reads
// it as a formula: a text that begins with = + - @, a TAB or a CR gets a leading apostrophe,
// which spreadsheets take as "text follows". A text that begins with an apostrophe gets one
// too, so that reading always takes exactly one away (fromTextCell).
QString toTextCell(QStringView text);

// The text of a free-text cell: the cell without its first apostrophe, if it has one.
QString fromTextCell(QStringView cell);

// Appends one row, cells quoted as needed, ended by CR LF.
void appendRow(QString& out, const QStringList& cells);

} // namespace veltrane::csv
