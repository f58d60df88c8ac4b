// Typed text for the fuzz targets of the form: the input picks ASCII, line breaks, characters
// the game's code holds, characters it cannot hold and raw UTF-16 units.
#pragma once

#include <vector>

#include <QString>

#include "FuzzSupport.h"
#include "core/textconv/CodeTables.h"
#include "core/textconv/Gbk.h"

namespace veltrane::fuzz {

// Every GBK character the tables can store, as the form would receive it.
inline std::vector<QString> storableCharacters(const CodeTables& tables)
{
    std::vector<QString> out;
    for (unsigned g = 0x8140; g <= 0xFEFE; ++g) {
        if (!tables.canStore(std::uint16_t(g))) {
            continue;
        }
        const char pair[] = {char(g >> 8), char(g & 0xFF)};
        const QString ch = fromGbk(QByteArrayView(pair, 2));
        if (ch.size() == 1 && ch != QChar(0xFFFD) && toGbk(ch).bytes == QByteArray(pair, 2)) {
            out.push_back(ch);
        }
    }
    return out;
}

// Characters GBK or the game's code cannot hold; a lone surrogate among them.
inline const QString kUnstorable[] = {QStringLiteral("😀"), QStringLiteral("€"),
                                      QString(QChar(0xD800)), QStringLiteral("ﾀ"),
                                      QStringLiteral("한")};

struct Typed
{
    QString text;
    bool storable = true; // only characters the game's code holds (and no NUL)
    bool known = true;    // false once a raw unit is in it: storable or not, nobody knows
};

inline Typed typedText(Input& in, const std::vector<QString>& storable)
{
    Typed t;
    t.text = QStringLiteral("");
    while (in.left() > 0) {
        const std::uint8_t pick = in.byte();
        switch (pick % 8) {
        case 0:
        case 1:
        case 2:
            t.text += QChar(0x20 + pick / 8 % 0x5F); // printable ASCII
            break;
        case 3:
            t.text += pick & 8 ? QStringLiteral("\n") : QStringLiteral(" ");
            break;
        case 4:
        case 5:
            t.text += storable[in.u16() % storable.size()];
            break;
        case 6:
            t.text += kUnstorable[pick / 8 % std::size(kUnstorable)];
            t.storable = false;
            break;
        default: {
            const std::uint16_t unit = in.u16();
            t.text += QChar(unit);
            t.known = false;
            t.storable = t.storable && unit != 0;
            break;
        }
        }
    }
    return t;
}

// The longest prefix of whole characters within `limit` bytes; a line break, CR LF, is one
// character.
inline QByteArray cutToWhole(const QByteArray& gbk, qsizetype limit)
{
    qsizetype kept = 0;
    while (kept < gbk.size()) {
        const bool crlf = gbk.mid(kept, 2) == "\r\n";
        const qsizetype width = inLeadSet(std::uint8_t(gbk[kept])) || crlf ? 2 : 1;
        if (kept + width > limit || kept + width > gbk.size()) {
            break;
        }
        kept += width;
    }
    return gbk.left(kept);
}

} // namespace veltrane::fuzz
