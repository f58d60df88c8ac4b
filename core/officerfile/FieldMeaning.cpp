/*
 * Converts between the numbers in an officer record, the items a choice offers and typed text,
 * with a FieldMeaning row deciding how. For a choice, storedValue supplies the number that
 * itemOfValue turns into an item, and valueOfItem or valueOfNoItem yields the number for
 * storeValue to write. Typed numbers need numberOfText first, because storeValue narrows an
 * oversized value silently: 300 in a byte field would become 44.
 */
#include "core/officerfile/FieldMeaning.h"

#include <optional>

#include "core/officerfile/NumberText.h"
#include "core/officerfile/StoreError.h"

namespace veltrane {

int storedValue(ConstOfficerRecord rec, const FieldMeaning& m)
{
    return m.field.size == 2 ? readU16(rec, m.field) : readU8(rec, m.field);
}

void storeValue(OfficerRecord rec, const FieldMeaning& m, int value)
{
    if (m.field.size == 2) {
        writeU16(rec, m.field, static_cast<std::uint16_t>(value));
    } else {
        writeU8(rec, m.field, static_cast<std::uint8_t>(value));
    }
}

int itemCount(const FieldMeaning& m)
{
    return m.kind == Meaning::Officer ? kRosterSize : int(m.items.size());
}

int itemOfValue(const FieldMeaning& m, int value)
{
    int item = value;
    switch (m.kind) {
    case Meaning::Skill:
        // Stored 100 and stored 255 both select item 100, which valueOfItem turns back into 255.
        item = value == kNoSkill ? kSkillNoneItem : value;
        break;
    case Meaning::Aptitude:
        // Aptitudes run backwards: stored 3 is item 0 and stored 0 is item 3, while kNoAptitude
        // gives 3 - 4 = -1, no item.
        item = 3 - value;
        break;
    case Meaning::Officer:
        item = value == kNoOfficer ? kNoOfficerItem : value;
        break;
    default:
        break;
    }
    return item >= 0 && item < itemCount(m) ? item : -1;
}

int valueOfItem(const FieldMeaning& m, int item)
{
    switch (m.kind) {
    case Meaning::Skill:
        return item == kSkillNoneItem ? kNoSkill : item;
    case Meaning::Aptitude:
        return 3 - item;
    case Meaning::Officer:
        return item == kNoOfficerItem ? kNoOfficer : item;
    default:
        return item & 0xFF;
    }
}

int valueOfNoItem(const FieldMeaning& m)
{
    switch (m.kind) {
    case Meaning::Aptitude:
        return kNoAptitude;
    case Meaning::Officer:
        return kNoOfficer;
    default:
        return kNoSkill; // also a plain choice's 255
    }
}

int numberOfText(const FieldMeaning& m, const QString& text)
{
    const std::optional<std::int32_t> value = parseInteger(text);
    if (!value) {
        throw StoreError(text.isEmpty()
                             ? QStringLiteral("“%1”须填写一个整数。").arg(m.label)
                             : QStringLiteral("“%1”须是整数，“%2”不是整数。").arg(m.label, text));
    }
    const int max = largestNumber(m);
    // parseInteger accepts a minus sign, so the lower bound has to be tested here too.
    if (*value < 0 || *value > max) {
        throw StoreError(QStringLiteral("“%1”须在 0 到 %2 之间，%3 超出了范围。")
                             .arg(m.label)
                             .arg(max)
                             .arg(*value));
    }
    return *value;
}

QString noItemNamed(const FieldMeaning& m, const QString& text)
{
    return QStringLiteral("“%1”：没有名为“%2”的项目").arg(m.label, text);
}

std::uint8_t withDebateBit(std::uint8_t bits, const FieldMeaning& m, bool on)
{
    // Clearing the bit first serves both cases: 0x87 with mask 0x40 becomes 0x80, then 0xC0 when
    // on.
    bits &= static_cast<std::uint8_t>(kDebateSkillBits & ~m.mask);
    return on ? static_cast<std::uint8_t>(bits | m.mask) : bits;
}

} // namespace veltrane
