// Text written as UTF-8 straight into a buffer, the bytes QString::toUtf8 gives: the check writes
// tens of thousands of lines, and a QByteArray for each of their pieces cost more than the rest.
#pragma once

#include <string>

#include <QStringView>

namespace veltrane {

// Appends `text` to `out` in UTF-8.
void appendUtf8(std::string& out, QStringView text);

} // namespace veltrane
