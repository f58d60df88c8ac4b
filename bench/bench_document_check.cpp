// The health check of a whole file and the whole check, its errors with its warnings (target:
// 1 ms), beside their floor, one pass over the 150 records reading every reference field; and the
// relations graph built from the same file, its layout, its DOT and its JSON. The file is the
// busiest a player makes: 150 named officers in 50 families of three, every one with a spouse or
// parents, sworn siblings, a compatible officer and a full list of liked and disliked officers,
// and not one problem. A second file gives a warning on most
// officers, for the cost of naming them.
#include <QString>
#include <benchmark/benchmark.h>

#include "core/document/FileCheck.h"
#include "core/document/HealthCheck.h"
#include "core/document/Relations.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "support/RandomOfficerFiles.h"
#include "tools/sample/SampleOfficers.h"

using namespace veltrane;

namespace {

OfficerFile imageOf(const QByteArray& bytes)
{
    OfficerFile file;
    std::copy(bytes.begin() + qsizetype(kHeaderSize),
              bytes.begin() + qsizetype(kHeaderSize + kImageSize), file.bytes().begin());
    return file;
}

// One given name per officer, each a character the code tables give back.
std::vector<QByteArray> givenNames()
{
    const QString pool = QStringLiteral(
        "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥金木水火土日月星山川河海江湖风云雷电雨雪霜"
        "露春夏秋冬东南西北天地人和仁义礼智信忠孝勇毅刚柔文武安平康宁福寿吉祥如意长乐永昌光明正"
        "大清远高洁英杰豪俊雄伟志德才良贤圣哲思敏慧聪颖松柏竹梅兰菊荷桂桐杨柳桃李杏梨枫林森岩峰"
        "岭谷泉溪波涛浪潮沙石玉珠宝琴棋书画诗词歌赋龙虎凤鹤鹏鹰燕雁鸿");
    std::vector<QByteArray> out;
    for (const QChar c : pool) {
        try {
            out.push_back(sample::toGameText(test::shippedTables(), QString(c)));
        } catch (const std::exception&) {
        }
    }
    return out;
}

const OfficerFile& busyFile()
{
    static const OfficerFile f = [] {
        sample::OfficerFileBuilder b(11);
        const std::vector<QByteArray> given = givenNames();
        const QByteArray family = sample::toGameText(test::shippedTables(), QStringLiteral("秦"));
        const auto number = [](int slot) { return std::uint16_t(officerOfSlot(slot)); };
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            OfficerRecord rec = b.record(slot);
            const int member = (slot - 1) % 3; // father, mother, child
            const int head = slot - member;
            b.setText(slot, familyName, family);
            b.setText(slot, givenName, given[std::size_t(slot - 1) % given.size()]);
            writeU8(rec, sex, member == 1 ? 1 : 0);
            const auto born = std::uint16_t(150 + (head % 30) + (member == 2 ? 25 : member));
            writeU16(rec, birthYear, born);
            writeU16(rec, debutYear, std::uint16_t(born + 16));
            writeU16(rec, deathYear, std::uint16_t(born + 55));
            writeU8(rec, compatibility, std::uint8_t(head % 150)); // the child's compatible officer
            if (member < 2) {
                writeU16(rec, spouse, number(head + 1 - member));
            } else {
                writeU16(rec, father, number(head));
                writeU16(rec, mother, number(head + 1));
                writeU16(rec, compatibleOfficer, number(head));
            }
            // The fathers of families 2k and 2k + 1 are sworn brothers; the rest name the game's
            // officers, who are not checked for being named back.
            const int family = (slot - 1) / 3;
            const int partner = member == 0 ? 3 * (family ^ 1) + 1 : 0;
            writeU16(rec, swornSibling1,
                     partner >= 1 && partner <= kSlotCount ? number(partner)
                                                           : std::uint16_t(100 + slot));
            writeU16(rec, swornSibling2, std::uint16_t(300 + slot));
            for (int i = 0; i < kRelationEntries; ++i) {
                writeU16(rec, relationEntry(likedOfficers, i),
                         number(1 + (slot + 7 * i + 3) % kSlotCount));
                writeU16(rec, relationEntry(dislikedOfficers, i),
                         std::uint16_t((400 + 3 * slot + i) % 850));
            }
        }
        return imageOf(b.bytes());
    }();
    return f;
}

// The sample's records copied into every slot: names repeat, spouses are one-sided, most of the
// 150 officers give a warning or several.
const OfficerFile& faultyFile()
{
    static const OfficerFile f = [] {
        OfficerFile out = imageOf(sample::buildSampleOfficerFile(test::shippedTables()).bytes());
        for (int slot = 13; slot < kSlotCount; ++slot) {
            const ConstOfficerRecord named = out.record(1 + slot % 6);
            std::copy(named.begin(), named.end(), out.record(slot).begin());
        }
        return out;
    }();
    return f;
}

void BM_FloorReadEveryReference(benchmark::State& state)
{
    const OfficerFile& file = busyFile();
    for (auto _ : state) {
        long sum = 0;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const ConstOfficerRecord rec = file.record(slot);
            if (rec[familyName.offset] == 0) {
                continue;
            }
            for (const FieldMeaning& m : kFieldMeanings) {
                if (m.kind == Meaning::Officer) {
                    sum += storedValue(rec, m);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_CheckBusyFile(benchmark::State& state)
{
    if (!officerWarnings(busyFile(), test::shippedTables()).empty()) {
        state.SkipWithError("the busy file gives warnings");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(officerWarnings(busyFile(), test::shippedTables()));
    }
}

void BM_CheckFaultyFile(benchmark::State& state)
{
    std::size_t problems = 0;
    for (auto _ : state) {
        const std::vector<Problem> found = officerWarnings(faultyFile(), test::shippedTables());
        problems = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["warnings"] = double(problems);
}

// The whole check the editor and the cli run: the value errors and the warnings, joined in one
// order.
void BM_WholeCheckBusyFile(benchmark::State& state)
{
    if (!officerProblems(busyFile(), test::shippedTables()).empty()) {
        state.SkipWithError("the busy file gives problems");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(officerProblems(busyFile(), test::shippedTables()));
    }
}

void BM_WholeCheckFaultyFile(benchmark::State& state)
{
    std::size_t problems = 0;
    for (auto _ : state) {
        const std::vector<Problem> found = officerProblems(faultyFile(), test::shippedTables());
        problems = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["problems"] = double(problems);
}

// Random bytes: every slot named, most values out of their lists, names the tables cannot show:
// the most a check has to say.
void BM_WholeCheckRandomFile(benchmark::State& state)
{
    std::mt19937_64 random(7);
    QByteArray bytes;
    do {
        bytes = test::randomOfficerFile(random);
    } while (bytes.size() < qsizetype(kMinimumFileSize));
    const OfficerFile file = imageOf(bytes);
    std::size_t problems = 0;
    for (auto _ : state) {
        const std::vector<Problem> found = officerProblems(file, test::shippedTables());
        problems = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["problems"] = double(problems);
}

void BM_GraphBusyFile(benchmark::State& state)
{
    std::size_t edges = 0;
    for (auto _ : state) {
        const RelationGraph g = relationGraph(busyFile(), test::shippedTables(),
                                              officerWarnings(busyFile(), test::shippedTables()));
        edges = g.edges.size();
        benchmark::DoNotOptimize(g);
    }
    state.counters["edges"] = double(edges);
}

void BM_LayoutBusyFile(benchmark::State& state)
{
    const RelationGraph g = relationGraph(busyFile(), test::shippedTables(), {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(layoutRelations(g));
    }
    state.counters["nodes"] = double(g.nodes.size());
}

void BM_GraphBusyFileAsDot(benchmark::State& state)
{
    const RelationGraph g = relationGraph(busyFile(), test::shippedTables(), {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(relationsDot(g));
    }
}

void BM_GraphBusyFileAsJson(benchmark::State& state)
{
    const RelationGraph g = relationGraph(busyFile(), test::shippedTables(), {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(relationsJson(g));
    }
}

BENCHMARK(BM_FloorReadEveryReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckBusyFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckFaultyFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeCheckBusyFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeCheckFaultyFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeCheckRandomFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphBusyFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutBusyFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphBusyFileAsDot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphBusyFileAsJson)->Unit(benchmark::kMicrosecond);

} // namespace
