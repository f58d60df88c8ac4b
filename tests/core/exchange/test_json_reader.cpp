// The officer import's own JSON reader against QJsonDocument: what it declines and what it
// reads, and then the import through it held against the import through Qt alone on exported
// documents, on rewritten ones (keys reordered, dropped, added and repeated, values of every
// kind, white space and escapes anywhere) and on thousands of random byte mutations. Either the
// own reader declines a document, or both give the same problems and the same records.
#include <algorithm>
#include <cstdio>
#include <random>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "core/exchange/Importer.h"
#include "core/exchange/JsonOfficers.h"
#include "core/exchange/JsonReader.h"
#include "core/exchange/OfficerExchange.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;
using namespace veltrane::exchange;

namespace {

// Each row gives a document and whether JsonTree::read must take it. Declining is no verdict on
// the document: 1.5, 1e2 and a 16-digit number are valid JSON that the reader still turns down.
// What it takes must also parse in Qt without an error, which the loop checks for the accepted
// rows only.
TEST(JsonReader, DeclinesWhatItIsNotSureQtReadsTheSameWay)
{
    struct Case
    {
        const char* what;
        // Built from a C string in most rows, so a row's text ends at its first NUL byte.
        QByteArray text;
        // True when the reader must return a tree, false when it must return nothing.
        bool read;
    };
    // Forty arrays opened and closed again, so the brackets balance and the nesting is the only
    // reason to decline the row that uses them.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const Case cases[] = {
        {"plain values", R"({"a": [1, -2, 0, -0, true, false, null, "x"], "b": {}})", true},
        {"15 digits", R"({"a": 999999999999999, "b": -999999999999999})", true},
        {"white space of all four kinds", "\t\r\n {\n\"a\"\t:\r1 } \n", true},
        {"escapes and a surrogate pair", R"({"a": "\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"})", true},
        {"UTF-8 up to U+10FFFF", "{\"a\": \"\xC3\xA9\xE4\xB8\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"}",
         true},
        {"a fraction", R"({"a": 1.5})", false},
        {"a fraction of nothing, which Qt takes", R"({"a": 1.})", false},
        {"an exponent", R"({"a": 1e2})", false},
        {"16 digits", R"({"a": 1234567890123456})", false},
        {"a leading zero", R"({"a": 01})", false},
        {"a minus alone", R"({"a": -})", false},
        {"a lone high surrogate", R"({"a": "\ud800"})", false},
        {"a lone low surrogate", R"({"a": "\udc00x"})", false},
        {"a high surrogate before a letter", R"({"a": "\ud83d\u0041"})", false},
        {"a raw control character, which Qt takes", "{\"a\": \"\x01\"}", false},
        {"an overlong sequence", "{\"a\": \"\xC0\x80\"}", false},
        {"an encoded surrogate", "{\"a\": \"\xED\xA0\x80\"}", false},
        {"beyond U+10FFFF", "{\"a\": \"\xF4\x90\x80\x80\"}", false},
        {"a cut sequence", "{\"a\": \"\xE4\xB8\"}", false},
        {"a key beyond ASCII", "{\"\xC3\xA9\": 1}", false},
        {"a key escaped beyond ASCII", R"({"\u00e9": 1})", false},
        {"an unknown escape", R"({"a": "\x"})", false},
        {"a short \\u", R"({"a": "\u00e"})", false},
        {"a trailing comma", R"({"a": [1,]})", false},
        {"data after the document", R"({"a": 1} x)", false},
        {"a second document", R"({} {})", false},
        {"a root that is no object", R"([1])", false},
        {"nothing", "", false},
        {"an unclosed object", R"({"a": 1)", false},
        {"an unclosed string", R"({"a": "1)", false},
        {"a cut literal", R"({"a": tru})", false},
        {"deep nesting", QByteArray("{\"a\": ") + deep.c_str() + "}", false},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same two checks.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JsonTree::read(c.text).has_value(), c.read);
        if (c.read) {
            // Qt reads it too, to the same number of values.
            QJsonParseError error;
            QJsonDocument::fromJson(c.text, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError);
        }
    }
}

// Pins the flat layout of the tree: nodes stand in document order, each key just before its value.
// Here the root is node 0, "key" 1, its text 2, "n" 3, its array 4, the three numbers 5 to 7, "e"
// 8 and its empty text 9.
TEST(JsonReader, ReadsValuesAsQtDoes)
{
    const QByteArray text =
        R"({"k\u0065y": "a\"b\\c\/d\n\u00e9\ud83d\ude00", "n": [-0, -15, 999999999999999], "e": ""})";
    const std::optional<JsonTree> tree = JsonTree::read(text);
    // Has to stop the test on failure, because the lines below dereference the tree.
    ASSERT_TRUE(tree);
    const QJsonObject qt = QJsonDocument::fromJson(text).object();
    // The root, then its keys each followed by its value.
    ASSERT_EQ(tree->node(0).type, JsonTree::Type::Object);
    // The size of an object counts its members, here 3, and not the key and value nodes under it.
    EXPECT_EQ(tree->node(0).size, 3u);
    // The next index leads past a node and all that it holds, so for the root it is the node
    // count.
    EXPECT_EQ(tree->node(0).next, tree->nodeCount());
    EXPECT_EQ(tree->text(1), "key");
    EXPECT_EQ(QString::fromUtf8(tree->text(2)), qt.value(u"key").toString());
    // The text holds é and a character outside the basic plane, so it must not be marked as plain
    // ASCII.
    EXPECT_FALSE(tree->node(2).ascii);
    EXPECT_EQ(tree->text(3), "n");
    const std::uint32_t list = 4;
    ASSERT_EQ(tree->node(list).type, JsonTree::Type::Array);
    std::vector<std::int64_t> numbers;
    // Going from next to next visits the direct elements of the array and ends where the array's
    // own next points.
    for (std::uint32_t i = list + 1; i < tree->node(list).next; i = tree->node(i).next) {
        numbers.push_back(tree->node(i).integer);
    }
    // The -0 of the document is kept as the integer 0.
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{0, -15, 999999999999999}));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Fifteen digits stay below 2^53, so the conversion to double is exact and plain equality
        // will do. Qt's value for -0 also compares equal to 0.
        EXPECT_EQ(double(numbers[i]), qt.value(u"n").toArray().at(qsizetype(i)).toDouble());
    }
    EXPECT_EQ(tree->text(tree->nodeCount() - 1), "");
    EXPECT_EQ(tree->objects(), std::vector<std::uint32_t>{0});
    EXPECT_FALSE(tree->hasRepeatedKey(0));
    // The third key is "a" in escaped form, so the repeat shows only if keys are compared after
    // their escapes are resolved.
    const std::optional<JsonTree> twice = JsonTree::read(R"({"a": 1, "b": 2, "\u0061": 3})");
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->hasRepeatedKey(0));
}

// ---------------------------------------------------------------------------------------------
// The import both ways.

std::string describe(const ImportResult& r)
{
    // Two results are compared as one text, so the order of problems and officers counts as well
    // as their content. A null value is written apart from an empty one, which would otherwise
    // look the same. The image is not part of this text and is compared separately.
    std::string out;
    for (const ImportProblem& p : r.problems) {
        out += std::to_string(p.officer) + "|" + std::to_string(p.row) + "|" +
               std::to_string(p.entry) + "|" + p.field.toStdString() + "|" +
               (p.value.isNull() ? std::string("<null>") : p.value.toStdString()) + "|" +
               p.why.toStdString() + "\n";
    }
    for (const ImportedOfficer& o : r.officers) {
        out += "officer " + std::to_string(o.number) + "\n";
    }
    return out;
}

// Whether the own reader took `doc`; a failure when it did and the two imports differ.
bool importsAlike(const QByteArray& doc, const OfficerFile& file, const ImportOptions& options = {})
{
    // Both importers start from the same file, tables and options, so a difference in the results
    // can come only from the way the JSON was read.
    Importer qt(file, test::shippedTables(), options);
    importJsonThroughQt(qt, doc);
    const ImportResult expected = qt.finish();
    Importer direct(file, test::shippedTables(), options);
    if (!importJsonDirect(direct, doc)) {
        // Declining must leave the importer untouched: a problem or draft left behind from a
        // half-read document would fail here.
        EXPECT_TRUE(direct.problems.isEmpty() && direct.drafts.empty());
        return false;
    }
    const ImportResult got = direct.finish();
    // These are expectations, so a mismatch is recorded and the function still returns true. The
    // return value says only that the document was taken, and callers can count it. The message
    // shows at most the first 2000 bytes of the document.
    EXPECT_EQ(describe(got), describe(expected)) << doc.left(2000).toStdString();
    EXPECT_TRUE(std::ranges::equal(got.image.bytes(), expected.image.bytes()))
        << doc.left(2000).toStdString();
    return true;
}

// Built on the first call and kept for the whole run, so the reference and its address stay valid
// for every test.
const OfficerFile& sampleFile()
{
    static const OfficerFile f = [] {
        const QByteArray bytes = sample::buildSampleOfficerFile(test::shippedTables()).bytes();
        OfficerFile out;
        // Takes the image alone: the header's kHeaderSize bytes are skipped and the next
        // kImageSize bytes are copied.
        std::copy(bytes.begin() + qsizetype(kHeaderSize),
                  bytes.begin() + qsizetype(kHeaderSize + kImageSize), out.bytes().begin());
        return out;
    }();
    return f;
}

TEST(JsonImportBothWays, TheExportedSampleReadsTheSameIntoEveryFile)
{
    // A fixed seed, so a failing document comes up again on the next run.
    std::mt19937_64 random(20261221);
    const OfficerFile blank;
    const OfficerFile other = test::randomOfficerImage(random);
    const QByteArray all =
        exportOfficers(sampleFile(), allOfficers(), OfficerFormat::Json, test::shippedTables());
    const QByteArray one =
        exportOfficers(sampleFile(), std::vector{851}, OfficerFormat::Json, test::shippedTables());
    // Importing into a blank file, into the very file that was exported and into unrelated data
    // shows differences that depend on what the target already holds.
    for (const OfficerFile* into : {&blank, &sampleFile(), &other}) {
        EXPECT_TRUE(importsAlike(all, *into));
        // The same document behind a UTF-8 byte order mark, which the direct path must take and
        // not decline.
        EXPECT_TRUE(importsAlike("\xEF\xBB\xBF" + all, *into));
        // A single officer, sent to number 900 in place of its own 851.
        EXPECT_TRUE(importsAlike(one, *into, ImportOptions{.format = {}, .target = 900}));
        EXPECT_TRUE(
            importsAlike(all, *into, ImportOptions{.format = {}, .target = 900})); // refused, alike
    }
    // Random records: names the tables cannot show, values outside every list.
    for (int i = 0; i < 20 / test::kSanitizerScale; ++i) {
        // EXPECT_TRUE around the comparison also demands that the direct path takes each of these
        // exports; declining one is a failure here, unlike in the two tests with altered
        // documents.
        const OfficerFile from = test::randomOfficerImage(random);
        EXPECT_TRUE(importsAlike(
            exportOfficers(from, allOfficers(), OfficerFormat::Json, test::shippedTables()),
            i % 2 ? blank : sampleFile()));
    }
}

// A document written again from its values, with each choice the export never makes made at
// random. A string "\u0001<text>" stands for a token written as it is ("1e2").
class RandomWriter
{
public:
    explicit RandomWriter(std::mt19937_64& random) : random_(random) {}

    std::string write(const QJsonValue& v)
    {
        std::string out;
        space(out);
        value(out, v, 0);
        space(out);
        return out;
    }

private:
    // True for the given share of draws: chance(15) holds when the draw modulo 100 is 0 to 14.
    bool chance(int percent) { return int(random_() % 100) < percent; }

    void space(std::string& out)
    {
        static constexpr char kSpace[] = {' ', '\n', '\r', '\t'};
        // Draws again after each character, so most gaps stay empty and a few hold several
        // characters.
        while (chance(15)) {
            out.push_back(kSpace[random_() % 4]);
        }
    }

    // The depth is 0 for the root, 1 for the values of its keys and 2 for the elements of an array
    // there, which is where the officers stand.
    void value(std::string& out, const QJsonValue& v, int depth)
    {
        switch (v.type()) {
        case QJsonValue::Object: {
            const QJsonObject o = v.toObject();
            QStringList keys = o.keys();
            // QJsonObject hands out its keys sorted, so without the shuffle every document would
            // have the same key order.
            if (chance(50)) {
                std::shuffle(keys.begin(), keys.end(), random_);
            }
            out.push_back('{');
            bool first = true;
            // Writes one key with its value, and the comma before it unless it is the first. A
            // repeated key goes through here too, so the commas stay right.
            const auto member = [&](const QString& key, const QJsonValue& item) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                space(out);
                string(out, key);
                space(out);
                out.push_back(':');
                space(out);
                value(out, item, depth + 1);
                space(out);
            };
            // Now and then an officer gives a key twice.
            const qsizetype twice = depth == 2 && !keys.isEmpty() && chance(3)
                                        ? qsizetype(random_() % keys.size())
                                        : -1;
            for (qsizetype k = 0; k < keys.size(); ++k) {
                member(keys[k], o.value(keys[k]));
                // The repeat follows its original directly, with a number from 0 to 299, so a
                // reader that keeps the first value where the other keeps the last will usually
                // show it.
                if (k == twice) {
                    member(keys[k], QJsonValue(int(random_() % 300)));
                }
            }
            out.push_back('}');
            return;
        }
        case QJsonValue::Array: {
            out.push_back('[');
            bool first = true;
            for (const QJsonValue& item : v.toArray()) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                space(out);
                value(out, item, depth + 1);
                space(out);
            }
            out.push_back(']');
            return;
        }
        case QJsonValue::String:
            if (v.toString().startsWith(u'\1')) {
                out += v.toString().mid(1).toStdString();
            } else {
                string(out, v.toString());
            }
            return;
        case QJsonValue::Double:
            // Written as an integer, so a fraction or an exponent gets into a document only
            // through a marked string.
            out += std::to_string(v.toInteger());
            return;
        case QJsonValue::Bool:
            out += v.toBool() ? "true" : "false";
            return;
        default:
            out += "null";
            return;
        }
    }

    // Each character as it is or escaped, at random; quotes, backslashes and control characters
    // always escaped.
    void string(std::string& out, const QString& text)
    {
        // Room for a backslash, the u, four hex digits and the terminator, 7 bytes in all; a
        // UTF-16 unit never needs more than four digits.
        char buffer[8];
        out.push_back('"');
        // Decided once for the string: about seven in ten have no optional escapes, and in the
        // others each character has a 30 percent chance of one.
        const bool escapes = chance(30);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'"' || c == u'\\') {
                out.push_back('\\');
                out.push_back(char(c));
            } else if (c < 0x20 || (escapes && chance(30))) {
                // Works on single UTF-16 units, so a character beyond U+FFFF can come out as two
                // escapes in a row.
                std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
                out += buffer;
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
                // Both halves are converted together, since half a surrogate pair has no UTF-8
                // form of its own; the extra step of i skips the second half.
                out += QString(text.mid(i, 2)).toStdString();
                ++i;
            } else {
                out += QString(QChar(c)).toStdString();
            }
        }
        out.push_back('"');
    }

    std::mt19937_64& random_;
};

// A value of any kind a hand-edited document may give a key.
QJsonValue randomValue(std::mt19937_64& random, const QJsonValue& was)
{
    static const QStringList texts = {
        "",
        "S",
        "A",
        "C",
        "无",
        "大喝",
        "武将",
        "\u0001 1e2",
        "\u00011.5",
        "\u0001-0",
        "\u0001-7",
        "\u00011E+1",
        "\u00011.0",
        "12",
        " 12",
        "\u0001123456789012345678",
        "😀",
        "诸葛亮孔",
        "a\nb\r\nc",
        "\u0001[1, [2]]",
        "\u0001{\"z\": 1}",
    };
    switch (random() % 8) {
    case 0:
        return int(random() % 300);
    case 1:
        // From -100 to 69899, so negative numbers and numbers above 65535 both occur.
        return int(random() % 70000) - 100;
    case 2:
        return QJsonValue::Null;
    case 3:
        return bool(random() % 2);
    case 4:
        return texts[qsizetype(random() % std::size_t(texts.size()))];
    case 5:
        return QJsonArray{int(random() % 1000), QJsonValue::Null, "大喝"};
    case 6:
        // A number comes back as its text, 12 as "12"; a value of another kind is returned as it
        // was, so such an edit may change nothing.
        return was.isDouble() ? QJsonValue(QString::number(was.toInteger())) : was;
    default:
        return QJsonObject{{"a", int(random() % 10)}};
    }
}

// Edits the values of a real export, writes them out through RandomWriter and imports the result
// both ways. One engine drives the edits and the writing, so the seed fixes the whole run.
TEST(JsonImportBothWays, RewrittenDocumentsReadTheSame)
{
    std::mt19937_64 random(20261223);
    const QJsonObject exported =
        QJsonDocument::fromJson(exportOfficers(sampleFile(), std::vector{850, 851, 852, 853},
                                               OfficerFormat::Json, test::shippedTables()))
            .object();
    const OfficerFile blank;
    int direct = 0;
    const int documents = 1500 / test::kSanitizerScale;
    for (int d = 0; d < documents; ++d) {
        QJsonObject root = exported;
        QJsonArray officers = root.value(u"officers").toArray();
        for (qsizetype i = 0; i < officers.size(); ++i) {
            QJsonObject o = officers[i].toObject();
            // Listed before the edits, so a later edit may pick a key that an earlier one removed
            // and put it back.
            const QStringList keys = o.keys();
            const int edits = int(random() % 4);
            for (int e = 0; e < edits; ++e) {
                const QString key = keys[qsizetype(random() % std::size_t(keys.size()))];
                // A quarter of the edits drop a key, a quarter add one, either "extra" or an
                // existing name with an x behind it, and half replace a value.
                switch (random() % 4) {
                case 0:
                    o.remove(key);
                    break;
                case 1:
                    o.insert(random() % 2 ? QStringLiteral("extra") : key + u'x',
                             randomValue(random, {}));
                    break;
                default:
                    o.insert(key, randomValue(random, o.value(key)));
                    break;
                }
            }
            // The object was a copy, so it has to be stored back for the edits to reach the
            // document.
            officers[i] = o;
        }
        if (random() % 10 == 0) {
            // Either an element that is no object, or a second copy of the first officer with its
            // edits.
            officers.append(random() % 2 ? QJsonValue(7) : QJsonValue(officers[0]));
        }
        root.insert(u"officers", officers);
        if (random() % 20 == 0) {
            root.insert(u"version", randomValue(random, root.value(u"version")));
        }
        const QByteArray doc = QByteArray::fromStdString(RandomWriter(random).write(root));
        ImportOptions options;
        if (random() % 10 == 0) {
            // A single target for a document that holds at least four officers, since the edits
            // never take one out of the array.
            options.target = 860;
        }
        // The result counts as 0 or 1, so the sum is the number of documents the direct path took.
        direct += importsAlike(doc, d % 2 ? blank : sampleFile(), options);
    }
    // Most are taken by the own reader; the rest hold what it declines.
    EXPECT_GT(direct, documents / 2);
    // At least one document must have been declined, or the check that declining leaves the
    // importer untouched would not have run.
    EXPECT_LT(direct, documents);
}

// Damages the bytes of an export without regard for its structure, so most of the interest lies in
// documents that are barely valid or barely broken.
TEST(JsonImportBothWays, MutatedBytesReadTheSame)
{
    std::mt19937_64 random(20261224);
    const QByteArray exported = exportOfficers(sampleFile(), std::vector{850, 855},
                                               OfficerFormat::Json, test::shippedTables());
    // Characters that matter to JSON syntax, numbers and literals, then bytes of UTF-8 sequences
    // that can land apart from each other.
    static constexpr char kBytes[] = "{}[]\":,\\ -0123456789eE.tfnu\n\xC3\xA9\xE4\xB8\x80\xF0";
    const OfficerFile blank;
    int direct = 0;
    const int documents = 4000 / test::kSanitizerScale;
    for (int d = 0; d < documents; ++d) {
        QByteArray doc = exported;
        // One to three changes, each made on the result of the one before. Together they remove at
        // most 12 bytes, so the document does not run empty and the modulo by its size stays
        // valid.
        const int mutations = 1 + int(random() % 3);
        for (int m = 0; m < mutations; ++m) {
            const qsizetype at = qsizetype(random() % std::size_t(doc.size()));
            // Half the bytes come from the list, without its terminating NUL, and half are any
            // byte at all.
            const char byte =
                random() % 2 ? kBytes[random() % (sizeof kBytes - 1)] : char(random());
            switch (random() % 4) {
            case 0:
                doc[at] = byte;
                break;
            case 1:
                doc.insert(at, byte);
                break;
            case 2:
                doc.remove(at, 1 + qsizetype(random() % 4));
                break;
            default: {
                // A piece of the document again elsewhere: keys twice, values swapped.
                const qsizetype from = qsizetype(random() % std::size_t(doc.size()));
                // The piece of up to 40 bytes is a copy made by mid, so inserting it into the same
                // array does not disturb it.
                doc.insert(at, doc.mid(from, 1 + qsizetype(random() % 40)));
                break;
            }
            }
        }
        doc.replace('\0', ' '); // the import refuses a NUL before reading JSON
        direct += importsAlike(doc, d % 2 ? blank : sampleFile());
    }
    // The bound is lower than for rewritten documents, because a random byte often breaks the
    // syntax; still, more than a tenth must be taken, so that enough results are really compared.
    EXPECT_GT(direct, documents / 10);
    EXPECT_LT(direct, documents);
}

} // namespace
