#include "core/officerfile/OfficerText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerRecord.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"
#include "core/textconv/StorableText.h"

namespace veltrane {

namespace {

std::uint8_t byteAt(const QByteArray& bytes, qsizetype i)
{
    return static_cast<std::uint8_t>(bytes[i]);
}

// A lead byte whose partner is missing (the field ends, or a zero byte stands there) is half a
// character: it is neither shown nor stored.
bool hasPartner(std::span<const std::uint8_t> field, std::size_t i)
{
    return i + 1 < field.size() && field[i + 1] != 0;
}

// Walks a text field in its two halves, collecting each run of double-byte characters into one
// pending run: `convert` turns a finished run (zero-terminated, never empty, for converting in
// place) into output, `single` takes every other byte. A pair may start at the last position of
// the first half; its second byte is then skipped at the first position of the second.
template <class Convert, class Single>
void walkHalves(std::span<const std::uint8_t> field, Convert convert, Single single)
{
    // A run lies within one half, but for the second byte of a pair that starts at its end.
    std::array<char, kBiographyHalf + 2> pending;
    std::size_t length = 0;
    const auto flush = [&] {
        if (length > 0) {
            pending[length] = 0;
            convert(pending.data(), length);
            length = 0;
        }
    };
    bool skip = false;
    const std::size_t size = field.size();
    for (std::size_t start = 0; start < size; start += kBiographyHalf) {
        const std::size_t end = std::min(size, start + kBiographyHalf);
        for (std::size_t i = start; i < end; ++i) {
            if (skip) {
                skip = false;
                continue;
            }
            if (isLeadByte(field[i])) {
                if (hasPartner(field, i)) {
                    pending[length++] = static_cast<char>(field[i]);
                    pending[length++] = static_cast<char>(field[i + 1]);
                }
                skip = true;
                continue;
            }
            flush();
            single(field[i]);
        }
        flush();
    }
}

QString unstorableMessage(QStringView label, const QString& characters)
{
    return QStringLiteral("“%1”中有无法存入新武将档的字符：%2").arg(label, characters);
}

// Control characters (pasted TAB, ESC, DEL, U+0000 …) would be stored as raw bytes that the game
// shows as garbage, and a zero byte would end the text for the conversion. They are named by
// their code, being invisible; `allowed` are the ones the field may hold.
void refuseControls(const QString& text, QStringView label, QStringView allowed)
{
    QStringList found;
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control && !allowed.contains(c)) {
            const QString code =
                QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
            if (!found.contains(code)) {
                found << code;
            }
        }
    }
    if (!found.isEmpty()) {
        throw StoreError(unstorableMessage(label, found.join(QLatin1Char(' '))));
    }
}

// The GBK bytes of a typed text, refused when any of its characters would not come back.
QByteArray storableGbk(const QString& text, QStringView label, const CodeTables& tables,
                       QStringView allowedControls = {})
{
    StorableText storable = storableText(text, tables);
    if (storable.verdict == StorableText::Verdict::TablesIncomplete) {
        // Only untouched text (which never gets here) may then be committed.
        throw StoreError(QStringLiteral("码表没有完整载入，无法保存对“%1”的修改。").arg(label));
    }
    refuseControls(text, label, allowedControls);
    if (storable.verdict == StorableText::Verdict::Unstorable) {
        throw StoreError(unstorableMessage(label, storable.refused));
    }
    return std::move(storable.gbk);
}

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// For each character of `after`, the index of the character of `before` it is, left in place
// by the user, or -1 where it was typed: a longest common subsequence, by the usual table over
// the stretch between the common head and tail (a single edit leaves that stretch short).
std::vector<qsizetype> keptCharacters(const QString& before, const QString& after)
{
    std::vector<qsizetype> from(std::size_t(after.size()), -1);
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    for (; head < shorter && before[head] == after[head]; ++head) {
        from[std::size_t(head)] = head;
    }
    qsizetype tail = 0;
    for (; tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail];
         ++tail) {
        from[std::size_t(after.size() - 1 - tail)] = before.size() - 1 - tail;
    }
    const qsizetype n = before.size() - head - tail;
    const qsizetype m = after.size() - head - tail;
    const auto a = [&](qsizetype i) { return before[head + i]; };
    const auto b = [&](qsizetype j) { return after[head + j]; };
    // longest[i][j]: the longest common subsequence of the stretches from i and from j on.
    std::vector<int> longest(std::size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& {
        return longest[std::size_t(i * (m + 1) + j)];
    };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            at(i, j) = a(i) == b(j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (a(i) == b(j)) {
            from[std::size_t(head + j)] = head + i;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return from;
}

// The memo's text with every line break ("\n") in its stored form; see storeBiography. Only the
// first `size` characters can reach the field, as each takes a byte at least.
QString withStoredBreaks(const QString& text, const ShownBiography& shown, qsizetype size)
{
    // Which shown break each character of the shown text is, or -1.
    std::vector<qsizetype> breakOf(std::size_t(shown.text.size()), -1);
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < shown.text.size(); ++i) {
        if (shown.text[i] == u'\n') {
            breakOf[std::size_t(i)] = breaks++;
        }
    }
    const bool known = breaks == shown.breaks.size();
    const QString reaching = text.left(size);
    const std::vector<qsizetype> from =
        known ? keptCharacters(shown.text, reaching) : std::vector<qsizetype>();

    QString out;
    out.reserve(text.size() + text.count(u'\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n') {
            out += text[i];
        } else if (i < qsizetype(from.size()) && from[std::size_t(i)] >= 0) {
            out += shown.breaks[breakOf[std::size_t(from[std::size_t(i)])]];
        } else {
            out += QStringLiteral("\r\n");
        }
    }
    return out;
}

bool sameBytes(std::span<const std::uint8_t> field, const QByteArray& stored)
{
    return stored.size() == qsizetype(field.size()) &&
           std::equal(field.begin(), field.end(), stored.begin(),
                      [](std::uint8_t x, char y) { return x == std::uint8_t(y); });
}

// Whether every byte is zero.
bool allZero(std::span<const std::uint8_t> bytes)
{
    // Four words at a time: the zeros after most biographies are hundreds of bytes.
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes.data() + i, 32);
        if ((words[0] | words[1] | words[2] | words[3]) != 0) {
            return false;
        }
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word != 0) {
            return false;
        }
    }
    for (; i < bytes.size(); ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// Whether the field is plain text followed by zero bytes: each pair of the game's code one the
// tables keep (CodeTables::keepsPair), every other byte printable ASCII (or, with `breaks`, a CR
// or LF). Then showing converts it byte for byte into GBK, each character of which decodes on
// its own and encodes back to its own bytes, and storing converts them back pair for pair: the
// field keeps its bytes. Neither half of the biography changes that: its pairs are the same
// wherever the halves cut. False says nothing: the text decides then.
bool plainKeeps(std::span<const std::uint8_t> field, const CodeTables& tables, bool breaks)
{
    if (!tables.complete()) {
        return false;
    }
    // The text ends at its first zero. A byte after that which is not zero would have been read
    // as part of the text, and a zero inside a text takes it off the quick way anyway; the
    // zeros of a mostly empty biography are checked eight at a time.
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(field.data(), 0, field.size()));
    const std::size_t end = zero ? std::size_t(zero - field.data()) : field.size();
    if (!allZero(field.subspan(end))) {
        return false;
    }
    for (std::size_t i = 0; i < end;) {
        const std::uint8_t b = field[i];
        if (isLeadByte(b)) {
            // Before the first zero, the byte after a lead byte is never zero.
            if (i + 1 >= end || !tables.keepsPair(std::uint16_t(b << 8 | field[i + 1]))) {
                return false;
            }
            i += 2;
        } else if ((b >= 0x20 && b <= 0x7E) || (breaks && (b == '\r' || b == '\n'))) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool nameKeepsBytes(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    if (plainKeeps(field, tables, false)) {
        return true;
    }
    try {
        return sameBytes(field,
                         storeName(showName(field, tables), {}, qsizetype(field.size()), tables));
    } catch (const StoreError&) {
        return false;
    }
}

bool biographyKeepsBytes(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    if (plainKeeps(field, tables, true)) {
        return true;
    }
    try {
        const ShownBiography shown = shownBiography(field, tables);
        return sameBytes(field,
                         storeBiography(shown.text, {}, qsizetype(field.size()), tables, shown));
    } catch (const StoreError&) {
        return false;
    }
}

QByteArray listNameBytes(std::span<const std::uint8_t> field)
{
    QByteArray out;
    for (std::uint8_t b : field) {
        if (b == 0) {
            break;
        }
        out.append(static_cast<char>(b));
    }
    return out;
}

QString showName(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    QByteArray bytes;
    for (std::uint8_t b : field) {
        if (b != 0) {
            bytes.append(static_cast<char>(b));
        }
    }
    return fromGbk(tables.jisToGbk(cutWhole(bytes, bytes.size())));
}

ShownBiography shownBiography(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    // An empty biography, as most unnamed slots have: zeros show as nothing.
    if (std::all_of(field.begin(), field.end(), [](std::uint8_t b) { return b == 0; })) {
        return {};
    }
    std::string shown;
    shown.reserve(field.size());
    walkHalves(
        field,
        [&](char* run, std::size_t) {
            tables.jisToGbk(run); // in place, up to the first zero it gives
            shown.append(run);
        },
        [&](std::uint8_t b) {
            if (b != 0) {
                shown.push_back(static_cast<char>(b));
            }
        });
    const QString stored = fromGbk(QByteArrayView(shown.data(), qsizetype(shown.size())));
    ShownBiography out;
    if (!std::any_of(stored.begin(), stored.end(), isBreak)) {
        out.text = stored;
        return out;
    }
    static const QString kCrLf = QStringLiteral("\r\n");
    static const QString kCr = QStringLiteral("\r");
    static const QString kLf = QStringLiteral("\n");
    out.text.resize(stored.size());
    QChar* text = out.text.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (!isBreak(stored[i])) {
            text[n++] = stored[i];
            continue;
        }
        const bool crlf = stored[i] == u'\r' && i + 1 < stored.size() && stored[i + 1] == u'\n';
        out.breaks << (crlf ? kCrLf : stored[i] == u'\r' ? kCr : kLf);
        text[n++] = u'\n';
        i += crlf ? 1 : 0;
    }
    out.text.truncate(n);
    return out;
}

QString showBiography(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    return shownBiography(field, tables).text;
}

QByteArray cutWhole(const QByteArray& gbk, qsizetype limit)
{
    qsizetype kept = 0;
    while (kept < gbk.size()) {
        const bool lead = isLeadByte(byteAt(gbk, kept));
        if (lead && kept + 1 == gbk.size()) {
            break; // half a character at the very end
        }
        // A line break is one character: a lone CR left by the cut would show as a break the
        // user never typed there, so CR LF stays whole or goes whole.
        const bool crlf = gbk[kept] == '\r' && kept + 1 < gbk.size() && gbk[kept + 1] == '\n';
        const qsizetype width = lead || crlf ? 2 : 1;
        if (kept + width > limit) {
            break;
        }
        kept += width;
    }
    return gbk.left(kept);
}

QByteArray storeName(const QString& text, QStringView label, qsizetype size,
                     const CodeTables& tables)
{
    const QByteArray cut = cutWhole(storableGbk(text, label, tables), size);
    QByteArray stored = tables.gbkToJis(cut);
    stored.resize(size, '\0');
    return stored;
}

QByteArray storeBiography(const QString& text, QStringView label, qsizetype size,
                          const CodeTables& tables, const ShownBiography& shown)
{
    // CR LF and a lone CR count as one break each, as in the memo.
    QString breaks = text;
    breaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QByteArray typed =
        cutWhole(storableGbk(withStoredBreaks(breaks, shown, size), label, tables, u"\r\n"), size);
    typed.resize(size, '\0');

    std::string stored;
    stored.reserve(std::size_t(size));
    const auto bytes = std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(typed.constData()), std::size_t(typed.size()));
    walkHalves(
        bytes,
        [&](char* run, std::size_t) {
            tables.gbkToJis(run); // in place, up to the first zero it gives
            stored.append(run);
        },
        [&](std::uint8_t b) { stored.push_back(static_cast<char>(b)); });
    stored.resize(std::size_t(size), '\0');
    return QByteArray(stored.data(), size);
}

TypedTextFit nameFit(const QString& text, qsizetype size, const CodeTables& tables)
{
    TypedTextFit fit;
    fit.size = size;
    if (text.isEmpty()) {
        return fit; // an empty name stores as zeros, whatever the tables
    }
    StorableText storable = storableText(text, tables);
    fit.tablesIncomplete = storable.verdict == StorableText::Verdict::TablesIncomplete;
    fit.refused = storable.refused;
    // A character GBK cannot hold counts one byte, as its stand-in would; it is refused anyway.
    fit.bytes = storable.verdict == StorableText::Verdict::Storable ? storable.gbk.size()
                                                                    : toGbk(text).bytes.size();
    return fit;
}

TypedTextFit biographyFit(const QString& text, qsizetype size, const CodeTables& tables)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return nameFit(crlf, size, tables);
}

TypedTextFit textFit(const QString& text, const FieldMeaning& m, const CodeTables& tables)
{
    return m.kind == Meaning::Name ? nameFit(text, m.field.size, tables)
                                   : biographyFit(text, m.field.size, tables);
}

} // namespace veltrane
