// The text of a number box as the officer file's integers: what counts as an integer, and the
// check that it fits its field.
#pragma once

#include <cstdint>
#include <optional>

#include <QStringView>

namespace veltrane {

// Optional leading spaces, an optional sign, then decimal digits, or hexadecimal digits after
// "$", "x", "X", "0x" or "0X"; nothing may follow. nullopt for anything else and for values
// outside the signed 32-bit range.
std::optional<std::int32_t> parseInteger(QStringView text);

} // namespace veltrane
