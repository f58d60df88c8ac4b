// The CSV reader and the officer CSV import against the plain code they replaced
// (CsvImportReference.cpp): on exported files, on the edits a person or a spreadsheet makes to
// them, and on randomly mutated bytes, every record, every problem text and the problems' order
// must be what the old code gave.
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "CsvImportReference.h"
#include "core/exchange/Csv.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/OfficerExchange.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;
using namespace Qt::Literals::StringLiterals;

namespace {

// Feeds the same text or bytes to the reference implementation and to the one under test, and
// compares what comes out. shownRows flattens a parsed table, its error and its error row into one
// string; expectSameImport runs both imports and has difference describe the first place where
// they part. Documents begin as exports, which are either taken apart into cells by rowsOf, edited
// and written again by docOf, or changed directly as bytes. The random generators have fixed
// seeds, so a failing case comes up again on the next run.
QString shownRows(const csv::Table& t)
{
    QStringList out;
    for (const QStringList& r : t.rows) {
        out.append(u'[' + r.join(u'|') + u']');
    }
    return out.join(QString()) + u'/' + t.error + u'/' + QString::number(t.errorRow);
}

// The first way `got` differs from `want`, empty when it does not.
std::string difference(const ImportResult& want, const ImportResult& got)
{
    // The "(null)" mark tells a null value from an empty one, which QString's == would treat as
    // equal. The four strings go into one arg call, which fills their places in a single pass, so
    // a % sign inside a cell's value is not taken for a place marker.
    const auto shown = [](const ImportProblem& p) {
        return QStringLiteral("%1/%2/%3/%4/%5%6/%7")
            .arg(p.officer)
            .arg(p.row)
            .arg(p.entry)
            .arg(p.field, p.value, p.value.isNull() ? QStringLiteral("(null)") : QString(), p.why)
            .toStdString();
    };
    // Runs to the longer of the two lists, with "(none)" standing in past the end of the shorter.
    // With three problems wanted and two given, the third is reported as got (none).
    for (qsizetype i = 0; i < std::max(want.problems.size(), got.problems.size()); ++i) {
        const std::string w = i < want.problems.size() ? shown(want.problems[i]) : "(none)";
        const std::string g = i < got.problems.size() ? shown(got.problems[i]) : "(none)";
        if (w != g) {
            return "problem " + std::to_string(i + 1) + ": want " + w + ", got " + g;
        }
    }
    if (!(want.image == got.image)) {
        return "the images differ";
    }
    if (want.officers.size() != got.officers.size()) {
        return "the officer counts differ";
    }
    // The counts are equal by now, so one index fits both lists. The records themselves were
    // compared with the images above; what is left to check is which officers are named, and in
    // what order.
    for (qsizetype i = 0; i < want.officers.size(); ++i) {
        if (want.officers[i].number != got.officers[i].number) {
            return "officer " + std::to_string(i + 1) + " differs";
        }
    }
    return {};
}

void expectSameImport(const QByteArray& doc, const OfficerFile& into, const std::string& what,
                      const ImportOptions& options = {})
{
    // The format is set on a copy, over whatever the caller passed, so both imports are told to
    // read CSV even when a mutation has spoilt the start of the document.
    ImportOptions csv = options;
    csv.format = OfficerFormat::Csv;
    const ImportResult want =
        exchange::reference::importCsvReference(doc, into, test::shippedTables(), csv);
    const ImportResult got = importOfficers(doc, into, test::shippedTables(), csv);
    const std::string d = difference(want, got);
    EXPECT_TRUE(d.empty()) << what << ": " << d;
}

OfficerFile sampleImage()
{
    const QByteArray bytes = sample::buildSampleOfficerFile(test::shippedTables()).bytes();
    OfficerFile file;
    // The built file is a header followed by the records, and an OfficerFile holds the records
    // alone, so the copy starts at kHeaderSize and takes kImageSize bytes.
    std::copy(bytes.begin() + qsizetype(kHeaderSize),
              bytes.begin() + qsizetype(kHeaderSize + kImageSize), file.bytes().begin());
    return file;
}

const std::vector<int>& all()
{
    static const std::vector<int> numbers = allOfficers();
    return numbers;
}

using Rows = QList<QStringList>;

Rows rowsOf(const QByteArray& doc)
{
    // Drops the three bytes of the byte-order mark, so the document must begin with one, as
    // docOf's results do. The cells come from the reference reader, which keeps the edits
    // independent of the reader under test.
    return exchange::reference::parseReference(QString::fromUtf8(doc.sliced(3))).rows;
}

QByteArray docOf(const Rows& rows)
{
    QString text;
    for (const QStringList& r : rows) {
        csv::appendRow(text, r);
    }
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// Every cell of column `label` (header included when `header`) given by `make(row, cell)`.
void editColumn(Rows& rows, const QString& label,
                const std::function<QString(int, const QString&)>& make)
{
    // A label that is not in the header gives -1 and the edit does nothing; this matters for
    // columns that only some exports have. Row 0 is left alone, and a row too short to have the
    // column is passed over.
    const qsizetype c = rows.front().indexOf(label);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        if (c >= 0 && c < rows[r].size()) {
            rows[r][c] = make(int(r), rows[r][c]);
        }
    }
}

} // namespace

TEST(CsvDifferential, TheReaderReadsEveryTextAsTheOldReaderDid)
{
    // Short texts of the characters that matter to the reader, and the cells around them.
    const QString alphabet = QStringLiteral("a,\"\r\n 秦'");
    std::mt19937_64 random(4180);
    for (int i = 0; i < 40000; ++i) {
        QString text;
        const int length = int(random() % 24);
        for (int k = 0; k < length; ++k) {
            // Taking the remainder of the generator's output, rather than using a standard
            // distribution, gives the same texts with every standard library, since the standard
            // fixes mt19937_64's numbers but not what its distributions make of them.
            text.append(alphabet[qsizetype(random() % std::uint64_t(alphabet.size()))]);
        }
        const QString want = shownRows(exchange::reference::parseReference(text));
        ASSERT_EQ(shownRows(csv::parse(text)), want) << "text " << i << ": " << text.toStdString();
    }
}

TEST(CsvDifferential, ExportedFilesAndTheirEditsImportAsBefore)
{
    const OfficerFile sample = sampleImage();
    std::mt19937_64 random(20261227);
    const OfficerFile other = test::randomOfficerImage(random);
    const OfficerFile blank;
    const QByteArray plain =
        exportOfficers(sample, all(), OfficerFormat::Csv, test::shippedTables());
    const QByteArray withRaw =
        exportOfficers(sample, all(), OfficerFormat::Csv, test::shippedTables(), {.csvRaw = true});
    // Far more than the four bytes a family name can hold, so both imports have to refuse it in
    // the same words.
    const QString longName = QString(40, u'秦');

    const struct
    {
        const char* tag;
        std::function<void(Rows&)> edit;
    } edits[] = {
        {"as exported", [](Rows&) {}},
        {"quotes around every cell's text",
         [](Rows& rows) {
             for (QStringList& r : rows) {
                 for (QString& c : r) {
                     c = u'"' + c + u'"'; // written with its quotes doubled
                 }
             }
         }},
        {"columns in reverse order",
         [](Rows& rows) {
             for (QStringList& r : rows) {
                 std::reverse(r.begin(), r.end());
             }
         }},
        {"columns missing",
         [](Rows& rows) {
             for (const QString& label : {QStringLiteral("统率"), QStringLiteral("编号"),
                                          QStringLiteral("原始数据"), QStringLiteral("父亲")}) {
                 // The index is looked up anew for each label, because each removal shifts the
                 // columns after it. The raw column is missing from the plain export, hence the
                 // test for -1.
                 const qsizetype c = rows.front().indexOf(label);
                 if (c >= 0) {
                     for (QStringList& r : rows) {
                         r.removeAt(c);
                     }
                 }
             }
         }},
        {"an unknown and a repeated column",
         [](Rows& rows) {
             const qsizetype c = rows.front().indexOf(QStringLiteral("武力"));
             for (qsizetype r = 0; r < rows.size(); ++r) {
                 rows[r].append(r == 0 ? QStringLiteral("备注") : QStringLiteral("x"));
                 rows[r].append(rows[r][c]);
             }
         }},
        {"blank cells and blank rows",
         [](Rows& rows) {
             for (qsizetype r = 1; r < rows.size(); ++r) {
                 // Blanks run diagonally through the table: row 1 loses cells 1, 8, 15 and so on,
                 // row 2 loses 2, 9, 16. Every seventh row starts at cell 0 and so loses its first
                 // cell.
                 for (qsizetype c = r % 7; c < rows[r].size(); c += 7) {
                     rows[r][c].clear();
                 }
             }
             rows.insert(3, QStringList(rows.front().size(), QString()));
         }},
        {"bad and edge numbers",
         [](Rows& rows) {
             const QStringList bad = {
                 QStringLiteral("1e2"),  QStringLiteral("-5"), QStringLiteral("99999"),
                 QStringLiteral(" 12 "), QStringLiteral("+3"), QStringLiteral("0x10"),
                 QStringLiteral("１２"), QStringLiteral("  "), QStringLiteral("")};
             for (const QString& label :
                  {QStringLiteral("统率"), QStringLiteral("武力"), QStringLiteral("父亲"),
                   QStringLiteral("相性"), QStringLiteral("特技"), QStringLiteral("编号")}) {
                 editColumn(rows, label, [&bad](int r, const QString& c) {
                     return r % 3 ? c : bad[r % bad.size()];
                 });
             }
         }},
        {"long, guarded and changed texts",
         [&longName](Rows& rows) {
             editColumn(rows, QStringLiteral("姓"), [&longName](int r, const QString& c) {
                 // Row 4 gets the long name, row 5 its own name with an apostrophe in front, rows
                 // 6 and 7 keep theirs, and then the pattern repeats.
                 return r % 4 == 0 ? longName : r % 4 == 1 ? u'\'' + c : c;
             });
             editColumn(rows, QStringLiteral("列传"), [](int r, const QString& c) {
                 return r % 3 == 0 ? c + QStringLiteral("\r\n又一行") : r % 3 == 1 ? QString() : c;
             });
         }},
        {"debate skills written by hand",
         [](Rows& rows) {
             // 0xF8 has bits 3 to 7 set. The cells below read skills[0] to skills[4], so the list
             // must hold at least five texts.
             const QStringList skills = debateTexts(0xF8);
             // Covers the separators a person might type (ideographic and full-width commas, tab,
             // full-width and no-break spaces, a line break), then a skill named twice, an unknown
             // word, a separator alone, the word for none, and an empty cell.
             const QStringList cells = {
                 skills.join(u'、'),
                 u"  "_s + skills[0] + u"，"_s + skills[1] + u",,"_s,
                 skills[2] + u'\t' + skills[0],
                 skills[1] + u"\u3000"_s + skills[3] + u"\u00A0"_s + skills[4],
                 skills[0] + u"\r\n"_s + skills[0],
                 u"x y"_s,
                 u"、"_s,
                 u"无"_s,
                 QString(),
             };
             editColumn(rows, kDebateSkillsLabel.toString(),
                        [&cells](int r, const QString&) { return cells[r % cells.size()]; });
         }},
        {"rows of the wrong width",
         [](Rows& rows) {
             // One row is a cell short and another a cell too long, so both kinds of width problem
             // occur in one document and their order is compared too.
             rows[2].removeLast();
             rows[4].append(QStringLiteral("x"));
         }},
        {"an officer twice", [](Rows& rows) { rows.append(rows[1]); }},
    };
    for (const auto& e : edits) {
        for (const QByteArray& doc : {plain, withRaw}) {
            // The rows are read from the document again for each edit, so no edit builds on the
            // one before.
            Rows rows = rowsOf(doc);
            e.edit(rows);
            const QByteArray edited = docOf(rows);
            const std::string tag = std::string(e.tag) + (doc == plain ? "" : ", with raw");
            expectSameImport(edited, blank, tag + ", into a blank file");
            expectSameImport(edited, sample, tag + ", into its own file");
            expectSameImport(edited, other, tag + ", into another file");
        }
    }

    // The same cells written other ways: every cell quoted, other line ends, no byte-order
    // mark, GBK.
    const QString text = QString::fromUtf8(plain.sliced(3));
    QString quoted;
    for (const QStringList& r : rowsOf(plain)) {
        QStringList cells;
        for (const QString& c : r) {
            // replace works in place, so it runs on a copy of the cell. Inner quotes are doubled
            // before the outer pair is added: a"b becomes "a""b".
            cells.append(u'"' + QString(c).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                         u'"');
        }
        quoted.append(cells.join(u',') + QStringLiteral("\r\n"));
    }
    const struct
    {
        const char* tag;
        QByteArray doc;
    } writings[] = {
        {"every cell quoted", "\xEF\xBB\xBF" + quoted.toUtf8()},
        {"LF line ends",
         "\xEF\xBB\xBF" +
             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8()},
        {"CR line ends",
         "\xEF\xBB\xBF" +
             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).toUtf8()},
        {"no byte-order mark", text.toUtf8()},
        {"GBK", toGbk(text).bytes},
    };
    for (const auto& w : writings) {
        expectSameImport(w.doc, blank, std::string(w.tag) + ", into a blank file");
        expectSameImport(w.doc, sample, std::string(w.tag) + ", into its own file");
    }

    // One officer put where it is told.
    const Rows rows = rowsOf(withRaw);
    // Row 0 is the header, so this document holds one officer and the next one two. A target takes
    // a single officer, which makes the second call a comparison of refusals.
    expectSameImport(docOf({rows[0], rows[1]}), other, "one officer to 860",
                     {.format = {}, .target = 860});
    expectSameImport(docOf({rows[0], rows[1], rows[2]}), other, "two officers to 860",
                     {.format = {}, .target = 860});
}

TEST(CsvDifferential, RandomlyMutatedFilesImportAsBefore)
{
    std::mt19937_64 random(27150);
    const OfficerFile source = test::randomOfficerImage(random);
    const OfficerFile into = test::randomOfficerImage(random);
    const std::vector<int> some = {850, 851, 877, 912, 999};
    const QByteArray docs[] = {
        exportOfficers(source, some, OfficerFormat::Csv, test::shippedTables()),
        exportOfficers(source, some, OfficerFormat::Csv, test::shippedTables(), {.csvRaw = true}),
    };
    // The last token is a byte that never occurs in valid UTF-8. Tokens go in at byte positions,
    // so they can also split a Chinese character.
    const char* const tokens[] = {",",    "\"", "\"\"", "\r\n", "\n", "\r", " ",   "0",
                                  "9",    "-",  "+",    "无",   "'",  "=",  "1e2", "99999",
                                  "850 ", "x",  "a",    "秦",   "、", "\t", "\xff"};
    for (int i = 0; i < 1500; ++i) {
        QByteArray doc = docs[i % 2];
        const int mutations = 1 + int(random() % 6);
        for (int k = 0; k < mutations; ++k) {
            // The + 1 lets the position be the very end of the document, and keeps the divisor
            // above zero should the document ever become empty.
            const qsizetype at = qsizetype(random() % std::uint64_t(doc.size() + 1));
            const char* token = tokens[random() % std::size(tokens)];
            switch (random() % 4) {
            case 0:
                doc.insert(at, token);
                break;
            case 1:
                doc.remove(at, qsizetype(1 + random() % 3));
                break;
            case 2:
                doc.replace(at, 1, token);
                break;
            default: { // a line taken out and put back elsewhere
                // Takes the line after the first line feed at or past `at`, with its own line
                // feed. In "a\nb\nc" from position 0, from is 1 and to is 3, so the two bytes
                // "b\n" move. If either line feed is missing, to is -1 and nothing moves.
                const qsizetype from = doc.indexOf('\n', at);
                const qsizetype to = from < 0 ? -1 : doc.indexOf('\n', from + 1);
                if (to > from) {
                    const QByteArray line = doc.mid(from + 1, to - from);
                    doc.remove(from + 1, to - from);
                    doc.insert(qsizetype(random() % std::uint64_t(doc.size() + 1)), line);
                }
            }
            }
        }
        expectSameImport(doc, into, "mutation " + std::to_string(i));
        // expectSameImport reports without ending the test, so the loop has to stop here itself;
        // the document is printed because the round number alone does not show it.
        if (HasFailure()) {
            FAIL() << "the document: " << doc.toStdString();
        }
    }
}
