#include "core/exchange/OfficerExchange.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include "core/common/IoError.h"
#include "core/common/Messages.h"
#include "core/common/RegularFile.h"
#include "core/exchange/Csv.h"
#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerText.h"
#include "core/officerfile/RosterNames.h"
#include "core/officerfile/ValueCheck.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "core/textconv/StorableText.h"

namespace veltrane {

namespace {

using Record = std::array<std::uint8_t, kRecordSize>;

constexpr qsizetype kRawDigits = 2 * qsizetype(kRecordSize);
const QString kNumberKey = QStringLiteral("number");
const QString kRawKey = QStringLiteral("raw");
const QString kNumberLabel = QStringLiteral("编号");
const QString kRawLabel = QStringLiteral("原始数据");
// commitMarker has no place in the form, so no label there; a spreadsheet's header gets this.
const QString kCommitMarkerLabel = QStringLiteral("确认标记");

bool isRelationList(const Field& f)
{
    return f.offset == likedOfficers.offset || f.offset == dislikedOfficers.offset;
}

bool isDebateSkills(const Field& f)
{
    return f.offset == debateSkills.offset;
}

// What messages and the CSV header call a field: the form's label, or ours for commitMarker,
// which the form does not show.
QString labelOf(const FieldMeaning& m)
{
    return m.kind == Meaning::CommitMarker ? kCommitMarkerLabel : m.label.toString();
}

// A choice's item text for a stored value, when the value is in the list and the text names
// that item alone.
std::optional<QStringView> uniqueItemText(const FieldMeaning& m, int value)
{
    const int item = itemOfValue(m, value);
    if (item < 0) {
        return std::nullopt;
    }
    const QStringView text = m.items[std::size_t(item)];
    if (std::count(m.items.begin(), m.items.end(), text) != 1) {
        return std::nullopt;
    }
    return text;
}

bool isListed(const FieldMeaning& m)
{
    return m.kind == Meaning::Choice || m.kind == Meaning::Skill || m.kind == Meaning::Aptitude;
}

// The five debate skills set in a record, top check box first.
QStringList debateTexts(ConstOfficerRecord rec)
{
    QStringList out;
    for (const std::uint8_t mask : debateSkillMasks) {
        if (readU8(rec, debateSkills) & mask) {
            out.append(meaningOf(debateSkills, mask).label.toString());
        }
    }
    return out;
}

QString rawHex(ConstOfficerRecord rec)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(rec.data()), qsizetype(rec.size())).toHex());
}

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

// ---------------------------------------------------------------------------------------------
// Export.

QJsonValue jsonValue(ConstOfficerRecord rec, const FieldMeaning& m, const CodeTables& tables)
{
    const int value = storedValue(rec, m);
    switch (m.kind) {
    case Meaning::Name:
        return showName(bytesOf(rec, m.field), tables);
    case Meaning::Biography:
        return showBiography(bytesOf(rec, m.field), tables);
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude:
        if (const auto text = uniqueItemText(m, value)) {
            return text->toString();
        }
        return value;
    case Meaning::Officer:
        return value == kNoOfficer ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
    default:
        return value;
    }
}

// The cell of a CSV column: as JSON has it, except officer references ("850 秦岚", empty for
// none) and the debate skills (their texts separated by spaces).
QString csvText(ConstOfficerRecord rec, const Column& c, const CodeTables& tables,
                const RosterLookup& roster)
{
    switch (c.kind) {
    case ColumnKind::Debate:
        return debateTexts(rec).join(u' ');
    case ColumnKind::Raw:
        return rawHex(rec);
    case ColumnKind::Number:
        return {};
    case ColumnKind::Single:
        break;
    }
    if (c.meaning->kind == Meaning::Officer) {
        return roster.numbered(storedValue(rec, *c.meaning));
    }
    const QJsonValue v = jsonValue(rec, *c.meaning, tables);
    if (c.meaning->kind == Meaning::Name || c.meaning->kind == Meaning::Biography) {
        return csv::toTextCell(v.toString());
    }
    return v.isString() ? v.toString() : QString::number(v.toInteger());
}

// The export writes its UTF-8 bytes straight away, each value as it is read from the record, into
// a std::string, whose appends of a few bytes cost what they should:
// JSON by hand, so that each officer's keys keep the record layout's order, which QJsonObject
// would sort; texts that repeat across officers (list items, references, debate skills) are
// made once per export.

void appendNumber(std::string& out, int n)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, std::size_t(end - digits));
}

// The record's bytes as lowercase hexadecimal digits, as QByteArray::toHex gives them.
void appendRawHex(std::string& out, ConstOfficerRecord rec)
{
    static constexpr auto kPairs = [] {
        constexpr char digits[] = "0123456789abcdef";
        std::array<std::array<char, 2>, 256> pairs{};
        for (std::size_t b = 0; b < pairs.size(); ++b) {
            pairs[b] = {digits[b >> 4], digits[b & 0xF]};
        }
        return pairs;
    }();
    const std::size_t at = out.size();
    out.resize(at + std::size_t(kRawDigits));
    char* p = out.data() + at;
    for (const std::uint8_t b : rec) {
        std::memcpy(p, kPairs[b].data(), 2);
        p += 2;
    }
}

// A JSON string of UTF-8 text. What needs escaping is ASCII, and no byte of a multi-byte UTF-8
// character is, so the bytes can be escaped as they stand.
void appendJsonString(std::string& out, QByteArrayView utf8)
{
    out.push_back('"');
    qsizetype plain = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = std::uint8_t(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(utf8.data() + plain, std::size_t(i - plain));
        plain = i + 1;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default: {
            static constexpr char kDigits[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', kDigits[c >> 4], kDigits[c & 0xF]};
            out.append(escape, sizeof escape);
        }
        }
    }
    out.append(utf8.data() + plain, std::size_t(utf8.size() - plain));
    out.push_back('"');
}

void appendJsonString(std::string& out, QStringView text)
{
    appendJsonString(out, QByteArrayView(text.toUtf8()));
}

// How each field of allFields is exported: through its meaning, or as a list of officers or as
// the debate skills, which are one field of several meanings.
struct ExportedField
{
    const Field* field;
    const FieldMeaning* meaning; // null for the lists and the debate skills
};

constexpr auto kExportedFields = [] {
    std::array<ExportedField, allFields.size()> out{};
    for (std::size_t i = 0; i < allFields.size(); ++i) {
        const Field& f = allFields[i];
        const bool whole = f.offset == likedOfficers.offset ||
                           f.offset == dislikedOfficers.offset || f.offset == debateSkills.offset;
        out[i] = {&f, whole ? nullptr : &meaningOf(f)};
    }
    return out;
}();

constexpr auto kRelationMeanings = [] {
    std::array<std::array<const FieldMeaning*, kRelationEntries>, 2> out{};
    for (int e = 0; e < kRelationEntries; ++e) {
        out[0][std::size_t(e)] = &meaningOf(relationEntry(likedOfficers, e));
        out[1][std::size_t(e)] = &meaningOf(relationEntry(dislikedOfficers, e));
    }
    return out;
}();

// The bytes an export writes for a value that repeats, made the first time it is asked for:
// keyed by `key`, made by `make`.
class Tokens
{
public:
    template <class Make>
    const std::string& get(std::uint32_t key, Make make)
    {
        auto it = tokens_.find(key);
        if (it == tokens_.end()) {
            std::string token;
            make(token);
            it = tokens_.emplace(key, std::move(token)).first;
        }
        return it->second;
    }

private:
    std::unordered_map<std::uint32_t, std::string> tokens_;
};

std::uint32_t listedKey(const FieldMeaning& m, int value)
{
    return std::uint32_t(&m - std::begin(kFieldMeanings)) << 16 | std::uint32_t(value);
}

// The text of the debate skills set in `bits`, top check box first, each through `append`.
template <class Append>
void forEachDebateText(std::uint8_t bits, Append append)
{
    bool first = true;
    for (const std::uint8_t mask : debateSkillMasks) {
        if (bits & mask) {
            append(meaningOf(debateSkills, mask).label, first);
            first = false;
        }
    }
}

class JsonWriter
{
public:
    JsonWriter(std::string& out, const CodeTables& tables) : out_(out), tables_(tables) {}

    // One officer's object, its braces indented by `indent`, its keys by two spaces more.
    void officer(const OfficerFile& file, int number, std::string_view indent)
    {
        const ConstOfficerRecord rec = file.record(slotOfOfficer(number));
        const auto newKey = [&] {
            out_.append(",\n");
            out_.append(indent);
            out_.append("  ");
        };
        out_.append(indent);
        out_.append("{\n");
        out_.append(indent);
        out_.append("  \"number\": ");
        appendNumber(out_, number);
        for (const ExportedField& f : kExportedFields) {
            newKey();
            out_.push_back('"');
            out_.append(f.field->name);
            out_.append("\": ");
            if (f.meaning) {
                value(rec, *f.meaning);
            } else if (f.field->offset == debateSkills.offset) {
                debate(readU8(rec, debateSkills));
            } else {
                relations(rec, kRelationMeanings[f.field->offset == likedOfficers.offset ? 0 : 1]);
            }
        }
        newKey();
        out_.append("\"raw\": \"");
        appendRawHex(out_, rec);
        out_.append("\"\n");
        out_.append(indent);
        out_.push_back('}');
    }

private:
    void value(ConstOfficerRecord rec, const FieldMeaning& m)
    {
        switch (m.kind) {
        case Meaning::Name:
            appendJsonString(out_, showName(bytesOf(rec, m.field), tables_));
            return;
        case Meaning::Biography:
            appendJsonString(out_, showBiography(bytesOf(rec, m.field), tables_));
            return;
        case Meaning::Choice:
        case Meaning::Skill:
        case Meaning::Aptitude: {
            const int v = storedValue(rec, m);
            out_.append(tokens_.get(listedKey(m, v), [&](std::string& token) {
                if (const auto text = uniqueItemText(m, v)) {
                    appendJsonString(token, *text);
                } else {
                    appendNumber(token, v);
                }
            }));
            return;
        }
        case Meaning::Officer:
            officerValue(storedValue(rec, m));
            return;
        default:
            appendNumber(out_, storedValue(rec, m));
        }
    }

    void officerValue(int v)
    {
        if (v == kNoOfficer) {
            out_.append("null");
        } else {
            appendNumber(out_, v);
        }
    }

    void relations(ConstOfficerRecord rec,
                   const std::array<const FieldMeaning*, kRelationEntries>& list)
    {
        out_.push_back('[');
        for (std::size_t e = 0; e < list.size(); ++e) {
            if (e > 0) {
                out_.append(", ");
            }
            officerValue(storedValue(rec, *list[e]));
        }
        out_.push_back(']');
    }

    void debate(std::uint8_t bits)
    {
        out_.append(tokens_.get(bits, [bits](std::string& token) {
            token.push_back('[');
            forEachDebateText(bits, [&token](QStringView text, bool first) {
                if (!first) {
                    token.append(", ");
                }
                appendJsonString(token, text);
            });
            token.push_back(']');
        }));
    }

    std::string& out_;
    const CodeTables& tables_;
    Tokens tokens_;
};

QByteArray exportJson(const OfficerFile& file, std::span<const int> officers,
                      const CodeTables& tables)
{
    std::string out;
    out.reserve(officers.size() * 3500 + 100);
    out.append("{\n  \"format\": \"");
    out.append(kFormatName);
    out.append("\",\n  \"version\": ");
    appendNumber(out, kFormatVersion);
    out.append(",\n  \"officers\": [");
    JsonWriter writer(out, tables);
    bool firstOfficer = true;
    for (const int number : officers) {
        out.append(firstOfficer ? "\n" : ",\n");
        firstOfficer = false;
        writer.officer(file, number, "    ");
    }
    out.append(officers.empty() ? "]\n}\n" : "\n  ]\n}\n");
    return QByteArray(out.data(), qsizetype(out.size()));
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
    // Keys of the tokens besides listedKey's, which all lie below 1 << 24.
    constexpr std::uint32_t kDebateKey = 1u << 24;
    constexpr std::uint32_t kOfficerKey = 2u << 24;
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
                    QString text;
                    forEachDebateText(bits, [&text](QStringView label, bool first) {
                        if (!first) {
                            text.append(u' ');
                        }
                        text.append(label);
                    });
                    csv::appendCell(token, text);
                }));
                continue;
            }
            case ColumnKind::Single:
                break;
            }
            const FieldMeaning& m = *c.meaning;
            const int v = storedValue(rec, m);
            switch (m.kind) {
            case Meaning::Name:
                csv::appendCell(out, csv::toTextCell(showName(bytesOf(rec, m.field), tables)));
                break;
            case Meaning::Biography:
                csv::appendCell(out, csv::toTextCell(showBiography(bytesOf(rec, m.field), tables)));
                break;
            case Meaning::Officer:
                out.append(tokens.get(kOfficerKey | std::uint32_t(v), [&](std::string& token) {
                    csv::appendCell(token, roster.numbered(v));
                }));
                break;
            case Meaning::Choice:
            case Meaning::Skill:
            case Meaning::Aptitude:
                out.append(tokens.get(listedKey(m, v), [&](std::string& token) {
                    if (const auto text = uniqueItemText(m, v)) {
                        csv::appendCell(token, *text);
                    } else {
                        appendNumber(token, v);
                    }
                }));
                break;
            default:
                appendNumber(out, v);
            }
        }
        out.append("\r\n");
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

// ---------------------------------------------------------------------------------------------
// Import: the checks and stores both formats share.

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

QString jsonText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return std::floor(d) == d && std::abs(d) < 1e15 ? QString::number(qint64(d))
                                                        : QString::number(d);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

std::optional<double> jsonInteger(const QJsonValue& v)
{
    if (!v.isDouble()) {
        return std::nullopt;
    }
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d) {
        return std::nullopt;
    }
    return d;
}

// The one rule of both formats for a whole number: an optional sign, then decimal digits, and
// nothing else, so that neither "0x10", "$10", "1e2" nor "10.0" passes for a number. Values too
// large for any field come back as large, for the range check to name.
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

// Line breaks as the form has them; a spreadsheet may give CR LF inside a cell.
QString withFormBreaks(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class Importer
{
public:
    Importer(const OfficerFile& file, const CodeTables& tables, const ImportOptions& options)
        : file_(file), tables_(tables), options_(options)
    {
    }

    QList<ImportProblem> problems;
    std::vector<Draft> drafts;

    void refuse(const QString& why) { report({}, {}, {}, why); }

    void report(const Place& at, const QString& field, const QString& value, const QString& why)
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

    const OfficerFile& file() const { return file_; }
    const CodeTables& tables() const { return tables_; }
    const ImportOptions& options() const { return options_; }

    // The officer number a document gives, checked; 0 when it is bad (reported).
    int officerNumber(const Place& at, const QString& field, const QString& shown,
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

    // Refuses a second officer with the same number.
    bool claim(const Place& at, int number)
    {
        if (!claimed_.contains(number)) {
            claimed_.insert(number);
            return true;
        }
        report(at, kNumberLabel, QString::number(number),
               QStringLiteral("武将 %1 在文件中出现了不止一次").arg(number));
        return false;
    }

    // The start of an officer: the raw bytes when given (and good), else its record in the file,
    // else (the number being bad) a blank record, so that the fields are still checked.
    bool startFromRaw(const Place& at, const QString& hex, Record& rec)
    {
        static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]*$"));
        if (hex.size() != kRawDigits || !hexDigits.match(hex).hasMatch()) {
            report(at, kRawKey, hex,
                   QStringLiteral("须是 %1 个十六进制数字（记录的 %2 个字节）")
                       .arg(kRawDigits)
                       .arg(kRecordSize));
            return false;
        }
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        std::copy(bytes.begin(), bytes.end(), rec.begin());
        return true;
    }
    Record startFromFile(int number) const
    {
        Record rec{};
        if (isCustomOfficer(number)) {
            const ConstOfficerRecord from = file_.record(slotOfOfficer(number));
            std::copy(from.begin(), from.end(), rec.begin());
        }
        return rec;
    }

    void storeNumber(const Place& at, OfficerRecord work, const FieldMeaning& m, double value,
                     const QString& shown)
    {
        const int max = largestNumber(m);
        if (value < 0 || value > max) {
            report(at, labelOf(m), shown, QStringLiteral("须在 0 到 %1 之间").arg(max));
            return;
        }
        set(work, m, int(value));
    }

    void storeItem(const Place& at, OfficerRecord work, const FieldMeaning& m, const QString& text)
    {
        int found = -1;
        int count = 0;
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            if (m.items[i] == text) {
                found = int(i);
                ++count;
            }
        }
        if (count == 0) {
            report(at, labelOf(m), text, QStringLiteral("不是列表中的一项"));
        } else if (count > 1) {
            report(at, labelOf(m), text,
                   QStringLiteral("在列表中出现了 %1 次，请改用数值").arg(count));
        } else {
            set(work, m, valueOfItem(m, found));
        }
    }

    void storeOfficer(const Place& at, OfficerRecord work, const FieldMeaning& m,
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

    // A name or the biography, checked with the rules of a commit but never cut.
    void storeText(const Place& at, OfficerRecord work, const FieldMeaning& m, const QString& text)
    {
        const bool name = m.kind == Meaning::Name;
        QString stored = text;
        if (!name) {
            stored.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        }
        const StorableText storable = storableText(stored, tables_);
        switch (storable.verdict) {
        case StorableText::Verdict::TablesIncomplete:
            report(at, labelOf(m), text, QStringLiteral("码表没有完整载入，无法写入文字"));
            return;
        case StorableText::Verdict::Unstorable:
            report(at, labelOf(m), text,
                   QStringLiteral("有无法存入新武将档的字符：%1").arg(storable.refused));
            return;
        case StorableText::Verdict::Storable:
            break;
        }
        if (storable.gbk.size() > m.field.size) {
            report(at, labelOf(m), text,
                   QStringLiteral("最多 %1 个字节，这里有 %2 个字节")
                       .arg(m.field.size)
                       .arg(storable.gbk.size()));
            return;
        }
        try {
            // The breaks of the biography that the document left in place keep their stored
            // form, as a commit keeps them; the size check above counts every break as CR LF.
            const QByteArray bytes =
                name ? storeName(text, m.label, m.field.size, tables_)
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

    void storeDebate(const Place& at, OfficerRecord work, const QStringList& texts,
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

    // Without raw bytes and without a commitMarker an officer is marked as a commit marks it.
    static void markCommitted(OfficerRecord work, bool hasRaw, bool hasMarker)
    {
        if (!hasRaw && !hasMarker) {
            writeU8(work, commitMarker, kCommitted);
        }
    }

    void add(const Place& at, int number, const Record& work)
    {
        if (number != 0) {
            drafts.push_back({at, number, work, std::move(stored_)});
        }
        stored_.clear();
    }

    ImportResult finish()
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
        // An officer whose name the document clears must not be left referred to by a named
        // one. (Raw bytes that come without a name move as they are.)
        for (const Draft& d : drafts) {
            const int slot = slotOfOfficer(d.number);
            const bool clearsName = std::find(d.stored.begin(), d.stored.end(),
                                              &meaningOf(familyName)) != d.stored.end();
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
            const int slot = slotOfOfficer(d.number);
            const ConstOfficerRecord before = file_.record(slot);
            const ConstOfficerRecord after = result.image.record(slot);
            ImportedOfficer o;
            o.number = d.number;
            for (const Field& f : allFields) {
                const auto a = bytesOf(before, f);
                const auto b = bytesOf(after, f);
                if (!std::equal(a.begin(), a.end(), b.begin())) {
                    o.changedFields.push_back(f);
                }
            }
            for (const Range& r : preserved) {
                o.otherBytesChanged |=
                    !std::equal(before.begin() + r.offset, before.begin() + r.offset + r.size,
                                after.begin() + r.offset);
            }
            result.officers.append(o);
        }
        return result;
    }

private:
    const OfficerFile& file_;
    const CodeTables& tables_;
    const ImportOptions& options_;
    // Stores `value`, remembering the field for the checks of finish() when it changes the
    // start: what a document leaves as it was (raw bytes included) is not its doing.
    void set(OfficerRecord work, const FieldMeaning& m, int value)
    {
        if (storedValue(work, m) != value) {
            stored_.push_back(&m);
        }
        storeValue(work, m, value);
    }

    QSet<int> claimed_;
    std::vector<const FieldMeaning*> stored_; // of the officer being read
};

// ---------------------------------------------------------------------------------------------
// Import of JSON.

// What QJsonDocument does not tell of a document it read: a key given twice in one object (it
// keeps one of the values) and a number written with a fraction or an exponent (it reads "1e2"
// as 100). A second, small pass over the text, which the parser has already found to be good
// JSON, so it needs to recognise tokens only.
struct JsonTextProblem
{
    int entry = 0; // the officer's place in "officers" (1-based), 0 outside them
    QString key;   // the key of the root object or of the officer under which it lies
    QString value; // the number as written, null for a key given twice
};

class JsonTextScan
{
public:
    explicit JsonTextScan(QByteArrayView text) : text_(text) {}

    QList<JsonTextProblem> run()
    {
        value(0, {});
        return problems_;
    }

private:
    // Where a token lies: the officer's place and the key of the root or of the officer.
    struct At
    {
        int entry = 0;
        QByteArrayView key; // as UTF-8
    };

    void report(const At& at, const QString& value)
    {
        problems_.append({at.entry, QString::fromUtf8(at.key), value});
    }

    // `depth` 0 is the root, 1 a root key's value, 2 an entry of "officers", 3 an officer's key.
    void value(int depth, At at)
    {
        skipSpace();
        const char c = peek();
        if (c == '{') {
            object(depth, at);
        } else if (c == '[') {
            ++i_;
            const bool officers = depth == 1 && at.key == "officers";
            int entry = 0;
            for (;;) {
                skipSpace();
                if (peek() == ']' || atEnd()) {
                    ++i_;
                    return;
                }
                const qsizetype before = i_;
                if (officers) {
                    value(2, At{++entry, {}});
                } else {
                    value(depth + 1, at);
                }
                skipSpace();
                if (peek() == ',') {
                    ++i_;
                } else if (i_ == before) {
                    return; // nothing a value can start with: the text is not what the parser read
                }
            }
        } else if (c == '"') {
            string();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // The parser has taken it as a JSON number; a fraction or an exponent is what makes
            // it other than a whole number as the rule of both formats writes it.
            const qsizetype start = i_;
            bool whole = true;
            while (i_ < text_.size() && std::strchr("+-.eE0123456789", text_[i_]) != nullptr) {
                whole &= text_[i_] != '.' && text_[i_] != 'e' && text_[i_] != 'E';
                ++i_;
            }
            if (!whole) {
                report(at, QString::fromLatin1(text_.sliced(start, i_ - start)));
            }
        } else {
            while (!atEnd() && std::isalpha(static_cast<unsigned char>(text_[i_]))) {
                ++i_; // true, false, null
            }
        }
    }

    void object(int depth, At at)
    {
        ++i_;
        std::vector<QByteArrayView> keys;
        for (;;) {
            skipSpace();
            if (peek() == '}' || atEnd()) {
                ++i_;
                break;
            }
            if (peek() != '"') {
                break; // not a key: the text is not what the parser read
            }
            const QByteArrayView key = string();
            keys.push_back(key);
            skipSpace();
            ++i_; // the colon
            value(depth + 1, depth == 0 || depth == 2 ? At{at.entry, key} : at);
            skipSpace();
            if (peek() == ',') {
                ++i_;
            }
        }
        std::sort(keys.begin(), keys.end());
        for (std::size_t k = 1; k < keys.size(); ++k) {
            if (keys[k] == keys[k - 1] && (k + 1 == keys.size() || keys[k + 1] != keys[k])) {
                report(depth == 0 || depth == 2 ? At{at.entry, keys[k]} : at, QString());
            }
        }
    }

    // A string token's text as UTF-8, decoded when it holds escapes (a key may be spelt
    // "\u006eumber").
    QByteArrayView string()
    {
        const qsizetype start = ++i_;
        // The closing quote is the first one after an even run of backslashes.
        for (;;) {
            const auto* quote = static_cast<const char*>(
                std::memchr(text_.data() + i_, '"', std::size_t(text_.size() - i_)));
            if (!quote) {
                i_ = text_.size();
                return {};
            }
            i_ = quote - text_.data();
            qsizetype backslashes = 0;
            while (i_ - backslashes > start && text_[i_ - backslashes - 1] == '\\') {
                ++backslashes;
            }
            if (backslashes % 2 == 0) {
                break;
            }
            ++i_;
        }
        const bool escaped =
            std::memchr(text_.data() + start, '\\', std::size_t(i_ - start)) != nullptr;
        const QByteArrayView token = text_.sliced(start, i_ - start);
        ++i_;
        if (!escaped) {
            return token;
        }
        const QByteArray list = "[\"" + token.toByteArray() + "\"]";
        decoded_.push_back(QJsonDocument::fromJson(list).array().at(0).toString().toUtf8());
        return decoded_.back();
    }

    // The scan follows a text the parser accepted, yet never reads past its end nor stops
    // advancing, whatever the text holds.
    bool atEnd() const { return i_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[i_]; }

    void skipSpace()
    {
        while (i_ < text_.size() &&
               (text_[i_] == ' ' || text_[i_] == '\t' || text_[i_] == '\n' || text_[i_] == '\r')) {
            ++i_;
        }
    }

    QByteArrayView text_;
    qsizetype i_ = 0;
    std::deque<QByteArray> decoded_; // keeps the decoded keys' bytes in place
    QList<JsonTextProblem> problems_;
};

QString whyOf(const JsonTextProblem& p)
{
    return p.value.isNull() ? QStringLiteral("这个键出现了不止一次")
                            : QStringLiteral("须是整数（只能有数字和开头的正负号）");
}

void applyJson(Importer& in, const Place& at, OfficerRecord work, const FieldMeaning& m,
               const QJsonValue& v)
{
    const QString shown = jsonText(v);
    switch (m.kind) {
    case Meaning::Name:
    case Meaning::Biography:
        if (!v.isString()) {
            in.report(at, labelOf(m), shown, QStringLiteral("须是文字"));
        } else {
            in.storeText(at, work, m, v.toString());
        }
        return;
    case Meaning::Officer:
        if (v.isNull()) {
            in.storeOfficer(at, work, m, std::nullopt, shown);
        } else if (const auto n = jsonInteger(v)) {
            in.storeOfficer(at, work, m, n, shown);
        } else {
            in.report(at, labelOf(m), shown, QStringLiteral("须是武将编号，或 null 表示无"));
        }
        return;
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude:
        if (v.isString()) {
            in.storeItem(at, work, m, v.toString());
            return;
        }
        break;
    default:
        break;
    }
    if (const auto n = jsonInteger(v)) {
        in.storeNumber(at, work, m, *n, shown);
    } else {
        in.report(at, labelOf(m), shown,
                  isListed(m) ? QStringLiteral("须是列表中的一项或一个整数")
                              : QStringLiteral("须是整数"));
    }
}

// `flagged`: what the text scan found in this officer, reported here with the officer's place;
// those keys are not read further.
void importJsonOfficer(Importer& in, const QJsonObject& o, int entry,
                       const QList<JsonTextProblem>& flagged)
{
    static const QHash<QString, Field> fields = [] {
        QHash<QString, Field> out;
        for (const Field& f : allFields) {
            out.insert(fieldName(f), f);
        }
        return out;
    }();

    QSet<QString> flaggedKeys;
    for (const JsonTextProblem& p : flagged) {
        flaggedKeys.insert(p.key);
    }
    Place at;
    at.entry = entry;
    int number = 0;
    if (in.options().target) {
        number = *in.options().target;
    } else if (flaggedKeys.contains(kNumberKey)) {
        // Reported below with the others; which number was meant is not known.
    } else if (!o.contains(kNumberKey)) {
        in.report(at, kNumberKey, {}, QStringLiteral("缺少武将编号"));
    } else {
        const QJsonValue v = o.value(kNumberKey);
        number = in.officerNumber(at, kNumberKey, jsonText(v), jsonInteger(v));
    }
    if (number != 0) {
        at.officer = number;
        at.entry = 0;
        if (!in.claim(at, number)) {
            number = 0;
        }
    }
    for (const JsonTextProblem& p : flagged) {
        // Named as the other problems of the key are: a field by its label.
        QString field = p.key;
        if (const auto f = fields.constFind(p.key); f != fields.cend()) {
            field = isDebateSkills(*f)    ? kDebateSkillsLabel.toString()
                    : !isRelationList(*f) ? labelOf(meaningOf(*f))
                                          : field;
        }
        in.report(at, field, p.value, whyOf(p));
    }

    const QJsonValue raw = flaggedKeys.contains(kRawKey) ? QJsonValue() : o.value(kRawKey);
    const bool hasRaw = !raw.isUndefined() && !raw.isNull();
    Record base = in.startFromFile(number);
    if (hasRaw) {
        if (!raw.isString()) {
            in.report(at, kRawKey, jsonText(raw), QStringLiteral("须是十六进制文字"));
        } else {
            in.startFromRaw(at, raw.toString(), base);
        }
    }
    const ConstOfficerRecord from(base);
    Record work = base;

    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        if (key == kNumberKey || key == kRawKey || flaggedKeys.contains(key)) {
            continue;
        }
        const auto found = fields.constFind(key);
        if (found == fields.cend()) {
            in.report(at, key, jsonText(v), QStringLiteral("不是武将的字段"));
            continue;
        }
        const Field& f = *found;
        if (isRelationList(f)) {
            const QJsonArray list = v.toArray();
            if (!v.isArray() || list.size() > kRelationEntries) {
                in.report(at, key, jsonText(v),
                          QStringLiteral("须是最多 %1 个武将编号的列表").arg(kRelationEntries));
                continue;
            }
            for (int e = 0; e < kRelationEntries; ++e) {
                const FieldMeaning& m = meaningOf(relationEntry(f, e));
                const QJsonValue entryValue = e < list.size() ? list[e] : QJsonValue();
                if (entryValue != jsonValue(from, m, in.tables())) {
                    applyJson(in, at, work, m, entryValue);
                }
            }
        } else if (isDebateSkills(f)) {
            QStringList texts;
            bool strings = v.isArray();
            for (const QJsonValue& t : v.toArray()) {
                strings &= t.isString();
                texts.append(t.toString());
            }
            if (!strings) {
                in.report(at, kDebateSkillsLabel.toString(), jsonText(v),
                          QStringLiteral("须是舌战特技的列表，例如 [\"大喝\", \"逆上\"]"));
            } else {
                const QStringList had = debateTexts(from);
                if (QSet<QString>(texts.begin(), texts.end()) !=
                    QSet<QString>(had.begin(), had.end())) {
                    in.storeDebate(at, work, texts, jsonText(v));
                }
            }
        } else {
            const FieldMeaning& m = meaningOf(f);
            if (v != jsonValue(from, m, in.tables())) {
                applyJson(in, at, work, m, v);
            }
        }
    }
    Importer::markCommitted(work, hasRaw, o.contains(fieldName(commitMarker)));
    in.add(at, number, work);
}

void importJson(Importer& in, QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        in.refuse(QStringLiteral("不是有效的 JSON（第 %1 个字节处：%2）")
                      .arg(error.offset + 1)
                      .arg(error.errorString()));
        return;
    }
    const QList<JsonTextProblem> scanned = JsonTextScan(bytes).run();
    QHash<int, QList<JsonTextProblem>> flagged;
    for (const JsonTextProblem& p : scanned) {
        if (p.entry == 0) {
            in.report({}, p.key, p.value, whyOf(p));
        } else {
            flagged[p.entry].append(p);
        }
    }
    if (!in.problems.isEmpty()) {
        return;
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != kFormatName) {
        in.refuse(QStringLiteral("不是 Veltrane 的武将文件（缺少 \"format\": \"%1\"）")
                      .arg(QLatin1StringView(kFormatName)));
        return;
    }
    const QJsonValue version = root.value(QStringLiteral("version"));
    const std::optional<double> v = jsonInteger(version);
    if (!v || *v < 1) {
        in.refuse(QStringLiteral("版本号“%1”无效").arg(jsonText(version)));
        return;
    }
    if (*v > kFormatVersion) {
        in.refuse(
            QStringLiteral("文件的格式版本为 %1，比本程序能读的版本 %2 新，请用新版的程序导入")
                .arg(jsonText(version))
                .arg(kFormatVersion));
        return;
    }
    const QJsonValue officers = root.value(QStringLiteral("officers"));
    if (!officers.isArray()) {
        in.refuse(QStringLiteral("缺少武将列表 \"officers\""));
        return;
    }
    const QJsonArray list = officers.toArray();
    if (in.options().target && list.size() > 1) {
        in.refuse(QStringLiteral("文件中有 %1 名武将，只有一名武将时才能导入到所选的位置")
                      .arg(list.size()));
        return;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list[i].isObject()) {
            Place at;
            at.entry = int(i + 1);
            in.report(at, {}, jsonText(list[i]), QStringLiteral("须是一个武将对象 {…}"));
            continue;
        }
        importJsonOfficer(in, list[i].toObject(), int(i + 1), flagged.value(int(i + 1)));
    }
}

// ---------------------------------------------------------------------------------------------
// Import of CSV.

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

// "850 秦岚", "850" or empty (none); the name is there for people and is not checked.
std::optional<std::optional<double>> csvOfficer(const QString& text)
{
    static const QRegularExpression numbered(QStringLiteral("^([0-9]+)(?:\\s.*)?$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"无") {
        return std::optional<double>();
    }
    const QRegularExpressionMatch match = numbered.match(t);
    if (!match.hasMatch() || match.capturedLength(1) > 9) {
        return std::nullopt;
    }
    return std::optional<double>(match.captured(1).toDouble());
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
    return a == b || withFormBreaks(a) == withFormBreaks(b);
}

void importCsv(Importer& in, QByteArrayView bytes)
{
    const QString text = decodeCsv(bytes);
    const csv::Table table = csv::parse(text);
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
            if (sameText(cell, csvText(from, col, in.tables(), roster))) {
                continue;
            }
            if (col.kind == ColumnKind::Debate) {
                const QStringList texts = csvDebate(cell);
                const QStringList had = debateTexts(from);
                if (QSet<QString>(texts.begin(), texts.end()) !=
                    QSet<QString>(had.begin(), had.end())) {
                    in.storeDebate(at, work, texts, cell);
                }
                continue;
            }
            applyCsv(in, at, work, *col.meaning, cell);
        }
        Importer::markCommitted(work, hasRaw, markerColumn >= 0);
        in.add(at, number, work);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

QByteArray exportOfficers(const OfficerFile& file, std::span<const int> officers,
                          OfficerFormat format, const CodeTables& tables,
                          const ExportOptions& options)
{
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
    return format == OfficerFormat::Json ? exportJson(file, officers, tables)
                                         : exportCsv(file, officers, tables, options.csvRaw);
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
    std::string out;
    JsonWriter(out, tables).officer(file, officer, "");
    out.push_back('\n');
    return QByteArray(out.data(), qsizetype(out.size()));
}

std::vector<int> allOfficers()
{
    std::vector<int> out;
    for (int n = kFirstOfficerNumber; n <= kLastOfficerNumber; ++n) {
        out.push_back(n);
    }
    return out;
}

QString ImportProblem::place() const
{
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
    if (!value.isNull()) {
        const QString shown = value.size() > kShown ? value.left(kShown) + u'…' : value;
        parts.append(QStringLiteral("值“%1”").arg(shown));
    }
    return parts.isEmpty() ? why : parts.join(u' ') + QStringLiteral("：") + why;
}

ImportResult importOfficers(QByteArrayView bytes, const OfficerFile& file, const CodeTables& tables,
                            const ImportOptions& options)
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
    } else if (options.format.value_or(detectFormat(bytes)) == OfficerFormat::Json) {
        importJson(in, bytes);
    } else {
        importCsv(in, bytes);
    }
    return in.finish();
}

OfficerFormat detectFormat(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    for (const char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        return c == '{' || c == '[' ? OfficerFormat::Json : OfficerFormat::Csv;
    }
    return OfficerFormat::Csv;
}

std::optional<OfficerFormat> formatOfFileName(QStringView fileName)
{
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
    // The save would put a regular file in place of a pipe or a device and report success.
    requireRegularFile(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw IoError(file.errorString(), path);
    }
}

} // namespace veltrane
