// The two names made from a record: the display name (family + given) that the officer roster
// shows, and the list name (family + given + two spaces + style) of the officer list.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/officerfile/OfficerRecord.h"

namespace veltrane {

class CodeTables;

struct OfficerNames
{
    QByteArray displayGbk; // GBK bytes, for display and for the byte-wise name ordering
    QByteArray listGbk;
    QString display;
    QString list;
};

// A slot the game treats as unused: its family name's first byte is zero, whatever the other
// names hold. The list shows it as "新武将<slot>" and the filter's 空 finds it.
inline bool isUnnamed(ConstOfficerRecord rec)
{
    return rec[familyName.offset] == 0;
}

// "新武将<slot>" for a record whose first byte is zero; otherwise the converted names, each name
// field taken up to its first zero byte (listNameBytes).
OfficerNames officerNames(ConstOfficerRecord rec, int slot, const CodeTables& tables);

// officerNames(rec, slot, tables).display alone, for the roster.
QString officerDisplayName(ConstOfficerRecord rec, int slot, const CodeTables& tables);

} // namespace veltrane
