// GBK through a table of our own, written from Qt's ICU-backed converter by tools/gbktable, so the
// program converts alike on every platform, including a Qt built without ICU (which has no GBK).
// It is code page 936 with its user-defined areas; glibc's iconv lacks those.
#include "core/textconv/Gbk.h"

#include <array>
#include <cstdint>

namespace veltrane {

namespace {

#include "core/textconv/GbkTable.inc"

constexpr char16_t kNone = 0xFFFF; // no GBK code has the lead byte 0xFF

char16_t pairChar(std::uint8_t lead, std::uint8_t trail)
{
    return trail >= 0x40 && trail <= 0xFE ? kGbkPairs[lead - 0x81][trail - 0x40] : 0;
}

// The reverse of the table: for every UTF-16 unit its GBK code (below 0x100 a single byte), or
// kNone. Built once, on first use, by inverting the decoding table, which ICU's encoder matches.
const std::array<char16_t, 0x10000>& encodingTable()
{
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> t;
        t.fill(kNone);
        for (char16_t b = 0; b < 0x80; ++b) {
            t[b] = b;
        }
        t[kGbkByte80] = 0x80;
        t[kGbkByteFF] = 0xFF;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (const char16_t c = kGbkPairs[lead - 0x81][trail - 0x40]) {
                    t[c] = char16_t(lead << 8 | trail);
                }
            }
        }
        return t;
    }();
    return table;
}

} // namespace

GbkStep gbkStepAt(QByteArrayView bytes, qsizetype i)
{
    const auto b = std::uint8_t(bytes[i]);
    if (b < 0x80) {
        return {QChar(b), 1};
    }
    if (b == 0x80) {
        return {QChar(kGbkByte80), 1};
    }
    if (b == 0xFF) {
        return {QChar(kGbkByteFF), 1};
    }
    if (const char16_t c = i + 1 < bytes.size() ? pairChar(b, std::uint8_t(bytes[i + 1])) : 0) {
        return {QChar(c), 2};
    }
    // A lead byte without a second byte that pairs with it: the byte after it is read again on
    // its own, as the converter does.
    return {QChar::ReplacementCharacter, 1};
}

char16_t gbkCodeOf(QChar c)
{
    static_assert(kNone == kNoGbkCode);
    return encodingTable()[c.unicode()];
}

bool gbkPairGivesBack(std::uint16_t code)
{
    const auto lead = std::uint8_t(code >> 8);
    if (lead < 0x81 || lead > 0xFE) {
        return false; // one byte of its own, whatever follows
    }
    // No character is 0; the control characters (Cc) are U+0000..001F and U+007F..009F.
    const char16_t c = pairChar(lead, std::uint8_t(code & 0xFF));
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    return !control && encodingTable()[c] == code;
}

QString fromGbk(QByteArrayView bytes)
{
    // At most one character per byte, written through one pointer: appending checked the
    // string's sharing and room at every character.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size();) {
        const GbkStep step = gbkStepAt(bytes, i);
        *out++ = step.c;
        i += step.width;
    }
    text.truncate(out - text.constData());
    return text;
}

GbkEncoding toGbk(const QString& text)
{
    const auto& table = encodingTable();
    GbkEncoding result;
    // At most two bytes per character, written through one pointer as fromGbk does.
    result.bytes.resize(text.size() * 2);
    char* out = result.bytes.data();
    for (qsizetype i = 0; i < text.size();) {
        const char16_t u = text[i].unicode();
        const char16_t code = table[u];
        if (code != kNone) {
            if (code >= 0x100) {
                *out++ = char(code >> 8);
            }
            *out++ = char(code & 0xFF);
            ++i;
            continue;
        }
        // GBK holds no character outside the BMP: a surrogate pair is one character it cannot
        // hold, and so is a surrogate without its partner.
        const qsizetype width =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        const QStringView one = QStringView(text).sliced(i, width);
        if (!result.unencodable.contains(one)) {
            result.unencodable += one;
        }
        *out++ = '?';
        i += width;
    }
    result.bytes.truncate(out - result.bytes.constData());
    return result;
}

} // namespace veltrane
