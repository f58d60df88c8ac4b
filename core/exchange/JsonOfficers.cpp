#include "core/exchange/JsonOfficers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include "core/common/JsonText.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/Importer.h"
#include "core/textconv/CodeTables.h"

namespace veltrane::exchange {

namespace {

// ---------------------------------------------------------------------------------------------
// Export. JSON by hand, so that each officer's keys keep the record layout's order, which
// QJsonObject would sort.

void appendJson(std::string& out, const FieldText& t)
{
    switch (t.kind) {
    case FieldText::Kind::Number:
        appendNumber(out, t.number);
        return;
    case FieldText::Kind::Text:
        appendJsonString(out, QStringView(t.text));
        return;
    case FieldText::Kind::None:
        out.append("null");
        return;
    }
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

// The debate skills' tokens, keyed above every repeatKey.
constexpr std::uint32_t kDebateKey = 1u << 24;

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
        // A reference is a bare number here (or null): only a list item's text is worth keeping.
        if (!repeats(m) || m.kind == Meaning::Officer) {
            appendJson(out_, fieldText(rec, m, TextDialect::Json, tables_));
            return;
        }
        out_.append(tokens_.get(repeatKey(m, storedValue(rec, m)), [&](std::string& token) {
            appendJson(token, fieldText(rec, m, TextDialect::Json, tables_));
        }));
    }

    void relations(ConstOfficerRecord rec,
                   const std::array<const FieldMeaning*, kRelationEntries>& list)
    {
        out_.push_back('[');
        for (std::size_t e = 0; e < list.size(); ++e) {
            if (e > 0) {
                out_.append(", ");
            }
            value(rec, *list[e]);
        }
        out_.push_back(']');
    }

    void debate(std::uint8_t bits)
    {
        out_.append(tokens_.get(kDebateKey | bits, [bits](std::string& token) {
            token.push_back('[');
            bool first = true;
            for (const QString& text : debateTexts(bits)) {
                if (!first) {
                    token.append(", ");
                }
                first = false;
                appendJsonString(token, QStringView(text));
            }
            token.push_back(']');
        }));
    }

    std::string& out_;
    const CodeTables& tables_;
    Tokens tokens_;
};

// ---------------------------------------------------------------------------------------------
// Import.

// Whether a document's value is what the start holds, as the export would write it.
bool sameJson(const QJsonValue& v, const FieldText& t)
{
    switch (t.kind) {
    case FieldText::Kind::Number:
        return v.isDouble() && v.toDouble() == double(t.number);
    case FieldText::Kind::Text:
        return v.isString() && v.toString() == t.text;
    case FieldText::Kind::None:
        return v.isNull();
    }
    return false;
}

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
    // `doc` is what the parser made of `text`: it keeps one value of a key given twice, so an
    // object with as many keys in the text as it has holds no key twice.
    JsonTextScan(QByteArrayView text, const QJsonDocument& doc)
        : text_(text), rootKeys_(doc.isObject() ? doc.object().size() : -1),
          officers_(doc.object().value(QLatin1StringView("officers")).toArray())
    {
    }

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

    // The number of keys the parser kept of the object at `depth` (the root, an officer), -1 for
    // the objects inside values, which are few and small.
    qsizetype parsedKeys(int depth, const At& at) const
    {
        if (depth == 0) {
            return rootKeys_;
        }
        if (depth == 2 && at.entry >= 1 && at.entry <= officers_.size()) {
            return officers_.at(at.entry - 1).toObject().size();
        }
        return -1;
    }

    void object(int depth, At at)
    {
        ++i_;
        std::vector<QByteArrayView> keys;
        keys.reserve(64);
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
        if (qsizetype(keys.size()) == parsedKeys(depth, at)) {
            return; // no key twice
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
    qsizetype rootKeys_;
    QJsonArray officers_;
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
    // Each field by its key, with its meanings found once (meaningOf searches the table).
    struct NamedField
    {
        Field field;
        const FieldMeaning* meaning = nullptr;                       // of a field of one meaning
        std::array<const FieldMeaning*, kRelationEntries> entries{}; // of a list of officers
    };
    static const QHash<QString, NamedField> fields = [] {
        QHash<QString, NamedField> out;
        for (const Field& f : allFields) {
            NamedField named{f};
            if (isRelationList(f)) {
                for (int e = 0; e < kRelationEntries; ++e) {
                    named.entries[std::size_t(e)] = &meaningOf(relationEntry(f, e));
                }
            } else if (!isDebateSkills(f)) {
                named.meaning = &meaningOf(f);
            }
            out.insert(fieldName(f), named);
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
            field = isDebateSkills(f->field)    ? kDebateSkillsLabel.toString()
                    : !isRelationList(f->field) ? labelOf(*f->meaning)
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
        const Field& f = found->field;
        if (isRelationList(f)) {
            const QJsonArray list = v.toArray();
            if (!v.isArray() || list.size() > kRelationEntries) {
                in.report(at, key, jsonText(v),
                          QStringLiteral("须是最多 %1 个武将编号的列表").arg(kRelationEntries));
                continue;
            }
            for (int e = 0; e < kRelationEntries; ++e) {
                const FieldMeaning& m = *found->entries[std::size_t(e)];
                const QJsonValue entryValue = e < list.size() ? list[e] : QJsonValue();
                if (!sameJson(entryValue, in.startText(from, m, TextDialect::Json))) {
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
                // In the export's order they are equal as they stand.
                const QStringList had = debateTexts(readU8(from, debateSkills));
                if (texts != had && QSet<QString>(texts.begin(), texts.end()) !=
                                        QSet<QString>(had.begin(), had.end())) {
                    in.storeDebate(at, work, texts, jsonText(v));
                }
            }
        } else {
            const FieldMeaning& m = *found->meaning;
            if (!sameJson(v, in.startText(from, m, TextDialect::Json))) {
                applyJson(in, at, work, m, v);
            }
        }
    }
    Importer::markCommitted(work, hasRaw, o.contains(fieldName(commitMarker)));
    in.add(at, number, work);
}

} // namespace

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
    const QList<JsonTextProblem> scanned = JsonTextScan(bytes, doc).run();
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

QByteArray exportJsonObject(const OfficerFile& file, int officer, const CodeTables& tables)
{
    std::string out;
    JsonWriter(out, tables).officer(file, officer, "");
    out.push_back('\n');
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace veltrane::exchange
