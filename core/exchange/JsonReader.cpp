/*
 * Parses JSON text in one recursive-descent pass into a flat array of nodes, or gives up with no
 * result at the first thing it does not accept. JsonTree::read sets up an empty tree and hands it
 * to a Reader, whose cursor moves through the input while value() picks a method by the next byte.
 * Containers open their node before their children and close it after them, which yields the text
 * order and the `next` links that hasRepeatedKey walks. Strings without escapes stay views of the
 * input; the others are decoded into one shared buffer, and nodes hold offsets into either.
 */
#include "core/exchange/JsonReader.h"

#include <algorithm>

namespace veltrane::exchange {

namespace {

// Our documents nest four deep; a deeper one goes the slower way, which knows Qt's limit.
constexpr int kMaxDepth = 32;
// 15 digits stay exact in a double and below the 1e15 where the import's texts change form.
constexpr int kMaxDigits = 15;

// Just the four whitespace characters of JSON, unlike std::isspace, which also takes vertical tab
// and form feed and depends on the locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Returns -1 for a character that is no hex digit, which hex4 tests for.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Encodes one code point in one to four bytes. U+00E9, for example, gives 0xC0 | 3 = C3, then 0x80
// | 0x29 = A9. Surrogates are not checked here; escapedString combines or refuses them before the
// call.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | c >> 6));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | c >> 12));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | c >> 18));
        out.push_back(char(0x80 | (c >> 12 & 0x3F)));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

// The cursor p_ is shared by all methods: each starts at its own first byte and, on success,
// leaves p_ just behind what it read. After a false return neither p_ nor the tree is in a usable
// state, so the callers pass the failure straight up and read() drops the tree.
class JsonTree::Reader
{
public:
    Reader(JsonTree& tree, QByteArrayView bytes)
        : tree_(tree), p_(bytes.data()), begin_(bytes.data()), end_(bytes.data() + bytes.size())
    {
    }

    bool run()
    {
        skipSpace();
        // The end test comes first because empty or blank input leaves no byte to look at. A byte
        // order mark is not skipped, so it fails here as well.
        if (p_ == end_ || *p_ != '{' || !value(0)) {
            return false;
        }
        skipSpace();
        // Anything but whitespace behind the root object makes the whole reading fail.
        return p_ == end_;
    }

private:
    bool value(int depth)
    {
        if (p_ == end_) {
            return false;
        }
        switch (*p_) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string(false);
        case 't':
            return literal("true", Type::True);
        case 'f':
            return literal("false", Type::False);
        case 'n':
            return literal("null", Type::Null);
        default:
            // Every other byte lands here, also a stray ']' or ','; integer() refuses it because
            // it finds no digit.
            return integer();
        }
    }

    // Appends a node and returns its index rather than a reference, since a later push_back may
    // move the array.
    std::uint32_t open(Type type)
    {
        const auto index = std::uint32_t(tree_.nodes_.size());
        tree_.nodes_.push_back(Node{type});
        return index;
    }

    // Must run after all children are appended: the array's length at that moment is the index
    // behind the subtree. In {"a":[1,2]} the nodes are object 0, key 1, array 2 and integers 3 and
    // 4, so the array and the object both get next = 5, and the key gets 2.
    void close(std::uint32_t index, std::uint32_t size)
    {
        Node& n = tree_.nodes_[index];
        n.size = size;
        n.next = std::uint32_t(tree_.nodes_.size());
    }

    bool object(int depth)
    {
        // The root has depth 0, so 32 nested containers pass and the 33rd is refused. The limit
        // also bounds the recursion through value().
        if (depth >= kMaxDepth) {
            return false;
        }
        ++p_;
        const std::uint32_t index = open(Type::Object);
        // Recorded on opening, not on closing, so that an outer object comes before the ones
        // inside it.
        tree_.objects_.push_back(index);
        std::uint32_t keys = 0;
        skipSpace();
        // The empty object is handled before the loop, because the loop demands a key on every
        // turn. That is also what refuses a trailing comma, as in {"a":1,}.
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            close(index, 0);
            return true;
        }
        for (;;) {
            skipSpace();
            if (p_ == end_ || *p_ != '"' || !string(true)) {
                return false;
            }
            skipSpace();
            if (p_ == end_ || *p_ != ':') {
                return false;
            }
            ++p_;
            skipSpace();
            if (!value(depth + 1)) {
                return false;
            }
            ++keys;
            skipSpace();
            if (p_ == end_) {
                return false;
            }
            if (*p_ == '}') {
                ++p_;
                close(index, keys);
                return true;
            }
            if (*p_ != ',') {
                return false;
            }
            ++p_;
        }
    }

    bool array(int depth)
    {
        if (depth >= kMaxDepth) {
            return false;
        }
        ++p_;
        const std::uint32_t index = open(Type::Array);
        std::uint32_t items = 0;
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            close(index, 0);
            return true;
        }
        // After a comma the loop goes back to value(), which fails on ']', so [1,] is refused
        // while [] was accepted above.
        for (;;) {
            skipSpace();
            if (!value(depth + 1)) {
                return false;
            }
            ++items;
            skipSpace();
            if (p_ == end_) {
                return false;
            }
            if (*p_ == ']') {
                ++p_;
                close(index, items);
                return true;
            }
            if (*p_ != ',') {
                return false;
            }
            ++p_;
        }
    }

    bool literal(std::string_view word, Type type)
    {
        // The remaining length is compared first, so that the view never reaches past the end of
        // the input.
        if (std::size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) {
            return false;
        }
        p_ += word.size();
        close(open(type), 0);
        return true;
    }

    // A whole number as both formats write it: an optional minus, then "0" or digits that do
    // not start with 0. A fraction or an exponent ends the reading.
    bool integer()
    {
        const bool negative = *p_ == '-';
        if (negative) {
            ++p_;
        }
        const char* digits = p_;
        std::int64_t value = 0;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
            value = value * 10 + (*p_ - '0');
            ++p_;
            // Checked after each digit, so the 16th ends the reading long before the 64-bit value
            // could overflow.
            if (p_ - digits > kMaxDigits) {
                return false;
            }
        }
        // Refuses a minus without digits and a leading zero: "0" and "-5" pass, "-" and "01" do
        // not. The empty case comes first, as *digits might then lie at the end of the input.
        if (p_ == digits || (*digits == '0' && p_ - digits > 1)) {
            return false;
        }
        if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) {
            return false;
        }
        const std::uint32_t index = open(Type::Integer);
        tree_.nodes_[index].integer = negative ? -value : value;
        close(index, 0);
        return true;
    }

    // A string from its opening quote. Most have no escape and are views of the input.
    bool string(bool key)
    {
        // Steps over the opening quote, so `start` and the stored size leave out both quotes.
        const char* start = ++p_;
        const std::uint32_t index = open(Type::String);
        bool ascii = true;
        for (;;) {
            if (p_ == end_) {
                return false;
            }
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                break;
            }
            if (c == '\\') {
                // The node is already open, so its index goes along, together with what the bytes
                // so far showed about `ascii`.
                return escapedString(index, start, ascii, key);
            }
            if (c < 0x20) {
                return false;
            }
            if (c < 0x80) {
                ++p_;
            } else if (!utf8Sequence()) {
                return false;
            } else {
                ascii = false;
            }
        }
        // Tested at the closing quote, when the whole key has been seen.
        if (key && !ascii) {
            return false;
        }
        Node& n = tree_.nodes_[index];
        n.ascii = ascii;
        n.offset = std::uint32_t(start - begin_);
        n.size = std::uint32_t(p_ - start);
        n.next = index + 1;
        ++p_;
        return true;
    }

    // The rest of a string from its first backslash, decoded into the tree's decoded text.
    bool escapedString(std::uint32_t index, const char* start, bool ascii, bool key)
    {
        std::string& out = tree_.decoded_;
        // An offset and not a pointer, because the buffer may move as later strings are added.
        // Strings do not nest, so each one's decoded bytes lie in one piece.
        const auto offset = std::uint32_t(out.size());
        // The part before the first backslash was already checked by string() and is copied as it
        // is.
        out.append(start, std::size_t(p_ - start));
        for (;;) {
            if (p_ == end_) {
                return false;
            }
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                break;
            }
            if (c < 0x20) {
                return false;
            }
            if (c >= 0x80) {
                const char* from = p_;
                if (!utf8Sequence()) {
                    return false;
                }
                out.append(from, std::size_t(p_ - from));
                ascii = false;
                continue;
            }
            if (c != '\\') {
                out.push_back(char(c));
                ++p_;
                continue;
            }
            ++p_;
            if (p_ == end_) {
                return false;
            }
            // p_ now stands behind the escape letter, which is where hex4 expects its four digits.
            const char e = *p_++;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(e);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                char32_t unit = 0;
                if (!hex4(unit)) {
                    return false;
                }
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    return false; // a low surrogate alone
                }
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    char32_t low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
                        return false;
                    }
                    p_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                        return false;
                    }
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                // An escape written in plain ASCII can still stand for a character beyond it, so
                // the flag follows the decoded text.
                if (unit >= 0x80) {
                    ascii = false;
                }
                appendUtf8(out, unit);
                break;
            }
            default:
                return false;
            }
        }
        if (key && !ascii) {
            return false;
        }
        Node& n = tree_.nodes_[index];
        n.ascii = ascii;
        n.decoded = true;
        n.offset = offset;
        n.size = std::uint32_t(out.size() - offset);
        n.next = index + 1;
        ++p_;
        return true;
    }

    // Reads four hex digits in either case, "00e9" giving 0xE9. The cursor moves only if all four
    // are valid.
    bool hex4(char32_t& unit)
    {
        if (end_ - p_ < 4) {
            return false;
        }
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p_[i]);
            if (d < 0) {
                return false;
            }
            unit = unit << 4 | char32_t(d);
        }
        p_ += 4;
        return true;
    }

    // One well-formed UTF-8 sequence beyond ASCII: no overlong form, no surrogate, nothing
    // above U+10FFFF.
    bool utf8Sequence()
    {
        const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto lead = byte(0);
        const std::ptrdiff_t left = end_ - p_;
        // Tests the index against the bytes left before reading, so a sequence cut off by the end
        // of the input fails instead of being read past it.
        const auto cont = [&](std::ptrdiff_t i, unsigned char low = 0x80,
                              unsigned char high = 0xBF) {
            return i < left && byte(i) >= low && byte(i) <= high;
        };
        // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so none
        // of them is taken as a lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (!cont(1)) {
                return false;
            }
            p_ += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            // The second byte's range narrows for two leads: E0 80 to E0 9F would be overlong, and
            // ED A0 to ED BF would encode surrogates.
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (!cont(1, low, high) || !cont(2)) {
                return false;
            }
            p_ += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            // Likewise F0 80 to F0 8F would be overlong, and F4 90 onwards lies above U+10FFFF.
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (!cont(1, low, high) || !cont(2) || !cont(3)) {
                return false;
            }
            p_ += 4;
        } else {
            return false;
        }
        return true;
    }

    void skipSpace()
    {
        while (p_ != end_ && isSpace(*p_)) {
            ++p_;
        }
    }

    JsonTree& tree_;
    const char* p_;
    const char* begin_;
    const char* end_;
};

std::optional<JsonTree> JsonTree::read(QByteArrayView bytes)
{
    // Offsets, sizes and node indices are 32 bits wide. Each node takes at least one byte of text
    // and decoding never lengthens a string, so this one limit covers them all.
    if (bytes.size() >= 0xFFFFFFFF) {
        return std::nullopt;
    }
    JsonTree tree;
    tree.bytes_ = bytes;
    // About one node per eight bytes in an exported document.
    tree.nodes_.reserve(std::size_t(bytes.size() / 8 + 16));
    if (!Reader(tree, bytes).run()) {
        return std::nullopt;
    }
    return tree;
}

// `object` must be the index of an object node. Sorting brings equal keys side by side, so one
// pass over neighbours finds a repeat; an empty object gives false.
bool JsonTree::hasRepeatedKey(std::uint32_t object) const
{
    std::vector<std::string_view> keys;
    keys.reserve(nodes_[object].size);
    // k is a key and k + 1 its value, whose `next` skips the value's whole subtree to the
    // following key, so keys of nested objects are not mixed in.
    for (std::uint32_t k = object + 1; k < nodes_[object].next; k = nodes_[k + 1].next) {
        keys.push_back(text(k));
    }
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

} // namespace veltrane::exchange
