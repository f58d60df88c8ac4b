// The table files' layout and what loading does when a file is missing or short.
#include <cstdint>
#include <optional>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "core/textconv/CodeTables.h"
#include "support/CodeTableFixtures.h"
#include "support/TempDir.h"

namespace veltrane {
namespace {

// The value is stored high byte first, so 0xA1A2 becomes 0xA1 followed by 0xA2. The offset counts
// bytes, not entries, and offset + 1 must still lie inside the array.
void putAt(QByteArray& file, qsizetype offset, std::uint16_t value)
{
    file[offset] = char(value >> 8);
    file[offset + 1] = char(value & 0xFF);
}

// Loads and returns the error, if any, so a test can look at the tables afterwards.
std::optional<IoError> load(CodeTables& tables, const QString& folder)
{
    // Only IoError becomes a return value; another kind of exception passes through and fails the
    // calling test.
    try {
        tables.loadCodeTables(folder);
    } catch (const IoError& e) {
        return e;
    }
    return std::nullopt;
}

bool reverseAllBlank(const CodeTables& tables)
{
    // The counter has to be wider than 16 bits: a std::uint16_t would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (unsigned g = 0x8000; g <= 0xFFFF; ++g) {
        if (tables.reverse(std::uint16_t(g)) != kBlankEntry) {
            return false;
        }
    }
    return true;
}

// Pins the position of an entry. Each first byte has a row of 188 two-byte entries, 376 bytes:
// second bytes 0x40 to 0x7E are entries 0 to 62, and 0x80 to 0xFC are 63 to 187. First bytes 0x81
// to 0x9F take rows 0 to 30, and 0xE0 continues at row 31. So 0xF6 0xFC is row 53, entry 187, at
// byte 53 * 376 + 374 = 20302.
TEST(TableFile, EntriesSitAtTheirOffsets)
{
    QTemporaryDir dir;
    test::TableFiles files;
    putAt(files.mainBytes, 0, 0xA1A1);            // 0x81 0x40
    putAt(files.mainBytes, 124, 0xA1A2);          // 0x81 0x7E
    putAt(files.mainBytes, 126, 0xA1A3);          // 0x81 0x80
    putAt(files.mainBytes, 374, 0xA1A4);          // 0x81 0xFC
    putAt(files.mainBytes, 376, 0xA1A5);          // 0x82 0x40
    putAt(files.mainBytes, 31 * 376, 0xA1A6);     // 0xE0 0x40
    putAt(files.mainBytes, 54 * 376 - 2, 0xA1A7); // 0xF6 0xFC
    // First bytes 0xF0 to 0xF2 have a place in both files: rows 47 to 49 of the main file and rows
    // 0 to 2 of the add-on.
    putAt(files.addonBytes, 0, 0xA1A8);           // 0xF0 0x40
    putAt(files.addonBytes, 3 * 376 - 2, 0xA1A9); // 0xF2 0xFC
    files.mainBytes.append("trailing bytes are not read");
    files.writeTo(dir.path());

    CodeTables tables;
    tables.loadCodeTables(dir.path());
    ASSERT_TRUE(tables.complete());
    const struct
    {
        std::uint16_t game;
        std::uint16_t shown;
    } expected[] = {
        {0x8140, 0xA1A1},      {0x817E, 0xA1A2},      {0x8180, 0xA1A3},      {0x81FC, 0xA1A4},
        {0x8240, 0xA1A5},      {0xE040, 0xA1A6},      {0xF6FC, 0xA1A7},      {0xF040, 0xA1A8},
        {0xF2FC, 0xA1A9},      {0x817F, kBlankEntry}, {0x81FD, kBlankEntry}, {0x9FFC, kBlankEntry},
        {0xA040, kBlankEntry}, {0xF740, kBlankEntry},
    };
    // The blank expectations cover two cases: 0x9FFC has an entry that this test leaves alone,
    // while 0x817F, 0x81FD, 0xA040 and 0xF740 have no entry at all and must not yield a
    // neighbour's.
    for (const auto& e : expected) {
        EXPECT_EQ(tables.forward(e.game), e.shown) << std::hex << e.game;
        // Several codes share the blank value, so it has no single code to lead back to.
        if (e.shown != kBlankEntry) {
            EXPECT_EQ(tables.reverse(e.shown), e.game) << std::hex << e.shown;
        }
    }
}

// Which file filled an entry, told by its first byte: every main entry shows as 0xB0nn,
// every add-on entry as 0xC0nn, an unfilled one as two spaces.
constexpr std::uint8_t kFromMain = 0xB0;
constexpr std::uint8_t kFromAddon = 0xC0;
constexpr std::uint8_t kUnfilled = 0x20;

struct Probe
{
    std::uint16_t game;
    std::uint8_t from;
};

struct Failure
{
    const char* name;
    std::optional<qsizetype> mainSize; // nullopt: no file
    std::optional<qsizetype> addonSize;
    const char* file; // the file the error names
    const char* text; // nullptr: the system's text for a missing file
    Probe probes[3];
};

// Qt reports the system's own text for a missing file on Windows, in the language of that
// Windows.
std::string missingFileText()
{
#ifdef _WIN32
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("missing.tbl")));
    f.open(QIODevice::ReadOnly);
    return f.errorString().toStdString();
#else
    return "No such file or directory";
#endif
}

// The probes sit around the point where reading stops. 300 bytes hold 150 entries; the last,
// number 149, has second byte 0x80 + (149 - 63) = 0xD6, so 0x81D6 is filled and 0x81D7 is not. Of
// 377 bytes the odd last one fills nothing, so 0x8240 stays blank. A 10-byte add-on replaces
// 0xF040 to 0xF044, and 0xF045 keeps the main file's entry.
TEST(TableFile, MissingOrShortFileStopsLoadingAndLeavesWhatWasRead)
{
    const qsizetype main = 54 * 376;
    const qsizetype addon = 3 * 376;
    const Failure failures[] = {
        {"main missing",
         std::nullopt,
         addon,
         kMainTableFile,
         nullptr,
         {{0x8140, kUnfilled}, {0xE040, kUnfilled}, {0xF040, kUnfilled}}},
        {"main empty",
         0,
         addon,
         kMainTableFile,
         "文件不完整，读取超出了文件末尾",
         {{0x8140, kUnfilled}, {0xE040, kUnfilled}, {0xF040, kUnfilled}}},
        {"main short",
         300,
         addon,
         kMainTableFile,
         "文件不完整，读取超出了文件末尾",
         {{0x81D6, kFromMain}, {0x81D7, kUnfilled}, {0xF040, kUnfilled}}},
        {"main ends inside an entry",
         377,
         addon,
         kMainTableFile,
         "文件不完整，读取超出了文件末尾",
         {{0x81FC, kFromMain}, {0x8240, kUnfilled}, {0xF040, kUnfilled}}},
        {"add-on missing",
         main,
         std::nullopt,
         kAddonTableFile,
         nullptr,
         {{0xF6FC, kFromMain}, {0xF040, kFromMain}, {0xF2FC, kFromMain}}},
        {"add-on short",
         main,
         10,
         kAddonTableFile,
         "文件不完整，读取超出了文件末尾",
         {{0xF044, kFromAddon}, {0xF045, kFromMain}, {0xF2FC, kFromMain}}},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        test::TableFiles files;
        for (qsizetype i = 0; i < files.mainBytes.size(); i += 2) {
            putAt(files.mainBytes, i, std::uint16_t(kFromMain << 8 | (i / 2 % 256)));
        }
        for (qsizetype i = 0; i < files.addonBytes.size(); i += 2) {
            putAt(files.addonBytes, i, std::uint16_t(kFromAddon << 8 | (i / 2 % 256)));
        }
        // A default QByteArray is null, while left(0) of a filled one is empty but not null. That
        // difference is all that separates "no file" from "empty file" when the fixture writes
        // them.
        files.mainBytes = f.mainSize ? files.mainBytes.left(*f.mainSize) : QByteArray();
        files.addonBytes = f.addonSize ? files.addonBytes.left(*f.addonSize) : QByteArray();
        files.writeTo(dir.path());

        CodeTables tables;
        const auto error = load(tables, dir.path());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->text().toStdString(), f.text ? std::string(f.text) : missingFileText());
        EXPECT_EQ(error->path(), QDir(dir.path()).filePath(QLatin1String(f.file)));
        EXPECT_FALSE(tables.complete());
        EXPECT_TRUE(reverseAllBlank(tables)) << "the reverse table waits for both files";
        for (const Probe& p : f.probes) {
            EXPECT_EQ(tables.forward(p.game) >> 8, p.from) << std::hex << p.game;
        }
    }
}

TEST(TableFile, LoadingAgainAfterAFailureCompletes)
{
    QTemporaryDir dir;
    CodeTables tables;
    EXPECT_THROW(tables.loadCodeTables(dir.path()), IoError);
    // The same object is loaded again, so this also shows that nothing left by the failed attempt
    // blocks a later one.
    test::TableFiles().main(0x889F, 0xB0A1).writeTo(dir.path());
    tables.loadCodeTables(dir.path());
    EXPECT_TRUE(tables.complete());
    EXPECT_EQ(tables.reverse(0xB0A1), 0x889F);
    EXPECT_EQ(tables.forward(0x8140), kBlankEntry);
}

} // namespace
} // namespace veltrane
