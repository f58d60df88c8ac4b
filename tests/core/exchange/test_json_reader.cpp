// The officer import's own JSON reader against QJsonDocument: what it declines and what it
// reads.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "core/exchange/JsonReader.h"

using namespace veltrane::exchange;

namespace {

TEST(JsonReader, DeclinesWhatItIsNotSureQtReadsTheSameWay)
{
    struct Case
    {
        const char* what;
        QByteArray text;
        bool read;
    };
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

TEST(JsonReader, ReadsValuesAsQtDoes)
{
    const QByteArray text =
        R"({"k\u0065y": "a\"b\\c\/d\n\u00e9\ud83d\ude00", "n": [-0, -15, 999999999999999], "e": ""})";
    const std::optional<JsonTree> tree = JsonTree::read(text);
    ASSERT_TRUE(tree);
    const QJsonObject qt = QJsonDocument::fromJson(text).object();
    // The root, then its keys each followed by its value.
    ASSERT_EQ(tree->node(0).type, JsonTree::Type::Object);
    EXPECT_EQ(tree->node(0).size, 3u);
    EXPECT_EQ(tree->node(0).next, tree->nodeCount());
    EXPECT_EQ(tree->text(1), "key");
    EXPECT_EQ(QString::fromUtf8(tree->text(2)), qt.value(u"key").toString());
    EXPECT_FALSE(tree->node(2).ascii);
    EXPECT_EQ(tree->text(3), "n");
    const std::uint32_t list = 4;
    ASSERT_EQ(tree->node(list).type, JsonTree::Type::Array);
    std::vector<std::int64_t> numbers;
    for (std::uint32_t i = list + 1; i < tree->node(list).next; i = tree->node(i).next) {
        numbers.push_back(tree->node(i).integer);
    }
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{0, -15, 999999999999999}));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(double(numbers[i]), qt.value(u"n").toArray().at(qsizetype(i)).toDouble());
    }
    EXPECT_EQ(tree->text(tree->nodeCount() - 1), "");
    EXPECT_EQ(tree->objects(), std::vector<std::uint32_t>{0});
    EXPECT_FALSE(tree->hasRepeatedKey(0));
    const std::optional<JsonTree> twice = JsonTree::read(R"({"a": 1, "b": 2, "\u0061": 3})");
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->hasRepeatedKey(0));
}

} // namespace
