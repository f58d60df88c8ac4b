// Officers out of a file and back in, all 150 at once, as JSON and as CSV (target: 10 ms each),
// beside the floor of each: the same library serialising or reading the same count of plain
// numbers (150 objects or rows of as many values as an officer has fields and columns).
#include <random>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include "core/exchange/Csv.h"
#include "core/exchange/OfficerExchange.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;

namespace {

// The sample officers, with every unnamed slot filled from a named one, so each of the 150 has
// names, a biography and relations as a real file's would.
const OfficerFile& file()
{
    static const OfficerFile f = [] {
        const QByteArray bytes = sample::buildSampleOfficerFile(test::shippedTables()).bytes();
        OfficerFile out;
        std::copy(bytes.begin() + qsizetype(kHeaderSize),
                  bytes.begin() + qsizetype(kHeaderSize + kImageSize), out.bytes().begin());
        for (int slot = 2; slot <= kSlotCount; ++slot) {
            const ConstOfficerRecord named = out.record(1 + slot % 6);
            std::copy(named.begin(), named.end(), out.record(slot).begin());
        }
        return out;
    }();
    return f;
}

const std::vector<int>& all()
{
    static const std::vector<int> numbers = allOfficers();
    return numbers;
}

// An officer's JSON keys (fields, number, raw) and CSV columns.
constexpr int kJsonKeys = int(std::size(allFields)) + 2;
constexpr int kCsvColumns = int(std::size(allFields)) + 2 * (kRelationEntries - 1) + 2;

QJsonDocument plainJson()
{
    QJsonArray officers;
    for (int n = 0; n < kSlotCount; ++n) {
        QJsonObject o;
        for (int k = 0; k < kJsonKeys; ++k) {
            o.insert(QStringLiteral("field%1").arg(k), n * k);
        }
        officers.append(o);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("officers"), officers}});
}

QString plainCsv()
{
    QString out;
    QStringList cells;
    for (int n = 0; n <= kSlotCount; ++n) {
        cells.clear();
        for (int k = 0; k < kCsvColumns; ++k) {
            cells.append(QString::number(n * k));
        }
        csv::appendRow(out, cells);
    }
    return out;
}

void BM_FloorJsonWritePlainValues(benchmark::State& state)
{
    const QJsonDocument doc = plainJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.toJson());
    }
}

void BM_ExportJson150(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            exportOfficers(file(), all(), OfficerFormat::Json, test::shippedTables()));
    }
}

void BM_FloorCsvWritePlainValues(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainCsv().toUtf8());
    }
}

void BM_ExportCsv150(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            exportOfficers(file(), all(), OfficerFormat::Csv, test::shippedTables()));
    }
}

void BM_FloorJsonReadPlainValues(benchmark::State& state)
{
    const QByteArray bytes = plainJson().toJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    }
}

// The 150 officers exported as `format` and imported into another file, so that every field is
// compared and most are stored.
void importAll(benchmark::State& state, OfficerFormat format)
{
    const QByteArray doc = exportOfficers(file(), all(), format, test::shippedTables());
    const OfficerFile blank;
    for (auto _ : state) {
        const ImportResult r = importOfficers(doc, blank, test::shippedTables());
        if (!r.ok()) {
            state.SkipWithError("the import was refused");
        }
        benchmark::DoNotOptimize(r);
    }
}

void BM_ImportJson150(benchmark::State& state)
{
    importAll(state, OfficerFormat::Json);
}

void BM_FloorCsvReadPlainValues(benchmark::State& state)
{
    const QByteArray bytes = plainCsv().toUtf8();
    for (auto _ : state) {
        benchmark::DoNotOptimize(csv::parse(QString::fromUtf8(bytes)));
    }
}

void BM_ImportCsv150(benchmark::State& state)
{
    importAll(state, OfficerFormat::Csv);
}

BENCHMARK(BM_FloorJsonWritePlainValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCsvWritePlainValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorJsonReadPlainValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJson150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCsvReadPlainValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv150)->Unit(benchmark::kMillisecond);

} // namespace
