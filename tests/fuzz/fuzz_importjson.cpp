// The JSON import against the sample officers. Input: a flag byte (bit 0: import into a target
// slot, picked by the second byte), then the document. Checks: no crash; a refused document
// applies nothing and says why; an accepted one changes only the officers it holds and, without
// raw bytes, only the fields it names (and commitMarker by the rule), and reports exactly the
// fields that changed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ExchangeModel.h"

using namespace veltrane;
using namespace veltrane::fuzz;

namespace {

// The officers of an accepted document as the format describes them.
std::vector<NamedOfficer> namedIn(const QByteArray& doc, const ImportOptions& options)
{
    std::vector<NamedOfficer> out;
    QByteArray bytes = doc;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    const QJsonArray officers =
        QJsonDocument::fromJson(bytes).object().value(QStringLiteral("officers")).toArray();
    for (const QJsonValue& v : officers) {
        const QJsonObject o = v.toObject();
        NamedOfficer n;
        n.number = options.target ? *options.target : o.value(QStringLiteral("number")).toInt();
        const QJsonValue raw = o.value(QStringLiteral("raw"));
        n.raw = !raw.isUndefined() && !raw.isNull();
        for (const Field& f : allFields) {
            if (o.contains(fieldName(f))) {
                n.fields.insert(f.offset);
            }
        }
        out.push_back(n);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    exchangeWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return importAndCheck(data, size, OfficerFormat::Json, namedIn);
}
