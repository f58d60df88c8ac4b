#include "core/officerfile/OfficerNames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "core/officerfile/OfficerText.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"

namespace veltrane {

OfficerNames officerNames(ConstOfficerRecord rec, int slot, const CodeTables& tables)
{
    OfficerNames names;
    if (isUnnamed(rec)) {
        const QString placeholder = QStringLiteral("新武将%1").arg(slot);
        names.display = names.list = placeholder;
        names.displayGbk = names.listGbk = toGbk(placeholder).bytes;
        return names;
    }
    const QByteArray family = listNameBytes(bytesOf(rec, familyName));
    const QByteArray given = listNameBytes(bytesOf(rec, givenName));
    const QByteArray style = listNameBytes(bytesOf(rec, styleName));
    // Converted as whole texts, two spaces included, and cut at the first zero the tables give.
    names.displayGbk = QByteArray(tables.jisToGbk(family + given).constData());
    names.listGbk = QByteArray(tables.jisToGbk(family + given + "  " + style).constData());
    names.display = fromGbk(names.displayGbk);
    names.list = fromGbk(names.listGbk);
    return names;
}

QString officerDisplayName(ConstOfficerRecord rec, int slot, const CodeTables& tables)
{
    if (isUnnamed(rec)) {
        return QStringLiteral("新武将%1").arg(slot);
    }
    // The list's bytes of both names (each up to its first zero) in one buffer on the stack,
    // converted in place up to the first zero the tables give: a check names every officer of
    // each file it reports on.
    std::array<char, familyName.size + givenName.size + 1> name{};
    std::size_t length = 0;
    for (const Field* f : {&familyName, &givenName}) {
        for (const std::uint8_t b : bytesOf(rec, *f)) {
            if (b == 0) {
                break;
            }
            name[length++] = char(b);
        }
    }
    tables.jisToGbk(name.data());
    return fromGbk(QByteArrayView(name.data(), qsizetype(std::strlen(name.data()))));
}

} // namespace veltrane
