// Code-table files with chosen entries, for tests that need to know exactly what each entry
// holds. Every entry is two spaces until set.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace veltrane {
class CodeTables;
}

namespace veltrane::test {

// The shipped code tables beside the running program, loaded once per process.
const CodeTables& shippedTables();

class TableFiles
{
public:
    TableFiles();

    // Sets the entry of a game code in the main file (rows 0x81..0x9F, 0xE0..0xF6) or in the
    // add-on file (rows 0xF0..0xF2).
    TableFiles& main(std::uint16_t gameCode, std::uint16_t gbkCode);
    TableFiles& addon(std::uint16_t gameCode, std::uint16_t gbkCode);

    // The files' bytes, open to tests that cut or replace them. A null array writes no file.
    QByteArray mainBytes;
    QByteArray addonBytes;

    // Writes jis2gbk.tbl and jis2gbk-addon.tbl into folder.
    void writeTo(const QString& folder) const;
};

// The source tree, for tests that read the generator and its data: VELTRANE_SOURCE_DIR when
// set, else the nearest folder above the test program that holds the generator (build
// folders sit inside the source tree). Empty when neither is found.
QString sourceTree();

} // namespace veltrane::test
