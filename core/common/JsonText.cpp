/*
 * Builds quoted JSON strings by escaping UTF-8 bytes. The QStringView overload and jsonString
 * convert their text and pass it to the byte version, which does all the escaping.
 */
#include "core/common/JsonText.h"

#include <cstdint>

namespace veltrane {

// What needs escaping is ASCII, and no byte of a multi-byte UTF-8 character is, so the bytes can
// be escaped as they stand.
void appendJsonString(std::string& out, QByteArrayView utf8)
{
    out.push_back('"');
    // Start of the run not yet copied. For a"b the quote at index 1 flushes a, sets this to 2 and
    // appends its escape; b follows after the loop.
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

QString jsonString(QStringView text)
{
    std::string out;
    // A UTF-16 unit takes at most three UTF-8 bytes, plus two quotes; escapes may still make the
    // string grow.
    out.reserve(std::size_t(text.size()) * 3 + 2);
    appendJsonString(out, text);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

} // namespace veltrane
