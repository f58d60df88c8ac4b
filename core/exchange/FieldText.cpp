/*
 * Turns a record's stored bytes into text, and supplies the small writers and cache keys that
 * exports build on. Both fieldText overloads run one template, which lets writesNumber settle the
 * plain numbers first and then picks a text by kind and dialect. uniqueItemText decides whether a
 * list item's text can stand in a document or must give way to its number. A key from repeatKey is
 * meant only for the kinds that repeats accepts.
 */
#include "core/exchange/FieldText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "core/exchange/Csv.h"
#include "core/officerfile/OfficerText.h"
#include "core/officerfile/RosterNames.h"

namespace veltrane {

namespace {

// commitMarker has no place in the form, so no label there; a spreadsheet's header gets this.
const QString kCommitMarkerLabel = QStringLiteral("确认标记");

FieldText number(int value)
{
    return {FieldText::Kind::Number, value, {}};
}

FieldText text(QString value)
{
    return {FieldText::Kind::Text, 0, std::move(value)};
}

// A template, since callers bring either a RosterLookup or a RosterNames. `roster` is dereferenced
// only for officer references in Csv and Form, so it may be null elsewhere.
template <class Roster>
FieldText textOf(ConstOfficerRecord rec, const FieldMeaning& m, TextDialect dialect,
                 const CodeTables& tables, const Roster* roster)
{
    if (writesNumber(m)) {
        return number(storedValue(rec, m));
    }
    switch (m.kind) {
    // Already returned above through writesNumber; listed so that the switch names these kinds
    // too.
    case Meaning::CommitMarker:
    case Meaning::Portrait:
    case Meaning::Number8:
    case Meaning::Number16:
        break;
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude: {
        const int value = storedValue(rec, m);
        if (dialect == TextDialect::Form) {
            const int item = itemOfValue(m, value);
            return item >= 0 ? text(m.items[std::size_t(item)].toString()) : number(value);
        }
        // Importer::storeItem refuses a text that several items share, so the number is written
        // for those to keep the document readable back.
        if (const auto unique = uniqueItemText(m, value)) {
            return text(unique->toString());
        }
        return number(value);
    }
    case Meaning::Officer: {
        const int value = storedValue(rec, m);
        switch (dialect) {
        case TextDialect::Json:
            return value == kNoOfficer ? FieldText{FieldText::Kind::None, 0, {}} : number(value);
        case TextDialect::Csv:
            return text(roster->numbered(value));
        case TextDialect::Form:
            break;
        }
        // The form goes by the list's own item for no officer, and shows that one without a
        // number.
        if (itemOfValue(m, value) == kNoOfficerItem) {
            return text(roster->name(kNoOfficer));
        }
        return text(roster->numbered(value));
    }
    case Meaning::DebateBit:
        return text((readU8(rec, m.field) & m.mask) != 0 ? QStringLiteral("有")
                                                         : QStringLiteral("无"));
    case Meaning::Name: {
        QString shown = showName(bytesOf(rec, m.field), tables);
        return text(dialect == TextDialect::Csv ? csv::toTextCell(shown) : std::move(shown));
    }
    case Meaning::Biography: {
        QString shown = showBiography(bytesOf(rec, m.field), tables);
        return text(dialect == TextDialect::Csv ? csv::toTextCell(shown) : std::move(shown));
    }
    }
    return {};
}

} // namespace

FieldText fieldText(ConstOfficerRecord rec, const FieldMeaning& m, TextDialect dialect,
                    const CodeTables& tables, const RosterLookup* roster)
{
    return textOf(rec, m, dialect, tables, roster);
}

FieldText fieldText(ConstOfficerRecord rec, const FieldMeaning& m, TextDialect dialect,
                    const CodeTables& tables, const RosterNames& roster)
{
    return textOf(rec, m, dialect, tables, &roster);
}

bool writesNumber(const FieldMeaning& m)
{
    switch (m.kind) {
    case Meaning::CommitMarker:
    case Meaning::Portrait:
    case Meaning::Number8:
    case Meaning::Number16:
        return true;
    default:
        return false;
    }
}

QString fieldValueText(ConstOfficerRecord rec, const FieldMeaning& m, const CodeTables& tables,
                       const RosterNames& roster)
{
    return fieldText(rec, m, TextDialect::Form, tables, roster).plain();
}

std::optional<QStringView> uniqueItemText(const FieldMeaning& m, int value)
{
    const int item = itemOfValue(m, value);
    if (item < 0) {
        return std::nullopt;
    }
    const QStringView text = m.items[std::size_t(item)];
    // With the texts A, B, A, the value of either A gives nullopt and the value of B gives B.
    if (std::count(m.items.begin(), m.items.end(), text) != 1) {
        return std::nullopt;
    }
    return text;
}

QStringList debateTexts(std::uint8_t bits)
{
    QStringList out;
    for (const std::uint8_t mask : debateSkillMasks) {
        if (bits & mask) {
            out.append(meaningOf(debateSkills, mask).label.toString());
        }
    }
    return out;
}

QString labelOf(const FieldMeaning& m)
{
    return m.kind == Meaning::CommitMarker ? kCommitMarkerLabel : m.label.toString();
}

namespace exchange {

void appendNumber(std::string& out, int n)
{
    // The longest 32-bit int, -2147483648, takes 11 characters, so to_chars has room. It writes no
    // terminator, hence the length taken from its end pointer.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, std::size_t(end - digits));
}

void appendRawHex(std::string& out, ConstOfficerRecord rec)
{
    static constexpr auto kPairs = [] {
        constexpr char digits[] = "0123456789abcdef";
        std::array<std::array<char, 2>, 256> pairs{};
        for (std::size_t b = 0; b < pairs.size(); ++b) {
            // The high half of the byte comes first: 0x3a gives digits[3] and digits[10], "3a".
            pairs[b] = {digits[b >> 4], digits[b & 0xF]};
        }
        return pairs;
    }();
    const std::size_t at = out.size();
    // Grown once, then filled through a pointer; an append before the loop ends could move the
    // buffer and leave `p` dangling.
    out.resize(at + 2 * rec.size());
    char* p = out.data() + at;
    for (const std::uint8_t b : rec) {
        std::memcpy(p, kPairs[b].data(), 2);
        p += 2;
    }
}

QString rawHex(ConstOfficerRecord rec)
{
    std::string hex;
    appendRawHex(hex, rec);
    return QString::fromLatin1(hex.data(), qsizetype(hex.size()));
}

bool repeats(const FieldMeaning& m)
{
    return m.kind == Meaning::Choice || m.kind == Meaning::Skill || m.kind == Meaning::Aptitude ||
           m.kind == Meaning::Officer;
}

std::uint32_t repeatKey(const FieldMeaning& m, int value)
{
    // The field's index goes above bit 16 and the value below: index 3 with value 150 gives
    // 196758. `m` must be an element of kFieldMeanings itself, not a copy, for the subtraction to
    // hold, and a value outside 0 to 65535 would run into the index.
    return std::uint32_t(&m - std::begin(kFieldMeanings)) << 16 | std::uint32_t(value);
}

} // namespace exchange

} // namespace veltrane
