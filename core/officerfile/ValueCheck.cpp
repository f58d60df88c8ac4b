/*
 * Judges a field by its kind: list and officer values by looking up their item, texts by whether
 * retyping them would give the same bytes. valueProblem returns the first fault it finds with the
 * value or codes behind it, and ValueProblem words that for a report. The search in the other
 * direction gathers the named officers' references to a number, and each can be worded as the
 * reason a name may not be cleared.
 */
#include "core/officerfile/ValueCheck.h"

#include <QStringList>

#include "core/officerfile/OfficerText.h"
#include "core/textconv/CodeTables.h"

namespace veltrane {

namespace {

// The game codes in a text field that no table entry shows and gives back: typed again, each
// would be stored as another code or as two spaces.
QStringList unshownCodes(std::span<const std::uint8_t> field, const CodeTables& tables)
{
    QStringList codes;
    for (std::size_t i = 0; i + 1 < field.size(); ++i) {
        // A lead byte followed by zero forms no pair, so the scan moves on by one byte.
        if (!isLeadByte(field[i]) || field[i + 1] == 0) {
            continue;
        }
        const auto code = std::uint16_t(field[i] << 8 | field[i + 1]);
        const std::uint16_t gbk = tables.forward(code);
        // The reverse lookup catches a code whose GBK character maps back to a different code.
        if (gbk == kBlankEntry || tables.reverse(gbk) != code) {
            const QString text = QString::number(code, 16).toUpper();
            if (!codes.contains(text)) {
                codes.append(text);
            }
        }
        // Together with the loop's own step this passes both bytes, so the second byte of a pair
        // is not read as a lead byte.
        ++i;
    }
    return codes;
}

} // namespace

QString ValueProblem::why() const
{
    switch (fault) {
    case ValueFault::NotInList:
        return QStringLiteral("不在列表中");
    case ValueFault::NotAnOfficer:
        return QStringLiteral("不是武将编号");
    case ValueFault::EmptySlot:
        return QStringLiteral("指向空的武将位置 %1").arg(value);
    case ValueFault::UnshownCodes:
        return QStringLiteral("有码表无法显示的字（游戏编码 %1），重新输入会丢失").arg(codes);
    case ValueFault::RetypeChanges:
        break;
    }
    return QStringLiteral("重新输入后存入的字节会与现在不同");
}

QString ValueProblem::about(QStringView label) const
{
    const QString named = QStringLiteral("“%1”").arg(label);
    switch (fault) {
    case ValueFault::NotInList:
    case ValueFault::NotAnOfficer:
        // arg applies to this literal alone, before the joining, so a "%1" inside the label stays
        // as it is.
        return named + QStringLiteral("的值 %1 ").arg(value) + why();
    case ValueFault::UnshownCodes:
        return named + u'中' + why();
    default:
        return named + why();
    }
}

bool isNamedOfficer(ConstOfficerRecord rec)
{
    return rec[familyName.offset] != 0;
}

std::optional<ValueProblem> valueProblem(const OfficerFile& file, ConstOfficerRecord rec,
                                         const FieldMeaning& m, const CodeTables& tables)
{
    switch (m.kind) {
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude:
        if (const int value = storedValue(rec, m); itemOfValue(m, value) < 0) {
            return ValueProblem{ValueFault::NotInList, value, {}};
        }
        return std::nullopt;
    case Meaning::Officer: {
        const int value = storedValue(rec, m);
        if (itemOfValue(m, value) < 0) {
            return ValueProblem{ValueFault::NotAnOfficer, value, {}};
        }
        // The custom test comes first because slotOfOfficer is meant for custom officers; fixed
        // ones have no slot in the file.
        if (isCustomOfficer(value) && !isNamedOfficer(file.record(slotOfOfficer(value)))) {
            return ValueProblem{ValueFault::EmptySlot, value, {}};
        }
        return std::nullopt;
    }
    case Meaning::Name:
    case Meaning::Biography: {
        const auto field = bytesOf(rec, m.field);
        if (m.kind == Meaning::Biography ? biographyKeepsBytes(field, tables)
                                         : nameKeepsBytes(field, tables)) {
            return std::nullopt;
        }
        const QStringList codes = unshownCodes(field, tables);
        if (!codes.isEmpty()) {
            return ValueProblem{ValueFault::UnshownCodes, 0, codes.join(u' ')};
        }
        // For example, a three-byte name 41 00 42 shows as "AB" and would be stored as 41 42 00,
        // with no code to list.
        return ValueProblem{ValueFault::RetypeChanges, 0, {}};
    }
    // Kinds without a rule. isChecked must name the same kinds as the cases above, or
    // kCheckedMeanings leaves a checked field out.
    default:
        return std::nullopt;
    }
}

std::vector<Reference> referencesTo(const OfficerFile& file, int number)
{
    std::vector<Reference> out;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        if (!isNamedOfficer(rec)) {
            continue;
        }
        for (const FieldMeaning* m : kOfficerMeanings) {
            // One officer can add several entries, one per matching field, and a reference to
            // himself counts too.
            if (storedValue(rec, *m) == number) {
                out.push_back({slot, m});
            }
        }
    }
    return out;
}

QString clearedNameProblem(int number, const Reference& r)
{
    return QStringLiteral("清空了武将 %1 的名字，但武将 %2 的“%3”仍指向这个位置")
        .arg(number)
        .arg(officerOfSlot(r.slot))
        .arg(r.meaning->label);
}

} // namespace veltrane
