// The two 64 KB lookup tables between the game's double-byte code and GBK, and the in-place
// conversion of zero-terminated text through them.
#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace veltrane {

inline constexpr char kMainTableFile[] = "jis2gbk.tbl";
inline constexpr char kAddonTableFile[] = "jis2gbk-addon.tbl";

class CodeTables
{
public:
    // Both tables hold zero bytes until loadCodeTables runs.
    CodeTables();

    // Fills both tables from the two table files in `folder` (the executable's folder in the
    // program). Throws IoError for a missing or short file; the tables then stay as far as
    // they got and complete() stays false.
    void loadCodeTables(const QString& folder);

    // True once both files were read whole and the reverse table was built.
    bool complete() const { return complete_; }

    // In-place conversion of a zero-terminated byte string; never reads or writes at or past
    // the terminator, never changes the text's length.
    void jisToGbk(char* text) const;
    void gbkToJis(char* text) const;

    // Conveniences over the above for QByteArray (which always carries a terminator).
    QByteArray jisToGbk(QByteArray text) const;
    QByteArray gbkToJis(QByteArray text) const;

    // Raw entries, for tests and tools: the two bytes as one big-endian code.
    std::uint16_t forward(std::uint16_t gameCode) const;
    std::uint16_t reverse(std::uint16_t gbkCode) const;

private:
    using Table = std::array<std::uint8_t, 65536>;
    Table forward_;
    Table reverse_;
    bool complete_ = false;
};

// Bytes 0x81..0xFE start a double-byte character in both codes.
inline constexpr bool isLeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }

} // namespace veltrane
