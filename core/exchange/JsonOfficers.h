// The JSON document: every officer an object of its fields by name, in the record layout's order,
// with its raw bytes (docs/officer-format.md).
#pragma once

#include <span>

#include <QByteArray>
#include <QByteArrayView>

#include "core/officerfile/OfficerFile.h"

namespace veltrane {
class CodeTables;
}

namespace veltrane::exchange {

class Importer;

// The document of `officers` of `file`, UTF-8, each officer's keys in the record layout's order.
QByteArray exportJson(const OfficerFile& file, std::span<const int> officers,
                      const CodeTables& tables);
// One officer's object as the document holds it, unindented, ending in a line break.
QByteArray exportJsonObject(const OfficerFile& file, int officer, const CodeTables& tables);

// Reads a JSON document into `in`: through the own reader (core/exchange/JsonReader.h) where it
// is certain, otherwise through QJsonDocument, so that every text and position stays Qt's.
void importJson(Importer& in, QByteArrayView bytes);
// The two ways on their own. importJsonDirect leaves `in` as it was and returns false where the
// own reader is not certain; importJsonThroughQt reads any document, and is what the other is
// held against.
bool importJsonDirect(Importer& in, QByteArrayView bytes);
void importJsonThroughQt(Importer& in, QByteArrayView bytes);

} // namespace veltrane::exchange
