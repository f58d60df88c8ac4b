#include "core/officerfile/OfficerNames.h"

#include <algorithm>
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
    // The list's bytes of both names (each up to its first zero) in one buffer: a check names
    // every officer of a file it reports on.
    QByteArray name;
    name.reserve(qsizetype(familyName.size + givenName.size));
    for (const Field* f : {&familyName, &givenName}) {
        const auto bytes = bytesOf(rec, *f);
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
        name.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(end - bytes.begin()));
    }
    return fromGbk(QByteArray(tables.jisToGbk(name).constData()));
}

} // namespace veltrane
