#include "officerfile/OfficerText.h"

#include "officerfile/OfficerRecord.h"
#include "textconv/CodeTables.h"
#include "textconv/Gbk.h"
#include "textconv/StorableText.h"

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
// pending run: `convert` turns a finished run into output, `single` takes every other byte. A
// pair may start at the last position of the first half; its second byte is then skipped at
// the first position of the second.
template <class Convert, class Single>
void walkHalves(std::span<const std::uint8_t> field, Convert convert, Single single)
{
    QByteArray pending;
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
                    pending.append(static_cast<char>(field[i]));
                    pending.append(static_cast<char>(field[i + 1]));
                }
                skip = true;
                continue;
            }
            convert(pending);
            pending.clear();
            single(field[i]);
        }
        convert(pending);
        pending.clear();
    }
}

QString unstorableMessage(QStringView label, const QString& characters)
{
    return QStringLiteral("“%1”中有无法存入新武将档的字符：%2").arg(label, characters);
}

// The GBK bytes of a typed text, refused when any of its characters would not come back.
QByteArray storableGbk(const QString& text, QStringView label, const CodeTables& tables)
{
    StorableText storable = storableText(text, tables);
    switch (storable.verdict) {
    case StorableText::Verdict::TablesIncomplete:
        // Only untouched text (which never gets here) may then be committed.
        throw StoreError(QStringLiteral("码表没有完整载入，无法保存对“%1”的修改。").arg(label));
    case StorableText::Verdict::Unstorable:
        throw StoreError(unstorableMessage(label, storable.refused));
    case StorableText::Verdict::Storable:
        break;
    }
    return std::move(storable.gbk);
}

} // namespace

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

QString showBiography(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    QByteArray shown;
    walkHalves(
        field,
        [&](const QByteArray& run) {
            if (!run.isEmpty()) {
                shown += tables.jisToGbk(run);
            }
        },
        [&](std::uint8_t b) {
            if (b != 0) {
                shown.append(static_cast<char>(b));
            }
        });
    QString text = fromGbk(shown);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QByteArray cutWhole(const QByteArray& gbk, qsizetype limit)
{
    qsizetype kept = 0;
    while (kept < gbk.size()) {
        const bool lead = isLeadByte(byteAt(gbk, kept));
        if (lead && kept + 1 == gbk.size()) {
            break; // half a character at the very end
        }
        const qsizetype width = lead ? 2 : 1;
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
                          const CodeTables& tables)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QByteArray typed = cutWhole(storableGbk(crlf, label, tables), size);
    typed.resize(size, '\0');

    QByteArray stored;
    const auto bytes = std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(typed.constData()), std::size_t(typed.size()));
    walkHalves(
        bytes,
        [&](const QByteArray& run) {
            if (!run.isEmpty()) {
                stored += tables.gbkToJis(run);
            }
        },
        [&](std::uint8_t b) { stored.append(static_cast<char>(b)); });
    stored.resize(size, '\0');
    return stored;
}

} // namespace veltrane
