/*
 * Encodes UTF-16 by hand, one unit at a time, into a buffer grown once to its worst-case size and
 * trimmed to the bytes written. At the first surrogate it hands the remainder to Qt.
 */
#include "core/textconv/Utf8.h"

#include <QByteArray>

namespace veltrane {

void appendUtf8(std::string& out, QStringView text)
{
    const std::size_t start = out.size();
    out.resize(start + std::size_t(text.size()) * 3); // the most a unit below U+10000 takes
    char* to = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            *to++ = char(u);
        } else if (u < 0x800) {
            *to++ = char(0xC0 | u >> 6);
            *to++ = char(0x80 | (u & 0x3F));
        } else if (u < 0xD800 || u > 0xDFFF) {
            *to++ = char(0xE0 | u >> 12);
            *to++ = char(0x80 | (u >> 6 & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        } else {
            // Surrogates, paired or not: Qt's own conversion from here on.
            out.resize(std::size_t(to - out.data()));
            // The resize above must come first: append() writes at the end, so unused slack would
            // land between the two parts.
            const QByteArray rest = text.sliced(i).toUtf8();
            out.append(rest.constData(), std::size_t(rest.size()));
            return;
        }
    }
    out.resize(std::size_t(to - out.data()));
}

} // namespace veltrane
