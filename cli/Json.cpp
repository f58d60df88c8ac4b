/*
 * Builds a quoted JSON string in one pass over the UTF-16 units, escaping what JSON forbids inside
 * quotes and copying the rest, so surrogate pairs stay together.
 */
#include "cli/Json.h"

namespace veltrane::cli {

QString jsonString(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out.append(u"\\\"");
            break;
        case '\\':
            out.append(u"\\\\");
            break;
        case '\n':
            out.append(u"\\n");
            break;
        case '\r':
            out.append(u"\\r");
            break;
        case '\t':
            out.append(u"\\t");
            break;
        default:
            if (c.unicode() < 0x20) {
                out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')));
            } else {
                out.append(c);
            }
        }
    }
    out.append(u'"');
    return out;
}

} // namespace veltrane::cli
