// The GBK boundary of the windows: every text the windows show or take passes through here.
// GBK here is Windows code page 936, user-defined areas included (AAA1..AFFE, F8A1..FEFE and
// A140..A7A0 as U+E000..U+E765), which is what the game's user-defined characters map to.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace veltrane {

// Decodes GBK bytes for display; bytes that are no GBK character become U+FFFD.
QString fromGbk(QByteArrayView bytes);

struct GbkEncoding
{
    QByteArray bytes;    // with '?' in place of each character GBK cannot hold
    QString unencodable; // the characters GBK cannot hold, each once, in order of appearance
    bool ok() const { return unencodable.isEmpty(); }
};

// Encodes text for storing; reports what GBK cannot hold instead of silently replacing it.
GbkEncoding toGbk(const QString& text);

// fromGbk and toGbk one character at a time, for a check of many texts that builds none.
struct GbkStep
{
    QChar c;
    qsizetype width; // the bytes it took: 1 or 2
};
// The character fromGbk reads at `i` (< bytes.size()).
GbkStep gbkStepAt(QByteArrayView bytes, qsizetype i);
// The code toGbk writes for `c` (below 0x100 one byte), or kNoGbkCode.
inline constexpr char16_t kNoGbkCode = 0xFFFF;
char16_t gbkCodeOf(QChar c);
// Whether the two bytes of `code` (lead byte high) decode as one character, no control
// character, that gbkCodeOf gives `code` again: GBK text of such pairs decodes and encodes back
// to its bytes.
bool gbkPairGivesBack(std::uint16_t code);

} // namespace veltrane
