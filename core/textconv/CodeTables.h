// The two 64 KB lookup tables between the game's double-byte code and GBK, and the in-place
// conversion of zero-terminated text through them.
#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace veltrane {

inline constexpr char kMainTableFile[] = "jis2gbk.tbl";
inline constexpr char kAddonTableFile[] = "jis2gbk-addon.tbl";

// What an entry holds before a file fills it: two ASCII spaces.
inline constexpr std::uint16_t kBlankEntry = 0x2020;

// Bytes 0x81..0xFE start a double-byte character in both codes.
inline constexpr bool isLeadByte(std::uint8_t b)
{
    return b >= 0x81 && b <= 0xFE;
}

class CodeTables
{
public:
    // Both tables hold zero bytes until loadCodeTables runs.
    CodeTables();

    // Fills both tables from the two table files in `folder`. Throws IoError for a missing or
    // short file; the tables then stay as far as they got and complete() stays false.
    void loadCodeTables(const QString& folder);
    // The same from the folder of the running program, where the tables are installed.
    void loadCodeTables();

    // True once both files were read whole and the reverse table was built.
    bool complete() const { return complete_; }

    // In-place conversion of a zero-terminated byte string; never reads or writes past the
    // terminator, never changes the text's length.
    void jisToGbk(char* text) const;
    void gbkToJis(char* text) const;

    // Conveniences over the above: convert a copy, which then ends at the first zero byte (a
    // table entry may hold one).
    QByteArray jisToGbk(QByteArray text) const;
    QByteArray gbkToJis(QByteArray text) const;

    // Raw entries as one big-endian code (first byte high). Codes below 0x8000 have no
    // entry and give 0.
    std::uint16_t forward(std::uint16_t gameCode) const;
    std::uint16_t reverse(std::uint16_t gbkCode) const;

    // Whether a GBK double-byte character has a game code; gbkToJis turns one without into
    // two spaces.
    bool canStore(std::uint16_t gbkCode) const;
    // Whether the pair `gameCode` shows as a GBK character that is no control character, that
    // encodes to the same two bytes again and that the reverse table turns into the pair again:
    // a text of such pairs and printable ASCII keeps its bytes when shown and stored untouched.
    // False for every code until the tables are complete.
    bool keepsPair(std::uint16_t gameCode) const
    {
        return (keepsPair_[gameCode >> 6] >> (gameCode & 63) & 1) != 0;
    }
    // The characters of a GBK text that the game's code cannot hold, each once, in order of
    // appearance; empty when all of it can be stored.
    QString unstorableCharacters(QByteArrayView gbkText) const;

private:
    using Table = std::array<std::uint8_t, 65536>;
    void readRows(const QString& path, const std::uint8_t* rows, int rowCount);
    void findKeptPairs();

    Table forward_;
    Table reverse_;
    std::array<std::uint64_t, 65536 / 64> keepsPair_{}; // one bit per code
    bool complete_ = false;
};

} // namespace veltrane
