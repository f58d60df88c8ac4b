// The names and the biography between the record's bytes in the game's code and the text of
// the form's boxes: what the boxes show, and what a typed text stores.
#pragma once

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace veltrane {

class CodeTables;

// A name field's non-zero bytes in order (a zero byte inside is skipped, the bytes after it are
// still taken), converted and taken up to the first zero the conversion gives.
QString showName(std::span<const std::uint8_t> field, const CodeTables& tables);

// The biography: each run of double-byte characters converted as a whole, other non-zero bytes
// shown as they are, zero bytes dropped; CR LF becomes a line break. The field is walked in two
// halves of 250 positions; a character may span the boundary.
QString showBiography(std::span<const std::uint8_t> field, const CodeTables& tables);

// The first bytes of a GBK text up to `limit`, never ending on half a character.
QByteArray cutWhole(const QByteArray& gbk, qsizetype limit);

// The field bytes (`size` of them) for a typed name: its GBK bytes cut to the field, converted
// into the game's code, zero-padded. Throws FormError naming `label` for characters that cannot
// be stored, and when incomplete code tables would store them as spaces.
QByteArray storeName(const QString& text, QStringView label, qsizetype size,
                     const CodeTables& tables);

// The field bytes for a typed biography: line breaks become CR LF, the text is cut or padded to
// `size` bytes and each run of double-byte characters converted, in two halves. Throws as
// storeName.
QByteArray storeBiography(const QString& text, QStringView label, qsizetype size,
                          const CodeTables& tables);

} // namespace veltrane
