#include "core/exchange/CsvOfficers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include "core/exchange/Csv.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/Importer.h"
#include "core/officerfile/RosterNames.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"

namespace veltrane::exchange {

namespace {

// ---------------------------------------------------------------------------------------------
// The columns of a CSV document, in the record layout's order: the officer number, one column
// per field (five for each list of officers, one for the debate skills), the raw bytes.

enum class ColumnKind { Number, Single, Debate, Raw };

struct Column
{
    ColumnKind kind;
    const FieldMeaning* meaning = nullptr; // Single
    QString label;                         // what the header says
    QString name;                          // what the header may say instead
};

const std::vector<Column>& csvColumns()
{
    static const std::vector<Column> columns = [] {
        std::vector<Column> out;
        out.push_back({ColumnKind::Number, nullptr, kNumberLabel, kNumberKey});
        for (const Field& f : allFields) {
            if (isRelationList(f)) {
                for (int e = 0; e < kRelationEntries; ++e) {
                    const FieldMeaning& m = meaningOf(relationEntry(f, e));
                    out.push_back({ColumnKind::Single, &m, labelOf(m),
                                   fieldName(f) + QString::number(e + 1)});
                }
            } else if (isDebateSkills(f)) {
                out.push_back(
                    {ColumnKind::Debate, nullptr, kDebateSkillsLabel.toString(), fieldName(f)});
            } else {
                const FieldMeaning& m = meaningOf(f);
                out.push_back({ColumnKind::Single, &m, labelOf(m), fieldName(f)});
            }
        }
        out.push_back({ColumnKind::Raw, nullptr, kRawLabel, kRawKey});
        return out;
    }();
    return columns;
}

void appendCsv(std::string& out, const FieldText& t)
{
    if (t.kind == FieldText::Kind::Number) {
        appendNumber(out, t.number);
    } else {
        csv::appendCell(out, t.text);
    }
}

// UTF-8 with or without a byte-order mark; what is not valid UTF-8 is GBK, which older
// spreadsheets write for Chinese.
QString decodeCsv(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.sliced(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return fromGbk(bytes);
}

// Whether `c` is a character QChar::isSpace() takes for space, decided without a call for the
// printable ASCII most cells are made of.
bool maybeSpace(QChar c)
{
    return (c.unicode() <= 0x20 || c.unicode() >= 0x7F) && c.isSpace();
}

std::optional<double> csvInteger(QStringView text)
{
    if (!text.isEmpty() && !maybeSpace(text.front()) && !maybeSpace(text.back())) {
        return documentInteger(text); // nothing to trim: the usual cell
    }
    return documentInteger(text.trimmed());
}

// "850 秦岚", "850" or empty (none); the name is there for people and is not checked. The number
// is ASCII digits, at most nine of them, then the end or a space, a TAB or a line break.
std::optional<std::optional<double>> csvOfficer(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t == u"无") {
        return std::optional<double>();
    }
    qsizetype digits = 0;
    double value = 0;
    while (digits < t.size() && t[digits] >= u'0' && t[digits] <= u'9') {
        value = value * 10 + (t[digits].unicode() - u'0');
        ++digits;
    }
    const bool spaceAfter = digits < t.size() && t[digits].unicode() < 0x80 &&
                            std::isspace(static_cast<unsigned char>(t[digits].unicode()));
    if (digits == 0 || digits > 9 || (digits < t.size() && !spaceAfter)) {
        return std::nullopt;
    }
    return std::optional<double>(value);
}

QStringList csvDebate(QStringView text)
{
    // The usual cell holds Chinese skill names between ASCII spaces or the list marks; split by
    // hand, as the expression would split it. Any other character takes the expression.
    const auto plain = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7F) || (u >= 0x4E00 && u <= 0x9FFF) || u == u'、' || u == u'，';
    };
    if (!std::all_of(text.begin(), text.end(), plain)) {
        static const QRegularExpression spaces(QStringLiteral("[\\s、，,]+"));
        return text.toString().split(spaces, Qt::SkipEmptyParts);
    }
    QStringList out;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u' ' || text[i] == u',' || text[i] == u'、' ||
            text[i] == u'，') {
            if (i > begin) {
                out.append(text.sliced(begin, i - begin).toString());
            }
            begin = i + 1;
        }
    }
    return out;
}

void applyCsv(Importer& in, const Place& at, OfficerRecord work, const FieldMeaning& m,
              QStringView text)
{
    switch (m.kind) {
    case Meaning::Name:
        in.storeText(at, work, m, csv::fromTextCell(text));
        return;
    case Meaning::Biography:
        in.storeText(at, work, m, withFormBreaks(csv::fromTextCell(text)));
        return;
    case Meaning::Officer:
        if (const auto officer = csvOfficer(text)) {
            in.storeOfficer(at, work, m, *officer, text);
        } else {
            in.report(at, labelOf(m), text.toString(),
                      QStringLiteral("须是武将编号，例如“850 秦岚”，空着表示无"));
        }
        return;
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude: {
        const QStringView t = text.trimmed();
        const std::optional<double> n = documentInteger(t);
        if (!n || isItemText(m, t)) {
            in.storeItem(at, work, m, t);
            return;
        }
        in.storeNumber(at, work, m, *n, text);
        return;
    }
    default:
        if (const auto n = csvInteger(text)) {
            in.storeNumber(at, work, m, *n, text);
        } else {
            in.report(at, labelOf(m), text.toString(), QStringLiteral("须是整数"));
        }
    }
}

// The debate skills named by `texts`, none when one of them names no skill.
std::optional<std::uint8_t> debateBits(const QStringList& texts)
{
    std::uint8_t bits = 0;
    for (const QString& t : texts) {
        const std::uint8_t mask = debateMaskOf(t);
        if (mask == 0) {
            return std::nullopt;
        }
        bits |= mask;
    }
    return bits;
}

bool hasCr(QStringView text)
{
    return std::find(text.begin(), text.end(), u'\r') != text.end();
}

bool sameText(QStringView a, QStringView b)
{
    if (a == b) {
        return true;
    }
    // Only a CR can make two different texts the same, each CR LF becoming one LF, so that
    // neither can end up shorter than half its length: a long cell is no empty start.
    if ((a.size() + 1) / 2 > b.size() || (b.size() + 1) / 2 > a.size()) {
        return false;
    }
    return (hasCr(a) || hasCr(b)) && withFormBreaks(a.toString()) == withFormBreaks(b.toString());
}

bool sameNumber(QStringView cell, int number)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return cell == QLatin1StringView(digits, end - digits);
}

// Whether a cell is what the export writes for `start`: a number's digits compared where they
// stand, as most cells are numbers.
bool sameCell(QStringView cell, const FieldText& start)
{
    if (start.kind != FieldText::Kind::Number) {
        return sameText(cell, start.text);
    }
    return sameNumber(cell, start.number);
}

} // namespace

void importCsv(Importer& in, QByteArrayView bytes)
{
    const QString text = decodeCsv(bytes);
    const csv::Cells table = csv::read(text);
    if (!table.ok()) {
        Place at;
        at.row = table.errorRow;
        in.report(at, {}, {}, QStringLiteral("不是有效的 CSV：%1").arg(table.error));
        return;
    }
    if (table.rowCount() == 0) {
        in.refuse(QStringLiteral("文件是空的"));
        return;
    }

    // The header: labels or field names, in any order, each column once.
    const std::vector<Column>& columns = csvColumns();
    static const QHash<QString, int> byHeader = [&columns] {
        QHash<QString, int> out;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            out.insert(columns[i].label, int(i));
            out.insert(columns[i].name, int(i));
        }
        return out;
    }();
    const std::span<const QStringView> header = table.row(0);
    std::vector<int> columnOf;
    std::vector<bool> seen(columns.size(), false);
    int known = 0;
    for (const QStringView cell : header) {
        const int c = byHeader.value(cell.trimmed().toString(), -1);
        columnOf.push_back(c);
        known += c >= 0;
    }
    if (known == 0) {
        in.refuse(QStringLiteral("不是武将的 CSV 文件：第一行须是表头（%1、%2、%3……）")
                      .arg(kNumberLabel, columns[1].label, columns[2].label));
        return;
    }
    Place headerRow;
    headerRow.row = 1;
    int numberColumn = -1;
    int rawColumn = -1;
    int markerColumn = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const int c = columnOf[i];
        if (c < 0) {
            in.report(headerRow, header[i].toString(), {}, QStringLiteral("不是武将的字段"));
            continue;
        }
        if (seen[std::size_t(c)]) {
            in.report(
                headerRow, header[i].toString(), {},
                QStringLiteral("与前面的列是同一个字段（%1）").arg(columns[std::size_t(c)].label));
            columnOf[i] = -1;
            continue;
        }
        seen[std::size_t(c)] = true;
        const Column& col = columns[std::size_t(c)];
        if (col.kind == ColumnKind::Number) {
            numberColumn = int(i);
        } else if (col.kind == ColumnKind::Raw) {
            rawColumn = int(i);
        } else if (col.meaning && col.meaning->kind == Meaning::CommitMarker) {
            markerColumn = int(i);
        }
    }
    if (numberColumn < 0 && !in.options().target) {
        in.report(headerRow, kNumberLabel, {}, QStringLiteral("缺少“编号”一列"));
    }
    // A bad header cell is reported, and the cells of the other columns are still read, so that
    // one list holds every problem; the document is refused all the same.

    // The columns to compare and store, in the header's order.
    struct Read
    {
        std::size_t cell;
        const Column* column;
    };
    std::vector<Read> reads;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (columnOf[i] < 0) {
            continue;
        }
        const Column& col = columns[std::size_t(columnOf[i])];
        if (col.kind != ColumnKind::Number && col.kind != ColumnKind::Raw) {
            reads.push_back({i, &col});
        }
    }

    // Rows a spreadsheet leaves with every cell empty are no officers.
    std::vector<std::size_t> rows;
    for (std::size_t r = 1; r < table.rowCount(); ++r) {
        const std::span<const QStringView> cells = table.row(r);
        if (std::any_of(cells.begin(), cells.end(), [](QStringView c) { return !c.isEmpty(); })) {
            rows.push_back(r);
        }
    }
    if (in.options().target && rows.size() > 1) {
        in.refuse(QStringLiteral("文件中有 %1 名武将，只有一名武将时才能导入到所选的位置")
                      .arg(rows.size()));
        return;
    }

    const RosterLookup roster(in.file(), in.tables());
    std::array<std::optional<QString>, 256> debateCells; // as the export writes each set of bits
    for (const std::size_t r : rows) {
        const std::span<const QStringView> cells = table.row(r);
        Place at;
        at.row = int(r) + 1;
        if (cells.size() != header.size()) {
            in.report(
                at, {}, {},
                QStringLiteral("此行有 %1 格，表头有 %2 格").arg(cells.size()).arg(header.size()));
            continue;
        }
        int number = 0;
        if (in.options().target) {
            number = *in.options().target;
        } else if (numberColumn >= 0) {
            const QStringView cell = cells[std::size_t(numberColumn)];
            number = in.officerNumber(at, kNumberLabel, cell, csvInteger(cell));
        }
        if (number != 0) {
            at.officer = number;
            if (!in.claim(at, number)) {
                number = 0;
            }
        }
        const QStringView raw =
            rawColumn >= 0 ? cells[std::size_t(rawColumn)].trimmed() : QStringView();
        const bool hasRaw = !raw.isEmpty();
        Record base = in.startFromFile(number);
        if (hasRaw) {
            in.startFromRaw(at, raw, base);
        }
        const ConstOfficerRecord from(base);
        Record work = base;
        // The roster names the start's references as the export did: by the target file.
        for (const Read& read : reads) {
            const QStringView cell = cells[read.cell];
            if (read.column->kind == ColumnKind::Debate) {
                const std::uint8_t had = readU8(from, debateSkills) & kDebateSkillBits;
                std::optional<QString>& hadText = debateCells[had];
                if (!hadText) {
                    hadText = debateTexts(had).join(u' ');
                }
                if (sameText(cell, *hadText)) {
                    continue;
                }
                // The same skills in another order or with other marks between are no change.
                const QStringList texts = csvDebate(cell);
                if (debateBits(texts) != std::optional<std::uint8_t>(had)) {
                    in.storeDebate(at, work, texts, cell);
                }
                continue;
            }
            // The cell against what the export writes for the start.
            const FieldMeaning& m = *read.column->meaning;
            const bool same =
                writesNumber(m) ? sameNumber(cell, storedValue(from, m))
                                : sameCell(cell, in.startText(from, m, TextDialect::Csv, &roster));
            if (!same) {
                applyCsv(in, at, work, m, cell);
            }
        }
        Importer::markCommitted(work, hasRaw, markerColumn >= 0);
        in.add(at, number, work);
    }
}

QByteArray exportCsv(const OfficerFile& file, std::span<const int> officers,
                     const CodeTables& tables, bool withRaw)
{
    const RosterLookup roster(file, tables);
    std::vector<Column> columns = csvColumns();
    if (!withRaw) {
        std::erase_if(columns, [](const Column& c) { return c.kind == ColumnKind::Raw; });
    }
    Tokens tokens;
    std::string out("\xEF\xBB\xBF");
    out.reserve(officers.size() * 3000 + 2000);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        csv::appendCell(out, columns[i].label);
    }
    out.append("\r\n");
    // The debate skills' tokens, keyed above every repeatKey.
    constexpr std::uint32_t kDebateKey = 1u << 24;
    for (const int number : officers) {
        const ConstOfficerRecord rec = file.record(slotOfOfficer(number));
        bool firstCell = true;
        for (const Column& c : columns) {
            if (!firstCell) {
                out.push_back(',');
            }
            firstCell = false;
            switch (c.kind) {
            case ColumnKind::Number:
                appendNumber(out, number);
                continue;
            case ColumnKind::Raw:
                appendRawHex(out, rec);
                continue;
            case ColumnKind::Debate: {
                const std::uint8_t bits = readU8(rec, debateSkills);
                out.append(tokens.get(kDebateKey | bits, [bits](std::string& token) {
                    csv::appendCell(token, debateTexts(bits).join(u' '));
                }));
                continue;
            }
            case ColumnKind::Single:
                break;
            }
            const FieldMeaning& m = *c.meaning;
            if (!repeats(m)) {
                appendCsv(out, fieldText(rec, m, TextDialect::Csv, tables, &roster));
                continue;
            }
            out.append(tokens.get(repeatKey(m, storedValue(rec, m)), [&](std::string& token) {
                appendCsv(token, fieldText(rec, m, TextDialect::Csv, tables, &roster));
            }));
        }
        out.append("\r\n");
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace veltrane::exchange
