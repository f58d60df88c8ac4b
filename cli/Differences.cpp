/*
 * Turns field changes into tab-separated lines for a reader or a JSON array for a script. Both
 * forms switch on the place of a change; for an officer, a length of zero marks a named field with
 * its values as text, any other length a run of bytes with its values in hex. Only the line form
 * shortens long hex.
 */
#include "cli/Differences.h"

#include "core/common/JsonText.h"

namespace veltrane::cli {

namespace {

// Texts longer than this many bytes are cut in a line of text (JSON keeps them whole).
constexpr qsizetype kShownBytes = 32;

// An empty value gets a visible word, or one side of the arrow would be blank.
QString shownValue(const QString& text)
{
    if (text.isEmpty()) {
        return QStringLiteral("（空）");
    }
    return shownOnOneLine(text, u"\\n");
}

// Two digits make one byte, so up to 64 digits pass whole and a longer text is cut between bytes.
QString shownHex(const QString& hex)
{
    return hex.size() > 2 * kShownBytes ? hex.left(2 * kShownBytes) + QStringLiteral("…") : hex;
}

// Both ends are inclusive: offset 16 with length 4 gives 16-19.
QString byteRange(const FieldChange& d)
{
    return d.length == 1 ? QStringLiteral("字节 %1").arg(d.offset)
                         : QStringLiteral("字节 %1-%2").arg(d.offset).arg(d.offset + d.length - 1);
}

} // namespace

QString differenceLine(const FieldChange& d, const RosterNames& roster)
{
    const QString arrow = QStringLiteral(" → ");
    switch (d.place) {
    case ChangePlace::Officer: {
        const QString place = roster.numbered(d.number);
        if (d.length == 0) {
            return place + u'\t' + d.label + u'\t' + shownValue(d.before) + arrow +
                   shownValue(d.after);
        }
        return place + u'\t' + byteRange(d) + u'\t' + shownHex(d.before) + arrow +
               shownHex(d.after);
    }
    case ChangePlace::Header:
        return QStringLiteral("文件头\t") + byteRange(d) + u'\t' + shownHex(d.before) + arrow +
               shownHex(d.after);
    case ChangePlace::Tail:
        return QStringLiteral("记录之后\t") + byteRange(d) + u'\t' + shownHex(d.before) + arrow +
               shownHex(d.after);
    case ChangePlace::Size:
        return QStringLiteral("文件\t大小\t%1 字节").arg(d.before) + arrow +
               QStringLiteral("%1 字节").arg(d.after);
    }
    return {};
}

QString differencesJson(const std::vector<FieldChange>& list)
{
    QString out = QStringLiteral("[");
    bool first = true;
    for (const FieldChange& d : list) {
        out.append(first ? u"\n  {" : u",\n  {");
        first = false;
        switch (d.place) {
        case ChangePlace::Officer:
            out.append(QStringLiteral("\"where\": \"officer\", \"officer\": %1, ").arg(d.number));
            break;
        case ChangePlace::Header:
            out.append(u"\"where\": \"header\", ");
            break;
        case ChangePlace::Tail:
            out.append(u"\"where\": \"tail\", ");
            break;
        case ChangePlace::Size:
            // The sizes go in unquoted, so both texts must be plain numbers. The object is closed
            // here, so the loop must skip the parts below.
            out.append(QStringLiteral("\"where\": \"size\", \"a\": %1, \"b\": %2}")
                           .arg(d.before, d.after));
            continue;
        }
        if (d.length == 0) {
            out.append(QStringLiteral("\"field\": %1, ").arg(jsonString(d.label)));
        } else {
            out.append(
                QStringLiteral("\"offset\": %1, \"length\": %2, ").arg(d.offset).arg(d.length));
        }
        // One arg call fills both places at once, so a value that itself contains %2 stays as it
        // is.
        out.append(
            QStringLiteral("\"a\": %1, \"b\": %2}").arg(jsonString(d.before), jsonString(d.after)));
    }
    out.append(list.empty() ? u"]\n" : u"\n]\n");
    return out;
}

} // namespace veltrane::cli
