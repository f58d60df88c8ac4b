// A small, strict JSON reader for the officer import: one pass over the bytes into one array of
// nodes, keys and strings kept as UTF-8 views of the text, numbers read as they are met. It reads
// only what it is sure QJsonDocument reads the same way and gives up on everything else (a
// syntax error, a fraction or an exponent, a number of more than 15 digits, a raw control
// character or a lone surrogate in a string, bad UTF-8, a key beyond ASCII, deep nesting, data
// after the document), so that the import's slower path, and Qt's own error texts, take those.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArrayView>

namespace veltrane::exchange {

class JsonTree
{
public:
    enum class Type : std::uint8_t { Null, False, True, Integer, String, Array, Object };

    // The nodes lie in the text's order: a container's first child follows it, each node's
    // `next` is the node after its subtree. An object's children are its keys (strings) each
    // followed by its value.
    struct Node
    {
        Type type = Type::Null;
        bool ascii = true;        // a string: every byte below 0x80
        bool decoded = false;     // a string: its text lies in the decoded escapes, not the input
        std::uint32_t next = 0;   // the index after this node's subtree
        std::uint32_t size = 0;   // a string's bytes, an array's items, an object's keys
        std::uint32_t offset = 0; // a string's first byte
        std::int64_t integer = 0; // an integer's value
    };

    // The document `bytes` hold, which must outlive the tree; nullopt where the reader is not
    // certain (see above). The root must be an object.
    static std::optional<JsonTree> read(QByteArrayView bytes);

    const Node& node(std::uint32_t index) const { return nodes_[index]; }
    std::uint32_t nodeCount() const { return std::uint32_t(nodes_.size()); }
    // A string node's text as UTF-8, its escapes decoded.
    std::string_view text(std::uint32_t index) const
    {
        const Node& n = nodes_[index];
        return {(n.decoded ? decoded_.data() : bytes_.data()) + n.offset, n.size};
    }
    // Every object node, in the text's order.
    const std::vector<std::uint32_t>& objects() const { return objects_; }
    // Whether an object holds a key twice (QJsonDocument keeps one of the values).
    bool hasRepeatedKey(std::uint32_t object) const;

private:
    class Reader;

    QByteArrayView bytes_;
    std::vector<Node> nodes_;
    std::string decoded_;
    std::vector<std::uint32_t> objects_;
};

} // namespace veltrane::exchange
