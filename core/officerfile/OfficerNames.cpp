#include "core/officerfile/OfficerNames.h"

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
    const QByteArray name =
        listNameBytes(bytesOf(rec, familyName)) + listNameBytes(bytesOf(rec, givenName));
    return fromGbk(QByteArray(tables.jisToGbk(name).constData()));
}

} // namespace veltrane
