// Loading the code tables and the one conversion loop both directions share.
#include "core/textconv/CodeTables.h"

#include <cstddef>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/common/IoError.h"
#include "core/common/Messages.h"
#include "core/common/RegularFile.h"
#include "core/textconv/Gbk.h"

namespace veltrane {

namespace {

constexpr std::uint8_t kMainRows[] = {
    0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E,
    0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C,
    0x9D, 0x9E, 0x9F, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA,
    0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6};
constexpr std::uint8_t kAddonRows[] = {0xF0, 0xF1, 0xF2};
static_assert(std::size(kMainRows) == 54);

// A row's second bytes: 0x40..0x7E, then 0x80..0xFC.
constexpr int kRowEntries = 188;
constexpr std::uint8_t secondByte(int column)
{
    return static_cast<std::uint8_t>(column < 63 ? 0x40 + column : 0x80 + column - 63);
}

constexpr std::size_t slot(unsigned code)
{
    return (code - 0x8000u) * 2;
}

// One pass over the text, table lookups for the pairs. The text may end inside a replaced
// pair, so the loop stops at the first zero byte it sees or writes; every byte before k is
// then nonzero and "k < length" is just "text[k] != 0".
void convert(const std::uint8_t* table, char* text)
{
    auto* p = reinterpret_cast<unsigned char*>(text);
    std::size_t k = 0;
    // Whether the bytes in the lead-byte set right before k, as converted so far, are odd in
    // number: then the byte at k is the second half of a pair.
    bool odd = false;
    while (p[k] != 0) {
        const unsigned char b = p[k];
        if (!isLeadByte(b)) {
            odd = false;
            ++k;
            continue;
        }
        // A last byte has no second byte and stays.
        if (odd || p[k + 1] == 0) {
            odd = !odd;
            ++k;
            continue;
        }
        const std::uint8_t* entry = table + slot(unsigned(b) << 8 | p[k + 1]);
        p[k] = entry[0];
        p[k + 1] = entry[1];
        if (entry[0] == 0 || entry[1] == 0) {
            return;
        }
        // Both bytes in the set keep the count even; only the second in it makes it odd.
        odd = isLeadByte(entry[1]) && !isLeadByte(entry[0]);
        k += 2;
    }
}

std::uint16_t entryAt(const std::array<std::uint8_t, 65536>& table, std::uint16_t code)
{
    if (code < 0x8000) {
        return 0;
    }
    const std::size_t i = slot(code);
    return static_cast<std::uint16_t>(table[i] << 8 | table[i + 1]);
}

} // namespace

CodeTables::CodeTables()
{
    forward_.fill(0);
    reverse_.fill(0);
}

void CodeTables::loadCodeTables()
{
    loadCodeTables(QCoreApplication::applicationDirPath());
}

void CodeTables::loadCodeTables(const QString& folder)
{
    complete_ = false;
    keepsPair_.fill(0);
    forward_.fill(0x20);
    reverse_.fill(0x20);
    const QDir dir(folder);
    readRows(dir.filePath(QLatin1String(kMainTableFile)), kMainRows, int(std::size(kMainRows)));
    readRows(dir.filePath(QLatin1String(kAddonTableFile)), kAddonRows, int(std::size(kAddonRows)));

    // Ascending game codes, so where several show as one GBK code the highest is kept.
    for (unsigned j = 0x8000; j <= 0xFFFF; ++j) {
        const unsigned g = entryAt(forward_, std::uint16_t(j));
        if (g >= 0x8000) {
            reverse_[slot(g)] = std::uint8_t(j >> 8);
            reverse_[slot(g) + 1] = std::uint8_t(j & 0xFF);
        }
    }
    findKeptPairs();
    complete_ = true;
}

void CodeTables::findKeptPairs()
{
    // A check tests every pair of every name and biography of a file; once per entry here, one
    // bit each there. Codes outside the files' rows hold blanks, which are not pairs.
    const auto find = [this](const std::uint8_t* rows, std::size_t rowCount) {
        for (std::size_t r = 0; r < rowCount; ++r) {
            for (int column = 0; column < kRowEntries; ++column) {
                // Codes of the rows are all 0x8000 or more: the entries are read directly.
                const unsigned j = unsigned(rows[r]) << 8 | secondByte(column);
                const std::uint8_t* f = forward_.data() + slot(j);
                if (!isLeadByte(f[0]) || f[1] == 0) {
                    continue;
                }
                const unsigned g = unsigned(f[0]) << 8 | f[1];
                const std::uint8_t* back = reverse_.data() + slot(g);
                if ((unsigned(back[0]) << 8 | back[1]) == j && gbkPairGivesBack(std::uint16_t(g))) {
                    keepsPair_[j >> 6] |= std::uint64_t(1) << (j & 63);
                }
            }
        }
    };
    find(kMainRows, std::size(kMainRows));
    find(kAddonRows, std::size(kAddonRows));
}

void CodeTables::readRows(const QString& path, const std::uint8_t* rows, int rowCount)
{
    requireRegularFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw IoError(file.errorString(), path);
    }
    const qint64 wanted = qint64(rowCount) * kRowEntries * 2;
    const QByteArray data = file.read(wanted);
    if (data.isEmpty() && file.error() != QFileDevice::NoError) {
        throw IoError(file.errorString(), path);
    }
    // Entries before a short file's end are kept: the tables stay as far as they got.
    const int entries = int(data.size() / 2);
    for (int e = 0; e < entries; ++e) {
        const unsigned code = unsigned(rows[e / kRowEntries]) << 8 | secondByte(e % kRowEntries);
        forward_[slot(code)] = std::uint8_t(data[2 * e]);
        forward_[slot(code) + 1] = std::uint8_t(data[2 * e + 1]);
    }
    if (data.size() < wanted) {
        throw IoError(messages::readBeyondEnd(), path);
    }
}

void CodeTables::jisToGbk(char* text) const
{
    convert(forward_.data(), text);
}

void CodeTables::gbkToJis(char* text) const
{
    convert(reverse_.data(), text);
}

// A table entry may hold a zero byte, which ends the converted text: the bytes after it are
// not text any more.
QByteArray CodeTables::jisToGbk(QByteArray text) const
{
    jisToGbk(text.data());
    text.truncate(qsizetype(qstrlen(text.constData())));
    return text;
}

QByteArray CodeTables::gbkToJis(QByteArray text) const
{
    gbkToJis(text.data());
    text.truncate(qsizetype(qstrlen(text.constData())));
    return text;
}

std::uint16_t CodeTables::forward(std::uint16_t gameCode) const
{
    return entryAt(forward_, gameCode);
}

std::uint16_t CodeTables::reverse(std::uint16_t gbkCode) const
{
    return entryAt(reverse_, gbkCode);
}

bool CodeTables::canStore(std::uint16_t gbkCode) const
{
    // Inversion only ever writes game codes, all 0x8000 or more; blanks and zeros are below.
    return reverse(gbkCode) >= 0x8000;
}

QString CodeTables::unstorableCharacters(QByteArrayView gbkText) const
{
    QString found;
    const auto note = [&found](QByteArrayView bytes) {
        const QString ch = fromGbk(bytes);
        if (!found.contains(ch)) {
            found += ch;
        }
    };
    for (qsizetype k = 0; k < gbkText.size(); ++k) {
        const auto b = std::uint8_t(gbkText[k]);
        if (isLeadByte(b) && k + 1 < gbkText.size()) {
            if (!canStore(std::uint16_t(b << 8 | std::uint8_t(gbkText[k + 1])))) {
                note(gbkText.sliced(k, 2));
            }
            ++k;
        } else if (b == 0x80 || isLeadByte(b)) {
            // GBK's lone euro sign passes both conversions unchanged, but the game's code has
            // no character there.
            note(gbkText.sliced(k, 1));
        }
    }
    return found;
}

} // namespace veltrane
