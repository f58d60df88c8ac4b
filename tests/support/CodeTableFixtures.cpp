/*
 * Builds code-table files in memory: a game code is turned into a byte offset, and its GBK code is
 * stored there high byte first. Both setters share that calculation and differ only in first row
 * and target array. Entries are set first and written to a folder last; a code without an entry
 * throws std::logic_error.
 */
#include "support/CodeTableFixtures.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>

#include "core/textconv/CodeTables.h"
#include "support/TempDir.h"

namespace veltrane::test {

namespace {

constexpr int kRowBytes = 188 * 2;

// Byte offset of a game code's entry in a file whose first row is firstRow; rows 0xA0..0xDF
// are not in the main file.
qsizetype offsetOf(std::uint16_t code, int firstRow)
{
    int row = code >> 8;
    const int second = code & 0xFF;
    if (row < firstRow || (row >= 0xA0 && row < 0xE0) || second < 0x40 || second == 0x7F ||
        second > 0xFC) {
        throw std::logic_error("game code has no entry in the table files");
    }
    // Row 0xE0 directly follows 0x9F in the main file, so it becomes 0xA0 and lands on row index
    // 31.
    if (firstRow == 0x81 && row >= 0xE0) {
        row -= 0xE0 - 0xA0;
    }
    // The columns skip 0x7F: 0x7E gives 62, 0x80 gives 63 and 0xFC gives 187, the last of 188.
    const int column = second <= 0x7E ? second - 0x40 : second - 0x80 + 63;
    return qsizetype(row - firstRow) * kRowBytes + column * 2;
}

void put(QByteArray& file, qsizetype offset, std::uint16_t value)
{
    // offsetOf sets no upper limit on the row, so this catches it: add-on row 0xF3 starts at 1128,
    // exactly the file's size.
    if (offset + 2 > file.size()) {
        throw std::logic_error("game code has no entry in this table file");
    }
    file[offset] = char(value >> 8);
    file[offset + 1] = char(value & 0xFF);
}

} // namespace

const CodeTables& shippedTables()
{
    static const CodeTables tables = [] {
        CodeTables loaded;
        loaded.loadCodeTables();
        return loaded;
    }();
    return tables;
}

TableFiles::TableFiles() : mainBytes(54 * kRowBytes, ' '), addonBytes(3 * kRowBytes, ' ') {}

TableFiles& TableFiles::main(std::uint16_t gameCode, std::uint16_t gbkCode)
{
    put(mainBytes, offsetOf(gameCode, 0x81), gbkCode);
    return *this;
}

TableFiles& TableFiles::addon(std::uint16_t gameCode, std::uint16_t gbkCode)
{
    put(addonBytes, offsetOf(gameCode, 0xF0), gbkCode);
    return *this;
}

void TableFiles::writeTo(const QString& folder) const
{
    const QDir dir(folder);
    if (!mainBytes.isNull()) {
        writeFile(dir.filePath(QLatin1String(kMainTableFile)), mainBytes);
    }
    if (!addonBytes.isNull()) {
        writeFile(dir.filePath(QLatin1String(kAddonTableFile)), addonBytes);
    }
}

QString sourceTree()
{
    const QString marker = QStringLiteral("tools/codetables/make_code_tables.py");
    const QString set = qEnvironmentVariable("VELTRANE_SOURCE_DIR");
    if (!set.isEmpty()) {
        return set;
    }
    for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp()) {
        if (dir.exists(marker)) {
            return dir.path();
        }
    }
    return QString();
}

} // namespace veltrane::test
