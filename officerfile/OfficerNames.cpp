/*
 * Makes an officer's display and list names from the record's name fields. nameFieldBytes collects
 * each field's bytes under the given rule, and officerNames joins them, converts them to GBK and
 * decodes that to QString, so both forms hold the same text.
 */
#include "officerfile/OfficerNames.h"

#include "textconv/CodeTables.h"
#include "textconv/Gbk.h"

namespace veltrane {

QByteArray nameFieldBytes(ConstOfficerRecord rec, const Field& field, NameBytes rule)
{
    QByteArray out;
    // For the bytes 41 00 42, UpToFirstZero gives 41 and SkipZeros gives 41 42.
    for (std::uint8_t b : bytesOf(rec, field)) {
        if (b == 0) {
            if (rule == NameBytes::UpToFirstZero) {
                break;
            }
            continue;
        }
        out.append(static_cast<char>(b));
    }
    return out;
}

OfficerNames officerNames(ConstOfficerRecord rec, int slot, const CodeTables& tables,
                          NameBytes rule)
{
    OfficerNames names;
    // Only the first byte decides, under either rule: a zero there gives the placeholder even if
    // later name bytes are filled.
    if (rec[familyName.offset] == 0) {
        const QString placeholder = QStringLiteral("新武将%1").arg(slot);
        names.display = names.list = placeholder;
        names.displayGbk = names.listGbk = toGbk(placeholder).bytes;
        return names;
    }
    const QByteArray family = nameFieldBytes(rec, familyName, rule);
    const QByteArray given = nameFieldBytes(rec, givenName, rule);
    const QByteArray style = nameFieldBytes(rec, styleName, rule);
    // Converted as whole texts, two spaces included, and cut at the first zero the tables give.
    names.displayGbk = QByteArray(tables.jisToGbk(family + given).constData());
    names.listGbk = QByteArray(tables.jisToGbk(family + given + "  " + style).constData());
    names.display = fromGbk(names.displayGbk);
    names.list = fromGbk(names.listGbk);
    return names;
}

} // namespace veltrane
