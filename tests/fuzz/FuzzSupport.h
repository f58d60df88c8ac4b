// What the fuzz targets share: invariant checks that stop the run with a message, a scratch
// folder for the files the parsers read, a reader over the input bytes, and the code tables and
// the conversion as models written straight from the file format and the conversion rule, to
// compare the program's results with.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace veltrane::fuzz {

[[noreturn]] inline void fail(const char* condition, const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n  (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}

// An invariant of the code under test; a broken one is a crash for the fuzzer.
#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::veltrane::fuzz::fail(#condition, what, __FILE__, __LINE__);                          \
        }                                                                                          \
    } while (0)

// One folder per process, in memory where the system offers it, since every run rewrites it.
inline const QString& scratchFolder()
{
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        QString path = QStringLiteral("%1/veltrane-fuzz-%2").arg(base).arg(qint64(getpid()));
        QDir().mkpath(path);
        return path;
    }();
    // Memory, when in /dev/shm: gone with the process, unless a crash keeps it for a look.
    // Registered after the folder's name, so it runs while the name still exists.
    static const bool removedAtExit = [] {
        return std::atexit([] { QDir(folder).removeRecursively(); }) == 0;
    }();
    (void)removedAtExit;
    return folder;
}

inline void writeBytes(const QString& path, const void* data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(static_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write scratch file %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return f.readAll();
}

// Takes values from the front of the input; past its end every value is zero.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16()
    {
        const std::uint16_t hi = byte();
        return std::uint16_t(hi << 8 | byte());
    }
    std::uint32_t u32()
    {
        const std::uint32_t hi = u16();
        return hi << 16 | u16();
    }
    // Up to n bytes.
    std::span<const std::uint8_t> bytes(std::size_t n)
    {
        const std::size_t take = std::min(n, size_ - pos_);
        const auto out = std::span<const std::uint8_t>(data_ + pos_, take);
        pos_ += take;
        return out;
    }
    std::span<const std::uint8_t> rest() { return bytes(size_ - pos_); }
    std::size_t left() const { return size_ - pos_; }
    std::size_t consumed() const { return pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The code tables as their files say they should be.

inline bool inLeadSet(std::uint8_t b)
{
    return b >= 0x81 && b <= 0xFE;
}

inline constexpr int kRowEntries = 188;
inline constexpr int kMainRowCount = 54;
inline constexpr int kAddonRowCount = 3;
inline constexpr std::size_t kMainFileSize = std::size_t(kMainRowCount) * kRowEntries * 2;
inline constexpr std::size_t kAddonFileSize = std::size_t(kAddonRowCount) * kRowEntries * 2;

inline std::uint8_t mainRow(int r)
{
    return std::uint8_t(r < 31 ? 0x81 + r : 0xE0 + (r - 31));
}
inline std::uint8_t addonRow(int r)
{
    return std::uint8_t(0xF0 + r);
}
inline std::uint8_t columnByte(int c)
{
    return std::uint8_t(c < 63 ? 0x40 + c : 0x80 + (c - 63));
}

struct ModelTables
{
    // Indexed by the whole 16-bit code; codes below 0x8000 stay 0 and are never looked up.
    std::vector<std::uint16_t> forward = std::vector<std::uint16_t>(65536, 0);
    std::vector<std::uint16_t> reverse = std::vector<std::uint16_t>(65536, 0);
    bool complete = false;
};

// A file's bytes; `present` false when the file is missing.
struct TableFileBytes
{
    bool present = true;
    QByteArray bytes;
};

// Every entry two spaces, then as many entries as each file holds, the add-on file after the
// main file; the reverse table only when both were whole, else all spaces.
inline ModelTables modelTables(const TableFileBytes& main, const TableFileBytes& addon)
{
    ModelTables t;
    for (unsigned c = 0x8000; c <= 0xFFFF; ++c) {
        t.forward[c] = 0x2020;
        t.reverse[c] = 0x2020;
    }
    const auto fill = [&t](const TableFileBytes& file, int rows, auto rowByte) {
        if (!file.present) {
            return false;
        }
        const qsizetype entries = std::min<qsizetype>(file.bytes.size() / 2, rows * kRowEntries);
        for (qsizetype e = 0; e < entries; ++e) {
            const unsigned code =
                unsigned(rowByte(int(e / kRowEntries))) << 8 | columnByte(int(e % kRowEntries));
            t.forward[code] = std::uint16_t(std::uint8_t(file.bytes[2 * e]) << 8 |
                                            std::uint8_t(file.bytes[2 * e + 1]));
        }
        return entries == rows * kRowEntries;
    };
    if (!fill(main, kMainRowCount, mainRow) || !fill(addon, kAddonRowCount, addonRow)) {
        return t;
    }
    for (unsigned j = 0x8000; j <= 0xFFFF; ++j) {
        const unsigned g = t.forward[j];
        if (g >= 0x8000) {
            t.reverse[g] = std::uint16_t(j);
        }
    }
    t.complete = true;
    return t;
}

inline std::size_t textLength(const std::vector<std::uint8_t>& text)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] != 0) {
        ++n;
    }
    return n;
}

// The conversion rule taken literally: the length measured afresh at every step, and a byte in
// the lead set is a lead byte when an even number of bytes in the set stand right before it in
// the text as converted so far. A lead byte that is the text's last byte has no partner; the
// model leaves it, and reports its position in `lonelyLead` (the program may also make it a
// space). `text` holds the text, its terminator and whatever follows.
inline void modelConvert(const std::vector<std::uint16_t>& table, std::vector<std::uint8_t>& text,
                         std::size_t* lonelyLead = nullptr)
{
    std::size_t k = 0;
    for (;;) {
        const std::size_t length = textLength(text);
        if (k >= length) {
            return;
        }
        std::size_t before = 0;
        while (before < k && inLeadSet(text[k - 1 - before])) {
            ++before;
        }
        if (!inLeadSet(text[k]) || before % 2 != 0) {
            ++k;
            continue;
        }
        if (k + 1 >= length) {
            if (lonelyLead) {
                *lonelyLead = k;
            }
            ++k;
            continue;
        }
        const std::uint16_t entry = table[unsigned(text[k]) << 8 | text[k + 1]];
        text[k] = std::uint8_t(entry >> 8);
        text[k + 1] = std::uint8_t(entry & 0xFF);
        k += 2;
    }
}

inline QByteArray toByteArray(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace veltrane::fuzz
