// JSON string escaping for the JSON the program writes itself, where keys keep their order
// (QJsonObject sorts them): the officer export and the command-line tool's output.
#pragma once

#include <string>

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace veltrane {

// Appends `utf8` as a JSON string, quotes included: '"', '\\' and the control characters
// escaped (\n, \r, \t by name, the others as \u00xx), every other byte as it is.
void appendJsonString(std::string& out, QByteArrayView utf8);
void appendJsonString(std::string& out, QStringView text);

// `text` as a JSON string, quotes included.
QString jsonString(QStringView text);

} // namespace veltrane
