// A field's value as text, in each of the three ways the program writes it: as the form shows it
// (the change view, the command-line tool's show and diff), as a JSON document holds it, as a
// CSV cell holds it. One switch over the field's meaning, so the three can differ only where a
// dialect says so; docs/officer-format.md describes the two documents.
//
//     fieldValueText(rec, meaningOf(skill), tables, roster)          // "神算" or "150"
//     fieldText(rec, meaningOf(father), TextDialect::Json, tables)   // FieldText::None (null)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerRecord.h"

namespace veltrane {

class CodeTables;
class RosterLookup;
class RosterNames;

enum class TextDialect { Form, Json, Csv };

// A value as a dialect writes it: a number (JSON writes it bare), a text (JSON quotes it), or
// none (a reference to no officer: JSON null).
struct FieldText
{
    enum class Kind : std::uint8_t { Number, Text, None };
    Kind kind = Kind::Number;
    int number = 0;
    QString text;

    // As plain text: the digits of a number, the text, empty for none.
    QString plain() const { return kind == Kind::Number ? QString::number(number) : text; }
};

// The field's value in `dialect`:
// - numbers are the stored value;
// - a choice is its item's text; the form shows any item's text, a document only one that no
//   other item shares (else the number); a value outside the list is the number;
// - an officer reference is "850 秦岚" as `roster` names it in the form and in CSV ("无" in the
//   form and empty in CSV for none), the number in JSON (none for none);
// - a debate skill is "有" or "无" (a document writes the set skills as one list);
// - a name or the biography is the text the form shows; a CSV cell guards it against being read
//   as a formula (csv::toTextCell).
// `roster` may be null for JSON, which names no officer.
FieldText fieldText(ConstOfficerRecord rec, const FieldMeaning& m, TextDialect dialect,
                    const CodeTables& tables, const RosterLookup* roster = nullptr);
FieldText fieldText(ConstOfficerRecord rec, const FieldMeaning& m, TextDialect dialect,
                    const CodeTables& tables, const RosterNames& roster);

// Whether the field's text in every dialect is its stored value as a number (FieldText::Number),
// so that a reader can compare a value with the stored one without making the text.
bool writesNumber(const FieldMeaning& m);

// The field's value as the form's control shows it for `rec`, with references named by
// `roster`.
QString fieldValueText(ConstOfficerRecord rec, const FieldMeaning& m, const CodeTables& tables,
                       const RosterNames& roster);

// A choice's item text for a stored value, when the value is in the list and the text names
// that item alone.
std::optional<QStringView> uniqueItemText(const FieldMeaning& m, int value);

// The texts of the debate skills set in `bits`, top check box first.
QStringList debateTexts(std::uint8_t bits);

// What messages and the CSV header call a field: the form's label, or ours for commitMarker,
// which the form does not show.
QString labelOf(const FieldMeaning& m);

// What the two documents' writers share: they append UTF-8 to a std::string, whose appends of a
// few bytes cost what they should, and make the text of a value that repeats across officers
// (list items, references, debate skills) once per export.
namespace exchange {

void appendNumber(std::string& out, int n);
// The record's bytes as lowercase hexadecimal digits, as QByteArray::toHex gives them.
void appendRawHex(std::string& out, ConstOfficerRecord rec);
QString rawHex(ConstOfficerRecord rec);

// Whether a field's text depends on its stored value alone within one export (choices and
// officer references), so that it can be made once per value.
bool repeats(const FieldMeaning& m);
// The key of such a value among the Tokens, below 1 << 24.
std::uint32_t repeatKey(const FieldMeaning& m, int value);

// The bytes an export writes for a value that repeats, made the first time it is asked for:
// keyed by `key`, made by `make`.
class Tokens
{
public:
    template <class Make>
    const std::string& get(std::uint32_t key, Make make)
    {
        auto it = tokens_.find(key);
        if (it == tokens_.end()) {
            std::string token;
            make(token);
            it = tokens_.emplace(key, std::move(token)).first;
        }
        return it->second;
    }

private:
    std::unordered_map<std::uint32_t, std::string> tokens_;
};

} // namespace exchange

} // namespace veltrane
