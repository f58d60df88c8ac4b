/*
 * Applies one operation to a field, or a group of fields, in many officer records at once, working
 * on a copy of the image. The rows on offer are built once from kFieldMeanings. batchChange tidies
 * the slots, asks refusalOf before it changes a record, then runs apply for each slot and field.
 * Because refusalOf has checked the operation and the item number, apply and opText use both
 * without checking again. The result carries the new image, the number of values cut, the
 * differences from the old image and a name for the step.
 */
#include "core/document/BatchChange.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "core/officerfile/RosterNames.h"
#include "core/officerfile/Vocabularies.h"

namespace veltrane {

namespace {

// The groups changed as one: the five abilities and the six troop aptitudes. A group takes the
// operations of its fields, which share one meaning.
constexpr const Field* kAbilities[] = {&leadership, &war, &intelligence, &politics, &charm};
constexpr const Field* kAptitudeFields[] = {&spearAptitude,   &halberdAptitude, &crossbowAptitude,
                                            &cavalryAptitude, &siegeAptitude,   &navyAptitude};

struct Group
{
    QStringView label;
    std::span<const Field* const> fields;
};
constexpr Group kGroups[] = {
    {u"五维", kAbilities},
    {u"兵种适性", kAptitudeFields},
};

// Item tables are compared by address, not by content. refusalOf and opText look only at a group's
// first field, so an item number has to mean the same in the others.
constexpr bool groupsShareAMeaning()
{
    for (const Group& g : kGroups) {
        const FieldMeaning& first = meaningOf(*g.fields.front());
        for (const Field* f : g.fields) {
            if (meaningOf(*f).kind != first.kind ||
                meaningOf(*f).items.data() != first.items.data()) {
                return false;
            }
        }
    }
    return true;
}
static_assert(groupsShareAMeaning(), "the fields of a group take the same values");

// The batch kind of a meaning, or none for the rows a batch change does not offer.
std::optional<BatchKind> batchKindOf(Meaning kind)
{
    switch (kind) {
    case Meaning::Number8:
    case Meaning::Number16:
        return BatchKind::Number;
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude:
        return BatchKind::Choice;
    case Meaning::Officer:
        return BatchKind::Officer;
    case Meaning::DebateBit:
        return BatchKind::Check;
    case Meaning::CommitMarker:
    case Meaning::Portrait:
    case Meaning::Name:
    case Meaning::Biography:
        break;
    }
    return std::nullopt;
}

// Rows follow the order of kFieldMeanings. A group is recognised by the offset of its first field
// and goes just before that field's own row, so 五维 stands ahead of leadership and the single
// abilities stay available.
std::vector<BatchField> makeBatchFields()
{
    std::vector<BatchField> out;
    for (const FieldMeaning& m : kFieldMeanings) {
        const std::optional<BatchKind> kind = batchKindOf(m.kind);
        if (!kind) {
            continue;
        }
        for (const Group& g : kGroups) {
            if (g.fields.front()->offset != m.field.offset) {
                continue;
            }
            BatchField group{g.label.toString(), *kind, {}};
            for (const Field* f : g.fields) {
                group.fields.push_back(&meaningOf(*f));
            }
            out.push_back(std::move(group));
        }
        out.push_back({m.label.toString(), *kind, {&m}});
    }
    return out;
}

QString opWord(BatchOp op)
{
    switch (op) {
    case BatchOp::Set:
        return QStringLiteral("设为");
    case BatchOp::Add:
        return QStringLiteral("加");
    case BatchOp::Subtract:
        return QStringLiteral("减");
    case BatchOp::Multiply:
        return QStringLiteral("乘以");
    case BatchOp::Check:
        return QStringLiteral("勾选");
    case BatchOp::Uncheck:
        return QStringLiteral("取消");
    }
    return {};
}

// The operation as the step's name writes it: "+5", "×120%", "设为 神算", "勾选".
QString opText(const BatchField& field, const BatchOperation& op, const RosterLookup& roster)
{
    switch (op.op) {
    case BatchOp::Add:
    case BatchOp::Subtract: {
        // The sign shown is that of the effect: subtracting -5 reads "+5", and subtracting 0 reads
        // "+0".
        const qint64 delta = op.op == BatchOp::Add ? qint64(op.value) : -qint64(op.value);
        return (delta < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
               QString::number(delta < 0 ? -delta : delta);
    }
    case BatchOp::Multiply:
        return QStringLiteral("×%1%").arg(op.value);
    case BatchOp::Set:
        switch (field.kind) {
        case BatchKind::Choice:
            // The index was checked by refusalOf; opText must not run on a refused operation.
            return QStringLiteral("设为 %1").arg(
                field.fields.front()->items[std::size_t(op.value)]);
        case BatchKind::Officer:
            return QStringLiteral("设为 %1").arg(
                op.value == kNoOfficerItem ? roster.name(kNoOfficer) : roster.numbered(op.value));
        default:
            return QStringLiteral("设为 %1").arg(op.value);
        }
    case BatchOp::Check:
    case BatchOp::Uncheck:
        break;
    }
    return opWord(op.op);
}

// The value `op` makes of `value`, before it is cut to the field's range.
qint64 computed(qint64 value, const BatchOperation& op)
{
    switch (op.op) {
    case BatchOp::Add:
        return value + op.value;
    case BatchOp::Subtract:
        return value - op.value;
    case BatchOp::Multiply: {
        const qint64 product = value * op.value;
        // Rounds to the nearest whole number, halves away from zero: 75 at 90% gives 6750, then
        // 6800 / 100 = 68. Integer division drops the fraction towards zero, so a negative product
        // is negated first; adding 50 to -6750 directly would give -67 instead of -68.
        return product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
    }
    default:
        return op.value;
    }
}

// The first reason that applies is returned; an empty string lets the change go ahead.
QString refusalOf(const BatchField& field, const BatchOperation& op, std::size_t officers)
{
    if (officers == 0) {
        return QStringLiteral("没有选择武将：请先选择要修改的武将。");
    }
    if (!takes(field.kind, op.op)) {
        return QStringLiteral("“%1”不能%2。").arg(field.label, opWord(op.op));
    }
    // Numbers are left out because apply cuts them to the field's range instead of refusing them.
    // For the other kinds the value is an index from 0: with 10 items, 9 passes and 10 is refused.
    if (op.op == BatchOp::Set && field.kind != BatchKind::Number &&
        (op.value < 0 || op.value >= itemCount(*field.fields.front()))) {
        return field.kind == BatchKind::Officer
                   ? QStringLiteral("“%1”：没有编号为 %2 的武将。").arg(field.label).arg(op.value)
                   : QStringLiteral("“%1”的列表中没有第 %2 项。").arg(field.label).arg(op.value);
    }
    return {};
}

// Applies the operation to one field of one record; returns whether the value was cut.
bool apply(OfficerRecord rec, const FieldMeaning& m, BatchKind kind, const BatchOperation& op)
{
    switch (kind) {
    case BatchKind::Number: {
        const qint64 value = computed(storedValue(rec, m), op);
        // If the largest number is 255, 250 + 10 computes 260, stores 255 and is reported as cut.
        const qint64 cut = std::clamp<qint64>(value, 0, largestNumber(m));
        storeValue(rec, m, int(cut));
        return cut != value;
    }
    case BatchKind::Choice:
    case BatchKind::Officer:
        // A value that already selects the item keeps its bytes (a skill of 100 stays 100).
        if (itemOfValue(m, storedValue(rec, m)) != op.value) {
            storeValue(rec, m, valueOfItem(m, op.value));
        }
        return false;
    case BatchKind::Check: {
        // Only the bits of the mask change, as the byte holds others: 0101 with mask 0010 becomes
        // 0111 when checked, and 0111 goes back to 0101 when unchecked.
        const std::uint8_t bits = readU8(rec, m.field);
        writeU8(rec, m.field,
                op.op == BatchOp::Check ? std::uint8_t(bits | m.mask)
                                        : std::uint8_t(bits & ~m.mask));
        return false;
    }
    }
    return false;
}

} // namespace

const std::vector<BatchField>& batchFields()
{
    // Built on the first call and kept until the program ends, so the pointers batchFieldNamed
    // returns stay valid.
    static const std::vector<BatchField> fields = makeBatchFields();
    return fields;
}

const BatchField* batchFieldNamed(QStringView text)
{
    const std::vector<BatchField>& fields = batchFields();
    for (const BatchField& f : fields) {
        if (f.label == text) {
            return &f;
        }
    }
    // Labels have had precedence; now the field's own name is tried, on rows of a single field
    // only. The loop goes on after a match, because a second one makes the name ambiguous and the
    // answer null.
    const BatchField* named = nullptr;
    for (const BatchField& f : fields) {
        if (f.fields.size() == 1 && fieldName(f.fields.front()->field) == text) {
            if (named) {
                return nullptr; // likedOfficers, debateSkills: several rows share the name
            }
            named = &f;
        }
    }
    return named;
}

// apply relies on this table: it ignores the operation for Choice and Officer, and takes whatever
// is not Check as Uncheck. A pair wrongly allowed here would run as a different operation.
bool takes(BatchKind kind, BatchOp op)
{
    switch (kind) {
    case BatchKind::Number:
        return op == BatchOp::Set || op == BatchOp::Add || op == BatchOp::Subtract ||
               op == BatchOp::Multiply;
    case BatchKind::Choice:
    case BatchKind::Officer:
        return op == BatchOp::Set;
    case BatchKind::Check:
        return op == BatchOp::Check || op == BatchOp::Uncheck;
    }
    return false;
}

BatchResult batchChange(const OfficerFile& image, std::span<const int> targets,
                        const BatchField& field, const BatchOperation& op, const CodeTables& tables)
{
    // A slot listed twice must change once, or +5 would add 10: targets 3, 1, 3 become 1, 3.
    // Sorting also lets the first and last slot stand for the range of them all.
    std::vector<int> chosen(targets.begin(), targets.end());
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    if (!chosen.empty() && (chosen.front() < 1 || chosen.back() > kSlotCount)) {
        throw std::invalid_argument("a batch change names a slot outside 1 … 150");
    }

    BatchResult result;
    // Copied before the refusal is decided, so a refused change still returns the image as it was.
    result.image = image;
    result.refusal = refusalOf(field, op, chosen.size());
    if (!result.ok()) {
        return result;
    }
    for (int slot : chosen) {
        // The record is a view into result.image, so what apply writes through its own copy of it
        // lands there.
        const OfficerRecord rec = result.image.record(slot);
        for (const FieldMeaning* m : field.fields) {
            // Counts values, not officers: one officer with all five abilities cut adds 5.
            result.clamped += apply(rec, *m, field.kind, op) ? 1 : 0;
        }
    }
    result.changes = fileChanges(image, result.image, tables);
    // Officer names are looked up in the image from before the change.
    result.name = QStringLiteral("批量修改 %1 %2（%3 名武将）")
                      .arg(field.label, opText(field, op, RosterLookup(image, tables)))
                      .arg(chosen.size());
    return result;
}

} // namespace veltrane
