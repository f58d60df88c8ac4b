// The differences of core/document/FileDifferences as the tool prints them: one line of text
// each, or a JSON array.
#pragma once

#include <vector>

#include <QString>

#include "core/document/FileDifferences.h"

namespace veltrane::cli {

// One line of text: "850 秦岚<TAB>统率<TAB>88 → 90", the officer named by `roster` (the first
// file's, or the file's before the change).
QString differenceLine(const FieldChange& d, const RosterNames& roster);
// The list as a JSON array, one object per line.
QString differencesJson(const std::vector<FieldChange>& list);

} // namespace veltrane::cli
