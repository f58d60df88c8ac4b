// The officer CSV import as it stood before its reader worked on views of the text: kept whole
// here, under its own namespace, as the reference the differential tests hold the import to.
// Do not tune it; it is meant to stay the slow, plain version.
#include "CsvImportReference.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include "core/common/Messages.h"
#include "core/exchange/Csv.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/Importer.h"
#include "core/officerfile/OfficerText.h"
#include "core/officerfile/RosterNames.h"
#include "core/officerfile/StoreError.h"
#include "core/officerfile/ValueCheck.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"

namespace veltrane::exchange::reference {

csv::Table parseReference(QStringView text)
{
    csv::Table table;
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

// Where a value stands: the officer number, the CSV row, the place in a JSON list.
struct Place
{
    int officer = 0;
    int row = 0;
    int entry = 0;
};

// One officer of the document on its way into the file.
struct Draft
{
    Place at;
    int number = 0;
    Record work{};
    std::vector<const FieldMeaning*> stored; // the fields the document set
};

// The one rule of both formats for a whole number: an optional sign, then decimal digits, and
// nothing else, so that neither "0x10", "$10", "1e2" nor "10.0" passes for a number. Values too
// large for any field come back as large, for the range check to name.
std::optional<double> documentInteger(QStringView text);

// Line breaks as the form has them; a spreadsheet may give CR LF inside a cell.
QString withFormBreaks(QString text);

class Importer
{
public:
    Importer(const OfficerFile& file, const CodeTables& tables, const ImportOptions& options);

    QList<ImportProblem> problems;
    std::vector<Draft> drafts;

    void refuse(const QString& why) { report({}, {}, {}, why); }
    void report(const Place& at, const QString& field, const QString& value, const QString& why);

    const OfficerFile& file() const { return file_; }
    const CodeTables& tables() const { return tables_; }
    const ImportOptions& options() const { return options_; }

    // The officer number a document gives, checked; 0 when it is bad (reported).
    int officerNumber(const Place& at, const QString& field, const QString& shown,
                      std::optional<double> value);
    // Refuses a second officer with the same number.
    bool claim(const Place& at, int number);

    // The start of an officer: the raw bytes when given (and good), else its record in the file,
    // else (the number being bad) a blank record, so that the fields are still checked.
    bool startFromRaw(const Place& at, const QString& hex, Record& rec);
    Record startFromFile(int number) const;

    void storeNumber(const Place& at, OfficerRecord work, const FieldMeaning& m, double value,
                     const QString& shown);
    void storeItem(const Place& at, OfficerRecord work, const FieldMeaning& m, const QString& text);
    void storeOfficer(const Place& at, OfficerRecord work, const FieldMeaning& m,
                      std::optional<double> number, const QString& shown);
    // A name or the biography, checked with the rules of a commit but never cut.
    void storeText(const Place& at, OfficerRecord work, const FieldMeaning& m, const QString& text);
    void storeDebate(const Place& at, OfficerRecord work, const QStringList& texts,
                     const QString& shown);

    // The start's value of field `m` as the document's dialect writes it, which a value the
    // document gives is held against. Made once per value for the fields whose text depends on
    // the value alone (one import reads one dialect).
    FieldText startText(ConstOfficerRecord from, const FieldMeaning& m, TextDialect dialect,
                        const RosterLookup* roster = nullptr);

    // Without raw bytes and without a commitMarker an officer is marked as a commit marks it.
    static void markCommitted(OfficerRecord work, bool hasRaw, bool hasMarker);

    // The officer read, as it goes into the file (a bad number, 0, adds nothing).
    void add(const Place& at, int number, const Record& work);

    // The result: every problem, or the new image after the checks of the whole document.
    ImportResult finish();

private:
    // Stores `value`, remembering the field for the checks of finish() when it changes the
    // start: what a document leaves as it was (raw bytes included) is not its doing.
    void set(OfficerRecord work, const FieldMeaning& m, int value);

    const OfficerFile& file_;
    const CodeTables& tables_;
    const ImportOptions& options_;
    QSet<int> claimed_;
    std::unordered_map<std::uint32_t, FieldText> startTexts_;
    std::vector<const FieldMeaning*> stored_; // of the officer being read
};

std::optional<double> documentInteger(QStringView text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        i = 1;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    double value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = std::min(value * 10 + (c - u'0'), 1e15);
    }
    return text.front() == u'-' ? -value : value;
}

QString withFormBreaks(QString text)
{
    if (!text.contains(u'\r')) {
        return text; // most cells: no search for a pattern that cannot be there
    }
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Importer::Importer(const OfficerFile& file, const CodeTables& tables, const ImportOptions& options)
    : file_(file), tables_(tables), options_(options)
{
}

void Importer::report(const Place& at, const QString& field, const QString& value,
                      const QString& why)
{
    ImportProblem p;
    p.officer = at.officer;
    p.row = at.row;
    p.entry = at.entry;
    p.field = field;
    p.value = value;
    p.why = why;
    problems.append(p);
}

int Importer::officerNumber(const Place& at, const QString& field, const QString& shown,
                            std::optional<double> value)
{
    if (!value || !isCustomOfficer(int(std::clamp(*value, -1.0, 100000.0)))) {
        report(at, field, shown,
               QStringLiteral("须是 %1 到 %2 之间的新武将编号")
                   .arg(kFirstOfficerNumber)
                   .arg(kLastOfficerNumber));
        return 0;
    }
    return int(*value);
}

bool Importer::claim(const Place& at, int number)
{
    if (!claimed_.contains(number)) {
        claimed_.insert(number);
        return true;
    }
    report(at, kNumberLabel, QString::number(number),
           QStringLiteral("武将 %1 在文件中出现了不止一次").arg(number));
    return false;
}

namespace {

// A hexadecimal digit's value, -1 for any other character.
int hexValue(char16_t c)
{
    static constexpr auto kValues = [] {
        std::array<std::int8_t, 128> values{};
        values.fill(-1);
        for (int d = 0; d < 10; ++d) {
            values[std::size_t('0' + d)] = std::int8_t(d);
        }
        for (int d = 0; d < 6; ++d) {
            values[std::size_t('a' + d)] = std::int8_t(10 + d);
            values[std::size_t('A' + d)] = std::int8_t(10 + d);
        }
        return values;
    }();
    return c < 128 ? kValues[c] : -1;
}

} // namespace

bool Importer::startFromRaw(const Place& at, const QString& hex, Record& rec)
{
    // Decoded into a copy, so that a bad digit late in the text leaves `rec` as it was.
    Record bytes{};
    bool good = hex.size() == kRawDigits;
    const QChar* digits = hex.constData();
    for (qsizetype i = 0; good && i < kRawDigits; i += 2) {
        const int high = hexValue(digits[i].unicode());
        const int low = hexValue(digits[i + 1].unicode());
        good = high >= 0 && low >= 0;
        bytes[std::size_t(i / 2)] = std::uint8_t(high << 4 | low);
    }
    if (!good) {
        report(at, kRawKey, hex,
               QStringLiteral("须是 %1 个十六进制数字（记录的 %2 个字节）")
                   .arg(kRawDigits)
                   .arg(kRecordSize));
        return false;
    }
    rec = bytes;
    return true;
}

Record Importer::startFromFile(int number) const
{
    Record rec{};
    if (isCustomOfficer(number)) {
        const ConstOfficerRecord from = file_.record(slotOfOfficer(number));
        std::copy(from.begin(), from.end(), rec.begin());
    }
    return rec;
}

void Importer::storeNumber(const Place& at, OfficerRecord work, const FieldMeaning& m, double value,
                           const QString& shown)
{
    const int max = largestNumber(m);
    if (value < 0 || value > max) {
        report(at, labelOf(m), shown, QStringLiteral("须在 0 到 %1 之间").arg(max));
        return;
    }
    set(work, m, int(value));
}

namespace {

// For each field's list: each item text, the item that has it and how many items have it.
struct ItemOfText
{
    int item = -1;
    int count = 0;
};

const QHash<QString, ItemOfText>& itemsOf(const FieldMeaning& m)
{
    static const std::vector<QHash<QString, ItemOfText>> lists = [] {
        std::vector<QHash<QString, ItemOfText>> out(std::size(kFieldMeanings));
        for (std::size_t f = 0; f < out.size(); ++f) {
            const FieldMeaning& list = kFieldMeanings[f];
            for (std::size_t i = 0; i < list.items.size(); ++i) {
                ItemOfText& e = out[f][list.items[i].toString()];
                e.item = int(i);
                ++e.count;
            }
        }
        return out;
    }();
    return lists[std::size_t(&m - std::begin(kFieldMeanings))];
}

} // namespace

void Importer::storeItem(const Place& at, OfficerRecord work, const FieldMeaning& m,
                         const QString& text)
{
    const ItemOfText e = itemsOf(m).value(text);
    const int found = e.item;
    const int count = e.count;
    if (count == 0) {
        report(at, labelOf(m), text, QStringLiteral("不是列表中的一项"));
    } else if (count > 1) {
        report(at, labelOf(m), text, QStringLiteral("在列表中出现了 %1 次，请改用数值").arg(count));
    } else {
        set(work, m, valueOfItem(m, found));
    }
}

void Importer::storeOfficer(const Place& at, OfficerRecord work, const FieldMeaning& m,
                            std::optional<double> number, const QString& shown)
{
    if (!number) {
        set(work, m, kNoOfficer);
    } else if (*number < 0 || *number > largestNumber(m)) {
        report(at, labelOf(m), shown,
               QStringLiteral("须是 0 到 %1 之间的武将编号").arg(largestNumber(m)));
    } else {
        set(work, m, int(*number));
    }
}

void Importer::storeText(const Place& at, OfficerRecord work, const FieldMeaning& m,
                         const QString& text)
{
    // Without complete tables no text is stored, an empty one included (the fit passes that).
    const TypedTextFit fit = textFit(text, m, tables_);
    if (!tables_.complete() || fit.tablesIncomplete) {
        report(at, labelOf(m), text, QStringLiteral("码表没有完整载入，无法写入文字"));
        return;
    }
    if (!fit.refused.isEmpty()) {
        report(at, labelOf(m), text,
               QStringLiteral("有无法存入新武将档的字符：%1").arg(fit.refused));
        return;
    }
    if (fit.tooLong()) {
        report(at, labelOf(m), text,
               QStringLiteral("最多 %1 个字节，这里有 %2 个字节").arg(fit.size).arg(fit.bytes));
        return;
    }
    try {
        // The breaks of the biography that the document left in place keep their stored form,
        // as a commit keeps them; the fit above counts every break as CR LF.
        const QByteArray bytes =
            m.kind == Meaning::Name
                ? storeName(text, m.label, m.field.size, tables_)
                : storeBiography(
                      text, m.label, m.field.size, tables_,
                      shownBiography(bytesOf(ConstOfficerRecord(work), m.field), tables_));
        const auto field = bytesOf(work, m.field);
        if (!std::equal(bytes.begin(), bytes.end(), field.begin())) {
            stored_.push_back(&m);
        }
        std::copy(bytes.begin(), bytes.end(), field.begin());
    } catch (const StoreError& e) {
        report(at, labelOf(m), text, QString::fromUtf8(e.what()));
    }
}

void Importer::storeDebate(const Place& at, OfficerRecord work, const QStringList& texts,
                           const QString& shown)
{
    std::uint8_t bits = readU8(work, debateSkills) & ~kDebateSkillBits;
    bool good = true;
    for (const QString& t : texts) {
        bool known = false;
        for (const std::uint8_t mask : debateSkillMasks) {
            if (meaningOf(debateSkills, mask).label == t) {
                bits |= mask;
                known = true;
            }
        }
        if (!known) {
            report(at, kDebateSkillsLabel.toString(), shown,
                   QStringLiteral("“%1”不是舌战特技").arg(t));
            good = false;
        }
    }
    if (good) {
        writeU8(work, debateSkills, bits);
    }
}

FieldText Importer::startText(ConstOfficerRecord from, const FieldMeaning& m, TextDialect dialect,
                              const RosterLookup* roster)
{
    if (!exchange::repeats(m)) {
        return fieldText(from, m, dialect, tables_, roster);
    }
    const std::uint32_t key = repeatKey(m, storedValue(from, m));
    auto it = startTexts_.find(key);
    if (it == startTexts_.end()) {
        it = startTexts_.emplace(key, fieldText(from, m, dialect, tables_, roster)).first;
    }
    return it->second;
}

void Importer::markCommitted(OfficerRecord work, bool hasRaw, bool hasMarker)
{
    if (!hasRaw && !hasMarker) {
        writeU8(work, commitMarker, kCommitted);
    }
}

void Importer::add(const Place& at, int number, const Record& work)
{
    if (number != 0) {
        drafts.push_back({at, number, work, std::move(stored_)});
    }
    stored_.clear();
}

ImportResult Importer::finish()
{
    ImportResult result;
    if (problems.isEmpty() && drafts.empty()) {
        refuse(QStringLiteral("文件中没有武将"));
    }
    if (!problems.isEmpty()) {
        result.problems = problems;
        return result;
    }
    result.image = file_;
    for (const Draft& d : drafts) {
        const OfficerRecord after = result.image.record(slotOfOfficer(d.number));
        std::copy(d.work.begin(), d.work.end(), after.begin());
    }
    // What the document sets must meet the rules the file check holds the file to, the
    // references checked against the officers as they are after the import.
    for (const Draft& d : drafts) {
        const ConstOfficerRecord rec = result.image.record(slotOfOfficer(d.number));
        for (const FieldMeaning* m : d.stored) {
            if (const auto problem = valueProblem(result.image, rec, *m, tables_)) {
                const bool text = m->kind == Meaning::Name || m->kind == Meaning::Biography;
                report(d.at, labelOf(*m), text ? QString() : QString::number(problem->value),
                       problem->why());
            }
        }
    }
    // An officer whose name the document clears must not be left referred to by a named one.
    // (Raw bytes that come without a name move as they are.)
    for (const Draft& d : drafts) {
        const int slot = slotOfOfficer(d.number);
        const bool clearsName =
            std::find(d.stored.begin(), d.stored.end(), &meaningOf(familyName)) != d.stored.end();
        if (!clearsName || !isNamedOfficer(file_.record(slot)) ||
            isNamedOfficer(result.image.record(slot))) {
            continue;
        }
        for (const Reference& r : referencesTo(result.image, d.number)) {
            report(d.at, labelOf(meaningOf(familyName)), {}, clearedNameProblem(d.number, r));
        }
    }
    if (!problems.isEmpty()) {
        result.problems = problems;
        result.image = OfficerFile();
        return result;
    }
    for (const Draft& d : drafts) {
        result.officers.append(ImportedOfficer{d.number});
    }
    return result;
}

void Importer::set(OfficerRecord work, const FieldMeaning& m, int value)
{
    if (storedValue(work, m) != value) {
        stored_.push_back(&m);
    }
    storeValue(work, m, value);
}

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

std::optional<double> csvInteger(const QString& text)
{
    return documentInteger(QStringView(text).trimmed());
}

// "850 秦岚", "850" or empty (none); the name is there for people and is not checked. The number
// is ASCII digits, at most nine of them, then the end or a space, a TAB or a line break.
std::optional<std::optional<double>> csvOfficer(const QString& text)
{
    const QString t = text.trimmed();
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

QStringList csvDebate(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("[\\s、，,]+"));
    return text.split(spaces, Qt::SkipEmptyParts);
}

void applyCsv(Importer& in, const Place& at, OfficerRecord work, const FieldMeaning& m,
              const QString& text)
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
            in.report(at, labelOf(m), text,
                      QStringLiteral("须是武将编号，例如“850 秦岚”，空着表示无"));
        }
        return;
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude: {
        const QString t = text.trimmed();
        const std::optional<double> n = csvInteger(t);
        if (!n || std::find(m.items.begin(), m.items.end(), t) != m.items.end()) {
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
            in.report(at, labelOf(m), text, QStringLiteral("须是整数"));
        }
    }
}

bool sameText(const QString& a, const QString& b)
{
    if (a == b) {
        return true;
    }
    // Only a CR can make two different texts the same.
    return (a.contains(u'\r') || b.contains(u'\r')) && withFormBreaks(a) == withFormBreaks(b);
}

// Whether a cell is what the export writes for `start`: a number's digits compared where they
// stand, as most cells are numbers.
bool sameCell(const QString& cell, const FieldText& start)
{
    if (start.kind != FieldText::Kind::Number) {
        return sameText(cell, start.text);
    }
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, start.number).ptr;
    return cell == QLatin1StringView(digits, end - digits);
}

} // namespace

void importCsv(Importer& in, QByteArrayView bytes)
{
    const QString text = decodeCsv(bytes);
    const csv::Table table = parseReference(text);
    if (!table.ok()) {
        Place at;
        at.row = table.errorRow;
        in.report(at, {}, {}, QStringLiteral("不是有效的 CSV：%1").arg(table.error));
        return;
    }
    if (table.rows.isEmpty()) {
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
    const QStringList& header = table.rows.front();
    std::vector<int> columnOf;
    std::vector<bool> seen(columns.size(), false);
    int known = 0;
    for (const QString& cell : header) {
        const int c = byHeader.value(cell.trimmed(), -1);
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
    for (qsizetype i = 0; i < header.size(); ++i) {
        const int c = columnOf[std::size_t(i)];
        if (c < 0) {
            in.report(headerRow, header[i], {}, QStringLiteral("不是武将的字段"));
            continue;
        }
        if (seen[std::size_t(c)]) {
            in.report(
                headerRow, header[i], {},
                QStringLiteral("与前面的列是同一个字段（%1）").arg(columns[std::size_t(c)].label));
            columnOf[std::size_t(i)] = -1;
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

    // Rows a spreadsheet leaves with every cell empty are no officers.
    std::vector<int> rows;
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const QStringList& cells = table.rows[r];
        if (std::any_of(cells.begin(), cells.end(),
                        [](const QString& c) { return !c.isEmpty(); })) {
            rows.push_back(int(r));
        }
    }
    if (in.options().target && rows.size() > 1) {
        in.refuse(QStringLiteral("文件中有 %1 名武将，只有一名武将时才能导入到所选的位置")
                      .arg(rows.size()));
        return;
    }

    const RosterLookup roster(in.file(), in.tables());
    for (const int r : rows) {
        const QStringList& cells = table.rows[r];
        Place at;
        at.row = r + 1;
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
            const QString& cell = cells[numberColumn];
            number = in.officerNumber(at, kNumberLabel, cell, csvInteger(cell));
        }
        if (number != 0) {
            at.officer = number;
            if (!in.claim(at, number)) {
                number = 0;
            }
        }
        const bool hasRaw = rawColumn >= 0 && !cells[rawColumn].trimmed().isEmpty();
        Record base = in.startFromFile(number);
        if (hasRaw) {
            in.startFromRaw(at, cells[rawColumn].trimmed(), base);
        }
        const ConstOfficerRecord from(base);
        Record work = base;
        // The roster names the start's references as the export did: by the target file.
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (columnOf[std::size_t(i)] < 0) {
                continue;
            }
            const Column& col = columns[std::size_t(columnOf[std::size_t(i)])];
            const QString& cell = cells[i];
            if (col.kind == ColumnKind::Number || col.kind == ColumnKind::Raw) {
                continue;
            }
            if (col.kind == ColumnKind::Debate) {
                const QStringList had = debateTexts(readU8(from, debateSkills));
                if (sameText(cell, had.join(u' '))) {
                    continue;
                }
                const QStringList texts = csvDebate(cell);
                if (QSet<QString>(texts.begin(), texts.end()) !=
                    QSet<QString>(had.begin(), had.end())) {
                    in.storeDebate(at, work, texts, cell);
                }
                continue;
            }
            // The cell against what the export writes for the start.
            if (!sameCell(cell, in.startText(from, *col.meaning, TextDialect::Csv, &roster))) {
                applyCsv(in, at, work, *col.meaning, cell);
            }
        }
        Importer::markCommitted(work, hasRaw, markerColumn >= 0);
        in.add(at, number, work);
    }
}

ImportResult importCsvReference(QByteArrayView bytes, const OfficerFile& file,
                                const CodeTables& tables, const ImportOptions& options)
{
    Importer in(file, tables, options);
    if (options.target && !isCustomOfficer(*options.target)) {
        in.refuse(QStringLiteral("没有编号为 %1 的新武将").arg(*options.target));
    } else if (bytes.size() > kMaxImportSize) {
        in.refuse(messages::tooLargeToImport(bytes.size(), kMaxImportSize));
    } else if (bytes.isEmpty()) {
        in.refuse(QStringLiteral("文件是空的"));
    } else if (bytes.contains('\0')) {
        in.refuse(QStringLiteral("不是 JSON 或 CSV 文本"));
    } else {
        importCsv(in, bytes);
    }
    return in.finish();
}

} // namespace veltrane::exchange::reference
