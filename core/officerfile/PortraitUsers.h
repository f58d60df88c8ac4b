// Which officers of a file use which portrait: what the portrait chooser marks and the main
// window's portrait names. Only named officers count; an unnamed slot is no officer yet.
#pragma once

#include <map>

#include <QStringList>

#include "core/officerfile/OfficerFile.h"

namespace veltrane {

class CodeTables;

// Portrait number -> the officers using it ("850 秦岚"), in slot order.
using PortraitUsers = std::map<int, QStringList>;

PortraitUsers portraitUsers(const OfficerFile& file, const CodeTables& tables);

} // namespace veltrane
