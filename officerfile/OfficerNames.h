// The two names made from a record: the display name (family + given) that the officer roster
// shows, and the list name (family + given + two spaces + style) of the officer list.
#pragma once

#include <QByteArray>
#include <QString>

#include "officerfile/OfficerRecord.h"

namespace veltrane {

class CodeTables;

// How a name field's bytes are taken: a load stops at the field's first zero byte; the refresh
// after a commit leaves zero bytes out and goes on.
enum class NameBytes { UpToFirstZero, SkipZeros };

struct OfficerNames
{
    QByteArray displayGbk; // GBK bytes, for display and for the byte-wise name ordering
    QByteArray listGbk;
    QString display;
    QString list;
};

// "新武将<slot>" for a record whose first byte is zero; otherwise the converted names.
OfficerNames officerNames(ConstOfficerRecord rec, int slot, const CodeTables& tables,
                          NameBytes rule);

// The bytes of one name field under a rule, in the game's code.
QByteArray nameFieldBytes(ConstOfficerRecord rec, const Field& field, NameBytes rule);

} // namespace veltrane
