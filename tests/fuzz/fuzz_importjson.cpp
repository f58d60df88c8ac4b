// The JSON import against the sample officers. Input: a flag byte (bit 0: import into a target
// slot, picked by the second byte), then the document. Checks: no crash; a refused document
// applies nothing and says why; an accepted one changes only the officers it holds and, without
// raw bytes, only the fields it names (and commitMarker by the rule), and reports exactly the
// fields that changed. And where the import's own JSON reader takes the document, the import
// through Qt's reader alone gives the same problems and the same records.
#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ExchangeModel.h"
#include "core/exchange/Importer.h"
#include "core/exchange/JsonOfficers.h"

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

bool sameProblems(const QList<ImportProblem>& a, const QList<ImportProblem>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.officer == y.officer && x.row == y.row && x.entry == y.entry &&
               x.field == y.field && x.value == y.value && x.value.isNull() == y.value.isNull() &&
               x.why == y.why;
    });
}

void checkBothWays(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const ImportOptions options = optionsFrom(in, OfficerFormat::Json);
    const QByteArray doc = toByteArray(in.rest());
    const ExchangeWorld& w = exchangeWorld();
    exchange::Importer direct(w.file, w.tables, options);
    if (!exchange::importJsonDirect(direct, doc)) {
        FUZZ_CHECK(direct.problems.isEmpty() && direct.drafts.empty(),
                   "the own reader declined a document after reading some of it");
        return;
    }
    exchange::Importer qt(w.file, w.tables, options);
    exchange::importJsonThroughQt(qt, doc);
    const ImportResult a = direct.finish();
    const ImportResult b = qt.finish();
    FUZZ_CHECK(sameProblems(a.problems, b.problems), "the two JSON readers report differently");
    FUZZ_CHECK(std::ranges::equal(a.image.bytes(), b.image.bytes()) &&
                   a.officers.size() == b.officers.size(),
               "the two JSON readers import differently");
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
    checkBothWays(data, size);
    return importAndCheck(data, size, OfficerFormat::Json, namedIn);
}
