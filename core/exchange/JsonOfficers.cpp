#include "core/exchange/JsonOfficers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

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
#include "core/exchange/JsonReader.h"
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

// ---------------------------------------------------------------------------------------------
// The same values as the own reader holds them (core/exchange/JsonReader.h), with the names
// QJsonValue gives them, so that one import reads both. The reader takes only documents that
// QJsonDocument reads to the same values: whole numbers of up to 15 digits (which Qt keeps as
// integers), strings of good UTF-8, keys of ASCII and none twice in an object.

class TreeArray;

class TreeValue
{
public:
    TreeValue() = default; // as QJsonValue::Undefined: nothing there
    TreeValue(const JsonTree& tree, std::uint32_t index) : tree_(&tree), index_(index) {}
    // A null that is not in the document, as QJsonValue() is.
    static TreeValue null()
    {
        TreeValue v;
        v.null_ = true;
        return v;
    }

    JsonTree::Type type() const { return tree_->node(index_).type; }
    bool isUndefined() const { return tree_ == nullptr && !null_; }
    bool isNull() const { return null_ || is(JsonTree::Type::Null); }
    bool isString() const { return is(JsonTree::Type::String); }
    bool isArray() const { return is(JsonTree::Type::Array); }
    bool isObject() const { return is(JsonTree::Type::Object); }
    bool isInteger() const { return is(JsonTree::Type::Integer); }
    std::int64_t integer() const { return tree_->node(index_).integer; }
    bool isAscii() const { return tree_->node(index_).ascii; }
    std::string_view utf8() const { return tree_->text(index_); }

    QString toString() const
    {
        if (!isString()) {
            return {};
        }
        const std::string_view text = utf8();
        return isAscii() ? QString::fromLatin1(text.data(), qsizetype(text.size()))
                         : QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    TreeArray toArray() const;

    // The value as QJsonDocument would have read it, for the texts of whole arrays and objects.
    QJsonValue toQt() const
    {
        if (isUndefined()) {
            return QJsonValue(QJsonValue::Undefined);
        }
        if (null_) {
            return QJsonValue(QJsonValue::Null);
        }
        switch (type()) {
        case JsonTree::Type::Null:
            return QJsonValue(QJsonValue::Null);
        case JsonTree::Type::False:
            return false;
        case JsonTree::Type::True:
            return true;
        case JsonTree::Type::Integer:
            return qint64(integer());
        case JsonTree::Type::String:
            return toString();
        case JsonTree::Type::Array: {
            QJsonArray out;
            for (std::uint32_t i = index_ + 1; i < next(); i = tree_->node(i).next) {
                out.append(TreeValue(*tree_, i).toQt());
            }
            return out;
        }
        case JsonTree::Type::Object: {
            QJsonObject out;
            for (std::uint32_t k = index_ + 1; k < next(); k = tree_->node(k + 1).next) {
                out.insert(TreeValue(*tree_, k).toString(), TreeValue(*tree_, k + 1).toQt());
            }
            return out;
        }
        }
        return {};
    }

    const JsonTree* tree() const { return tree_; }
    std::uint32_t index() const { return index_; }
    std::uint32_t next() const { return tree_->node(index_).next; }

private:
    bool is(JsonTree::Type t) const { return tree_ != nullptr && type() == t; }

    const JsonTree* tree_ = nullptr;
    std::uint32_t index_ = 0;
    bool null_ = false;
};

QJsonValue nullOf(const QJsonValue&)
{
    return QJsonValue();
}

TreeValue nullOf(const TreeValue&)
{
    return TreeValue::null();
}

// An array's items; empty for a value that is not an array, as QJsonValue::toArray gives.
class TreeArray
{
public:
    class Iterator
    {
    public:
        Iterator(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
        TreeValue operator*() const { return TreeValue(*tree_, index_); }
        Iterator& operator++()
        {
            index_ = tree_->node(index_).next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const JsonTree* tree_;
        std::uint32_t index_;
    };

    TreeArray() = default;
    explicit TreeArray(const TreeValue& array) : array_(array) {}

    qsizetype size() const
    {
        return array_.isUndefined() ? 0 : array_.tree()->node(array_.index()).size;
    }
    TreeValue operator[](qsizetype i) const
    {
        std::uint32_t at = array_.index() + 1;
        for (; i > 0; --i) {
            at = array_.tree()->node(at).next;
        }
        return TreeValue(*array_.tree(), at);
    }
    Iterator begin() const
    {
        return array_.isUndefined() ? Iterator(nullptr, 0)
                                    : Iterator(array_.tree(), array_.index() + 1);
    }
    Iterator end() const
    {
        return array_.isUndefined() ? Iterator(nullptr, 0) : Iterator(array_.tree(), array_.next());
    }

private:
    TreeValue array_;
};

TreeArray TreeValue::toArray() const
{
    return isArray() ? TreeArray(*this) : TreeArray();
}

bool sameJson(const TreeValue& v, const FieldText& t)
{
    switch (t.kind) {
    case FieldText::Kind::Number:
        return v.isInteger() && double(v.integer()) == double(t.number);
    case FieldText::Kind::Text: {
        if (!v.isString()) {
            return false;
        }
        const std::string_view text = v.utf8();
        if (v.isAscii()) {
            return QLatin1StringView(text.data(), qsizetype(text.size())) == t.text;
        }
        return QString::fromUtf8(text.data(), qsizetype(text.size())) == t.text;
    }
    case FieldText::Kind::None:
        return v.isNull();
    }
    return false;
}

QString jsonText(const TreeValue& v)
{
    if (v.isUndefined()) {
        return {};
    }
    if (v.isNull()) {
        return QStringLiteral("null");
    }
    switch (v.type()) {
    case JsonTree::Type::String:
        return v.toString();
    case JsonTree::Type::Null:
        return QStringLiteral("null");
    case JsonTree::Type::False:
        return QStringLiteral("false");
    case JsonTree::Type::True:
        return QStringLiteral("true");
    case JsonTree::Type::Integer:
        return QString::number(qint64(v.integer()));
    case JsonTree::Type::Array:
    case JsonTree::Type::Object:
        return jsonText(v.toQt());
    }
    return {};
}

std::optional<double> jsonInteger(const TreeValue& v)
{
    if (!v.isInteger()) {
        return std::nullopt;
    }
    return double(v.integer());
}

// An object of the tree, its keys found by a walk: the root, which has three.
class TreeObject
{
public:
    explicit TreeObject(const TreeValue& object) : object_(object) {}

    TreeValue value(const QString& key) const
    {
        const JsonTree& tree = *object_.tree();
        for (std::uint32_t k = object_.index() + 1; k < object_.next(); k = tree.node(k + 1).next) {
            const std::string_view name = tree.text(k);
            if (QLatin1StringView(name.data(), qsizetype(name.size())) == key) {
                return TreeValue(tree, k + 1);
            }
        }
        return {};
    }

private:
    TreeValue object_;
};

// Each field by its key, with its meanings found once (meaningOf searches the table).
struct NamedField
{
    Field field;
    const FieldMeaning* meaning = nullptr;                       // of a field of one meaning
    std::array<const FieldMeaning*, kRelationEntries> entries{}; // of a list of officers
};

const QHash<QString, NamedField>& namedFields()
{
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
    return fields;
}

// An officer's keys as the export writes them: "number", every field in the record layout's
// order, "raw". A key's place in this list is its slot.
struct OfficerKeys
{
    static constexpr std::size_t kCount = allFields.size() + 2;
    static constexpr std::size_t kNumber = 0;
    static constexpr std::size_t kRaw = kCount - 1;

    std::array<std::string_view, kCount> names{};
    std::array<const NamedField*, kCount> fields{}; // null for "number" and "raw"
    std::array<std::uint8_t, kCount> inKeyOrder{};  // the slots as QJsonObject orders the keys
    std::unordered_map<std::string_view, std::uint8_t> slotOfName;
    QHash<QString, std::uint8_t> slotOfKey;

    static const OfficerKeys& get()
    {
        static const OfficerKeys keys;
        return keys;
    }

private:
    OfficerKeys()
    {
        static_assert(kCount <= 255);
        names[kNumber] = "number";
        names[kRaw] = "raw";
        for (std::size_t i = 0; i < allFields.size(); ++i) {
            names[i + 1] = allFields[i].name;
            fields[i + 1] = &*namedFields().constFind(fieldName(allFields[i]));
        }
        for (std::size_t s = 0; s < kCount; ++s) {
            inKeyOrder[s] = std::uint8_t(s);
            slotOfName.emplace(names[s], std::uint8_t(s));
            slotOfKey.insert(QString::fromLatin1(names[s].data(), qsizetype(names[s].size())),
                             std::uint8_t(s));
        }
        // ASCII keys: their bytes' order is the UTF-16 order QJsonObject keeps.
        std::sort(inKeyOrder.begin(), inKeyOrder.end(),
                  [&](std::uint8_t a, std::uint8_t b) { return names[a] < names[b]; });
    }
};

// An officer's object of the tree, its keys sorted into their slots once.
class TreeOfficer
{
public:
    // False when the object holds a key twice.
    bool index(const JsonTree& tree, std::uint32_t object)
    {
        const OfficerKeys& keys = OfficerKeys::get();
        tree_ = &tree;
        slots_.fill(0);
        std::size_t expected = 0; // the export's order, tried before the table
        for (std::uint32_t k = object + 1; k < tree.node(object).next; k = tree.node(k + 1).next) {
            const std::string_view name = tree.text(k);
            std::size_t slot = OfficerKeys::kCount;
            if (expected < OfficerKeys::kCount && keys.names[expected] == name) {
                slot = expected;
            } else if (const auto found = keys.slotOfName.find(name);
                       found != keys.slotOfName.end()) {
                slot = found->second;
            }
            if (slot == OfficerKeys::kCount) {
                others_.push_back({name, k + 1});
                continue;
            }
            if (slots_[slot] != 0) {
                return false;
            }
            slots_[slot] = k + 1; // a value is never the root, node 0
            expected = slot + 1;
        }
        std::sort(others_.begin(), others_.end());
        return std::adjacent_find(others_.begin(), others_.end(), [](const auto& a, const auto& b) {
                   return a.first == b.first;
               }) == others_.end();
    }

    bool contains(const QString& key) const { return !value(key).isUndefined(); }

    TreeValue value(const QString& key) const
    {
        const OfficerKeys& keys = OfficerKeys::get();
        if (const auto found = keys.slotOfKey.constFind(key); found != keys.slotOfKey.cend()) {
            return at(*found);
        }
        for (const auto& [name, value] : others_) {
            if (QLatin1StringView(name.data(), qsizetype(name.size())) == key) {
                return TreeValue(*tree_, value);
            }
        }
        return {};
    }

    // Calls visit(field, key, value) for every key but "number" and "raw", in QJsonObject's
    // order; `field` is null for a key that is no field's, `key` makes the key's text.
    template <class Visit>
    void forEachField(Visit visit) const
    {
        const OfficerKeys& keys = OfficerKeys::get();
        std::size_t other = 0;
        const auto visitOthersBefore = [&](std::string_view name) {
            for (; other < others_.size() && others_[other].first < name; ++other) {
                const std::string_view key = others_[other].first;
                visit(
                    nullptr,
                    [key] { return QString::fromLatin1(key.data(), qsizetype(key.size())); },
                    TreeValue(*tree_, others_[other].second));
            }
        };
        for (const std::uint8_t slot : keys.inKeyOrder) {
            if (slots_[slot] == 0) {
                continue;
            }
            visitOthersBefore(keys.names[slot]);
            if (slot == OfficerKeys::kNumber || slot == OfficerKeys::kRaw) {
                continue;
            }
            const std::string_view name = keys.names[slot];
            visit(
                keys.fields[slot],
                [name] { return QString::fromLatin1(name.data(), qsizetype(name.size())); },
                at(slot));
        }
        for (; other < others_.size(); ++other) {
            const std::string_view key = others_[other].first;
            visit(
                nullptr, [key] { return QString::fromLatin1(key.data(), qsizetype(key.size())); },
                TreeValue(*tree_, others_[other].second));
        }
    }

private:
    TreeValue at(std::size_t slot) const
    {
        return slots_[slot] == 0 ? TreeValue() : TreeValue(*tree_, slots_[slot]);
    }

    const JsonTree* tree_ = nullptr;
    std::array<std::uint32_t, OfficerKeys::kCount> slots_{};
    std::vector<std::pair<std::string_view, std::uint32_t>> others_; // keys of no field, sorted
};

// The same walk over a QJsonObject, its keys looked up by their text.
template <class Visit>
void forEachField(const QJsonObject& o, const QSet<QString>& flaggedKeys, Visit visit)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        if (key == kNumberKey || key == kRawKey || flaggedKeys.contains(key)) {
            continue;
        }
        const auto found = namedFields().constFind(key);
        visit(
            found == namedFields().cend() ? nullptr : &*found, [&key] { return key; }, it.value());
    }
}

template <class Visit>
void forEachField(const TreeOfficer& o, const QSet<QString>& flaggedKeys, Visit visit)
{
    Q_ASSERT(flaggedKeys.isEmpty()); // the reader takes no document the text scan flags
    o.forEachField(visit);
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

template <class Value>
void applyJson(Importer& in, const Place& at, OfficerRecord work, const FieldMeaning& m,
               const Value& v)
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
template <class Object>
void importJsonOfficer(Importer& in, const Object& o, int entry,
                       const QList<JsonTextProblem>& flagged)
{
    const QHash<QString, NamedField>& fields = namedFields();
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
        const auto v = o.value(kNumberKey);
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

    using Value = decltype(o.value(kRawKey));
    const Value raw = flaggedKeys.contains(kRawKey) ? nullOf(Value()) : o.value(kRawKey);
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

    forEachField(o, flaggedKeys, [&](const NamedField* found, const auto& key, const Value& v) {
        if (!found) {
            in.report(at, key(), jsonText(v), QStringLiteral("不是武将的字段"));
            return;
        }
        const Field& f = found->field;
        if (isRelationList(f)) {
            const auto list = v.toArray();
            if (!v.isArray() || list.size() > kRelationEntries) {
                in.report(at, key(), jsonText(v),
                          QStringLiteral("须是最多 %1 个武将编号的列表").arg(kRelationEntries));
                return;
            }
            for (int e = 0; e < kRelationEntries; ++e) {
                const FieldMeaning& m = *found->entries[std::size_t(e)];
                const Value entryValue = e < list.size() ? Value(list[e]) : nullOf(v);
                if (!sameJson(entryValue, in.startText(from, m, TextDialect::Json))) {
                    applyJson(in, at, work, m, entryValue);
                }
            }
        } else if (isDebateSkills(f)) {
            QStringList texts;
            bool strings = v.isArray();
            for (const Value& t : v.toArray()) {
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
    });
    Importer::markCommitted(work, hasRaw, o.contains(fieldName(commitMarker)));
    in.add(at, number, work);
}

// What follows the text scan: the root's checks, then each officer. `officerAt(item, i)` is the
// object of the i-th item of "officers".
template <class Root, class Officers, class OfficerAt>
void importJsonRoot(Importer& in, bool isObject, const Root& root,
                    const QHash<int, QList<JsonTextProblem>>& flagged, OfficerAt officerAt)
{
    if (!isObject || root.value(QStringLiteral("format")).toString() != kFormatName) {
        in.refuse(QStringLiteral("不是 Veltrane 的武将文件（缺少 \"format\": \"%1\"）")
                      .arg(QLatin1StringView(kFormatName)));
        return;
    }
    const auto version = root.value(QStringLiteral("version"));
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
    const auto officers = root.value(QStringLiteral("officers"));
    if (!officers.isArray()) {
        in.refuse(QStringLiteral("缺少武将列表 \"officers\""));
        return;
    }
    const Officers list = officers.toArray();
    if (in.options().target && list.size() > 1) {
        in.refuse(QStringLiteral("文件中有 %1 名武将，只有一名武将时才能导入到所选的位置")
                      .arg(list.size()));
        return;
    }
    qsizetype i = 0;
    for (const auto& item : list) {
        if (!item.isObject()) {
            Place at;
            at.entry = int(i + 1);
            in.report(at, {}, jsonText(item), QStringLiteral("须是一个武将对象 {…}"));
        } else {
            importJsonOfficer(in, officerAt(item, i), int(i + 1), flagged.value(int(i + 1)));
        }
        ++i;
    }
}

} // namespace

void importJsonThroughQt(Importer& in, QByteArrayView bytes)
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
    importJsonRoot<QJsonObject, QJsonArray>(
        in, doc.isObject(), doc.object(), flagged,
        [](const QJsonValue& item, qsizetype) { return item.toObject(); });
}

bool importJsonDirect(Importer& in, QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    const std::optional<JsonTree> tree = JsonTree::read(bytes);
    if (!tree) {
        return false;
    }
    // Every object checked for a key given twice before anything is read: the officers' as
    // their keys go into slots, the others (the root, any inside a value) by their keys sorted.
    const TreeValue rootValue(*tree, 0);
    if (tree->hasRepeatedKey(0)) {
        return false;
    }
    const TreeObject root(rootValue);
    std::vector<TreeOfficer> officers;
    std::vector<std::uint32_t> officerObjects;
    if (const TreeValue list = root.value(QStringLiteral("officers")); list.isArray()) {
        officers.resize(std::size_t(list.toArray().size()));
        std::size_t i = 0;
        for (const TreeValue item : list.toArray()) {
            if (item.isObject()) {
                if (!officers[i].index(*tree, item.index())) {
                    return false;
                }
                officerObjects.push_back(item.index());
            }
            ++i;
        }
    }
    auto officer = officerObjects.begin();
    for (const std::uint32_t object : tree->objects()) {
        if (officer != officerObjects.end() && *officer == object) {
            ++officer;
        } else if (object != 0 && tree->hasRepeatedKey(object)) {
            return false;
        }
    }
    importJsonRoot<TreeObject, TreeArray>(in, true, root, {},
                                          [&](const TreeValue&, qsizetype i) -> const TreeOfficer& {
                                              return officers[std::size_t(i)];
                                          });
    return true;
}

void importJson(Importer& in, QByteArrayView bytes)
{
    if (!importJsonDirect(in, bytes)) {
        importJsonThroughQt(in, bytes);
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
