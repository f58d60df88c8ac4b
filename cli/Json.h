// The little JSON the tool writes itself, where the keys must keep their order (QJsonObject
// sorts them).
#pragma once

#include <QString>
#include <QStringView>

namespace veltrane::cli {

// `text` as a JSON string, quotes included.
QString jsonString(QStringView text);

} // namespace veltrane::cli
