// The RFC 4180 reader and writer under the officer CSV: what spreadsheets write comes back cell
// for cell, and what the writer writes reads back as it was.
#include <gtest/gtest.h>

#include "core/exchange/Csv.h"

using namespace veltrane;

namespace {

// Checks csv::parse against literal texts, and the writers csv::appendRow, csv::quoted and
// csv::appendCell by sending their output back through csv::parse. The reading cases flatten a
// table with joined, so the expected rows fit in one literal such as [a|b][c|d]; the round trips
// compare the string lists themselves. The last test needs no parser: it checks that
// csv::fromTextCell undoes csv::toTextCell. The tests share no state and can run in any order.
QString joined(const QList<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows) {
        out.append(u'[' + r.join(u'|') + u']');
    }
    return out.join(QString());
}

} // namespace

// An empty line counts as a row of one empty cell, while the line break that ends the text opens
// no further row. So ",,", an empty line and "x" give [||][][x]: three empty cells, one empty
// cell, one x.
TEST(Csv, ReadsWhatSpreadsheetsWrite)
{
    const struct
    {
        const char* tag;
        const char16_t* text;
        const char16_t* rows;
    } cases[] = {
        {"plain", u"a,b\r\nc,d\r\n", u"[a|b][c|d]"},
        {"no final line break", u"a,b\r\nc,d", u"[a|b][c|d]"},
        {"bare LF and bare CR", u"a\nb\rc", u"[a][b][c]"},
        {"quoted comma and doubled quote", u"\"x,y\",\"say \"\"hi\"\"\"\r\n", u"[x,y|say \"hi\"]"},
        {"line breaks inside quotes stay", u"\"l1\r\nl2\",z\r\n", u"[l1\r\nl2|z]"},
        {"empty cells and an empty line", u",,\r\n\r\nx\r\n", u"[||][][x]"},
        {"quoted empty cell", u"\"\",a", u"[|a]"},
        {"quote inside an unquoted cell is literal", u"ab\"c,d", u"[ab\"c|d]"},
        {"spaces are part of the cell", u" a , b ", u"[ a | b ]"},
        {"Chinese", u"编号,姓\r\n850,秦\r\n", u"[编号|姓][850|秦]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const csv::Table t = csv::parse(QStringView(c.text));
        EXPECT_TRUE(t.ok()) << t.error.toStdString();
        EXPECT_EQ(joined(t.rows), QString::fromUtf16(c.rows));
    }
}

// The row in an error counts records from 1, not lines of text. In the last case the first record
// spans two lines because its break is quoted, so the bad quote on the third line is in row 2.
TEST(Csv, RefusesBrokenQuotingNamingTheRow)
{
    const struct
    {
        const char* tag;
        const char16_t* text;
        int row;
    } cases[] = {
        {"quote never closes", u"a\r\n\"open,b\r\nc\r\n", 2},
        {"text after the closing quote", u"a\r\nb\r\n\"x\"y,z\r\n", 3},
        {"a quoted line break does not count as a row", u"\"1\n2\",a\r\n\"x\"y\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const csv::Table t = csv::parse(QStringView(c.text));
        EXPECT_FALSE(t.ok());
        EXPECT_EQ(t.errorRow, c.row);
        // Rows read before the error are dropped too, so a caller can't take half a table for a
        // whole one.
        EXPECT_TRUE(t.rows.isEmpty());
    }
}

TEST(Csv, WrittenRowsReadBackCellForCell)
{
    const QList<QStringList> rows = {
        {QStringLiteral("编号"), QStringLiteral("a,b"), QStringLiteral("\"quoted\""), QString()},
        {QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("two\nlines"),
         QStringLiteral("cr\ronly")},
        {QString()},
        {QStringLiteral("x"), QStringLiteral(","), QStringLiteral("\""), QStringLiteral("\r\n")},
    };
    QString text;
    for (const QStringList& r : rows) {
        csv::appendRow(text, r);
    }
    EXPECT_TRUE(text.endsWith(u"\r\n"));
    const csv::Table back = csv::parse(text);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    // QString's == holds a null and an empty string equal, so QString() here matches an empty cell
    // however the parser builds it.
    EXPECT_EQ(back.rows, rows);
    EXPECT_EQ(csv::quoted(u"plain"), QStringLiteral("plain"));
    EXPECT_EQ(csv::quoted(u"a\"b"), QStringLiteral("\"a\"\"b\""));
}

TEST(Csv, TheExportsCellWriterReadsBackCellForCell)
{
    // appendCell writes UTF-8 bytes straight into the export; every kind of cell comes back.
    const QStringList cells = {
        QString(),
        QStringLiteral("秦岚"),
        QStringLiteral("a,b"),
        QStringLiteral("\"说\"道"),
        QStringLiteral(" lead"),
        QStringLiteral("trail "),
        QStringLiteral("两\r\n行"),
        QStringLiteral("lf\nonly"),
        QStringLiteral("cr\ronly"),
        QStringLiteral("\""),
        QStringLiteral(","),
        QStringLiteral("'=1+1"),
        QStringLiteral("全角，逗号"),
        QStringLiteral("\t"),
    };
    std::string utf8;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // appendCell writes one cell and no separator; the commas and the final CR LF are the
        // caller's part.
        if (i > 0) {
            utf8.push_back(',');
        }
        csv::appendCell(utf8, cells[i]);
    }
    utf8.append("\r\n");
    const csv::Table back = csv::parse(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    ASSERT_EQ(back.rows.size(), 1);
    EXPECT_EQ(back.rows.front(), cells);
    for (const QString& cell : cells) {
        SCOPED_TRACE(cell.toStdString());
        std::string one;
        csv::appendCell(one, cell);
        EXPECT_EQ(QString::fromUtf8(one.data(), qsizetype(one.size())), csv::quoted(cell))
            << "both writers quote alike";
    }
}

// A text that starts with =, +, -, @, a tab, a CR or an apostrophe gets one apostrophe in front.
// The apostrophe itself has to be on that list: if 'x were written unchanged, fromTextCell would
// take its first character for the guard and give back x. A leading space needs no guard.
TEST(Csv, TextCellsNeverStartAFormulaAndGiveBackTheirText)
{
    const struct
    {
        const char16_t* text;
        const char16_t* cell;
    } cases[] = {
        {u"=1+1", u"'=1+1"}, {u"+1", u"'+1"},     {u"-1", u"'-1"}, {u"@A1", u"'@A1"},
        {u"\t=1", u"'\t=1"}, {u"\r=1", u"'\r=1"}, {u"'x", u"''x"}, {u"''", u"'''"},
        {u"秦岚", u"秦岚"},  {u"a=1", u"a=1"},    {u"", u""},      {u" =1", u" =1"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(csv::toTextCell(text), QString::fromUtf16(c.cell));
        EXPECT_EQ(csv::fromTextCell(csv::toTextCell(text)), text);
    }
}
