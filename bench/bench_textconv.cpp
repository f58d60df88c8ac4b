// Conversion speed over a whole officer-file image worth of text, beside a plain copy of the
// same bytes as the floor.
#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "core/textconv/CodeTables.h"

namespace {

constexpr std::size_t kImageSize = 113550;

const veltrane::CodeTables& tables()
{
    static const veltrane::CodeTables t = [] {
        veltrane::CodeTables loaded;
        loaded.loadCodeTables();
        return loaded;
    }();
    return t;
}

// Game text as the file holds it: mostly kanji and kana pairs, some ASCII, one terminator.
std::vector<char> gameText()
{
    std::vector<std::uint16_t> codes;
    for (unsigned code = 0x8140; code <= 0xEAA4; ++code) {
        if (tables().forward(std::uint16_t(code)) != veltrane::kBlankEntry) {
            codes.push_back(std::uint16_t(code));
        }
    }
    std::vector<char> text;
    std::size_t i = 0;
    while (text.size() + 2 < kImageSize) {
        if (i % 8 == 7) {
            text.push_back(char('0' + i % 10));
        } else {
            const std::uint16_t code = codes[(i * 7919) % codes.size()];
            text.push_back(char(code >> 8));
            text.push_back(char(code & 0xFF));
        }
        ++i;
    }
    text.resize(kImageSize - 1, 'A');
    text.push_back('\0');
    return text;
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<char> source = gameText();
    std::vector<char> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size());
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kImageSize));
}

// Each iteration restores the text with a copy first, so these measure copy + conversion.
void BM_JisToGbk(benchmark::State& state)
{
    const std::vector<char> source = gameText();
    std::vector<char> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size());
        tables().jisToGbk(work.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kImageSize));
}

void BM_GbkToJis(benchmark::State& state)
{
    std::vector<char> source = gameText();
    tables().jisToGbk(source.data());
    std::vector<char> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size());
        tables().gbkToJis(work.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kImageSize));
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_JisToGbk);
BENCHMARK(BM_GbkToJis);

} // namespace
