// The names and the biography between the record's bytes in the game's code and text: what the
// form's boxes show, and what a typed text stores (refused with StoreError).
#pragma once

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/officerfile/StoreError.h"

namespace veltrane {

class CodeTables;
struct FieldMeaning;

// A name is read from its field in two ways, and both are kept because each is what the user has
// always seen in its place:
//  - the officer list and the roster stop at the field's first zero byte (listNameBytes, through
//    officerNames), as the game ends a name there;
//  - the edit boxes of the form leave zero bytes out and go on (showName), so a name with a zero
//    inside shows all of its characters for editing.

// The bytes of a name field up to its first zero byte, in the game's code.
QByteArray listNameBytes(std::span<const std::uint8_t> field);

// A name field's non-zero bytes in order (a zero byte inside is skipped, the bytes after it are
// still taken), converted and taken up to the first zero the conversion gives.
QString showName(std::span<const std::uint8_t> field, const CodeTables& tables);

// The biography: each run of double-byte characters converted as a whole and taken up to the
// first zero the conversion gives, other non-zero bytes shown as they are, zero bytes dropped.
// The field is walked in two halves of 250 positions; a character may span the boundary. CR LF,
// a lone CR and a lone LF each become one line break ("\n"), as the memo shows them.
QString showBiography(std::span<const std::uint8_t> field, const CodeTables& tables);

// A biography as shown, with what each of its line breaks was in the field, in order: "\r\n",
// "\r" or "\n". The commit keeps the breaks the user did not touch as they were.
struct ShownBiography
{
    QString text;
    QStringList breaks;
};
ShownBiography shownBiography(std::span<const std::uint8_t> field, const CodeTables& tables);

// The first bytes of a GBK text up to `limit`, never ending on half a character; CR LF counts
// as one character.
QByteArray cutWhole(const QByteArray& gbk, qsizetype limit);

// The field bytes (`size` of them) for a typed name: its GBK bytes cut to the field, converted
// into the game's code, zero-padded. Throws StoreError naming `label` for characters that cannot
// be stored (control characters among them), and when incomplete code tables would store them as
// spaces.
QByteArray storeName(const QString& text, QStringView label, qsizetype size,
                     const CodeTables& tables);

// The field bytes for a typed biography: each line break takes its stored form (below), the text
// is cut or padded to `size` bytes and each run of double-byte characters converted, in two
// halves. Throws as storeName; line breaks are the one control character it takes.
//
// Line breaks: the characters the user left in place are a longest common subsequence of
// `shown.text` and `text`. A break among them keeps the stored form of the shown break it is;
// every other break was typed and becomes CR LF, which is all of them when nothing was shown.
QByteArray storeBiography(const QString& text, QStringView label, qsizetype size,
                          const CodeTables& tables, const ShownBiography& shown = {});

// Whether committing what the form shows for a field, untouched, stores exactly its bytes again:
// storeName(showName(field)) for a name, storeBiography(shownBiography(field)) for the biography
// (false where the commit would refuse the text). Decided on the bytes where each of them is
// plainly a character the tables give back, through the text otherwise.
bool nameKeepsBytes(std::span<const std::uint8_t> field, const CodeTables& tables);
bool biographyKeepsBytes(std::span<const std::uint8_t> field, const CodeTables& tables);

// How a text typed into a name box or the biography fits its field, told while it is typed: the
// bytes it takes against the field's size (a biography's line break takes two, as stored) and the
// characters the game cannot store. The commit decides from the same rules: a text that is too
// long is cut there, one that holds such a character is refused.
struct TypedTextFit
{
    qsizetype bytes = 0;
    qsizetype size = 0;
    QString refused;               // each character once, in order
    bool tablesIncomplete = false; // then no edited text can be stored
    bool tooLong() const { return bytes > size; }
    bool storable() const { return refused.isEmpty() && !tablesIncomplete; }
};

TypedTextFit nameFit(const QString& text, qsizetype size, const CodeTables& tables);
TypedTextFit biographyFit(const QString& text, qsizetype size, const CodeTables& tables);
// The one rule for whether a text fits the name or biography field `m`, for the form while it
// is typed and for an import, which refuses what does not fit instead of cutting it.
TypedTextFit textFit(const QString& text, const FieldMeaning& m, const CodeTables& tables);

} // namespace veltrane
