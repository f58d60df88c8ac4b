// One field changed over many officers at once (批量修改): the fields a batch change offers, the
// operations each kind of field takes, and the change itself as a new image with its change
// list. Only the chosen field's bytes change: a batch change is not a commit, so it neither sets
// the commit marker nor clears the debate byte's spare bits nor rewrites a skill of 100 or a
// reference of 1000 (each already its list's "无").
//
//     const BatchField* f = batchFieldNamed(u"统率");
//     const BatchResult r = batchChange(image, targets, *f, {BatchOp::Add, 5}, tables);
//     if (r.ok()) push(document.stepTo(r.name, r.image)); else show(r.refusal);
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QString>
#include <QStringView>

#include "core/document/RecordsEdit.h"
#include "core/officerfile/FieldMeaning.h"

namespace veltrane {

class CodeTables;

// What a batch field holds, which decides the operations it takes.
enum class BatchKind : std::uint8_t {
    Number,  // Number8, Number16: 设为, 加, 减, 乘以
    Choice,  // Choice, Skill, Aptitude: 设为 an item of its list
    Officer, // a reference: 设为 a roster entry (0 … 999, or 1000 for 无)
    Check,   // a debate skill's check box: 勾选, 取消
};

// A field the batch change offers: one field of the form by its label, or a group of fields of
// one kind ("五维", "兵种适性") changed alike.
struct BatchField
{
    QString label;
    BatchKind kind;
    std::vector<const FieldMeaning*> fields; // in the form's order
};

// Every field the form shows that a batch change may set, in the form's order, with each group
// just before its first field. Names, biographies, the portrait (picked in the chooser) and the
// commit marker are not among them.
const std::vector<BatchField>& batchFields();

// The batch field of a label ("统率", "五维") or of a field's name in the record layout
// ("leadership") where that name is one field's alone; nullptr when there is none.
const BatchField* batchFieldNamed(QStringView text);

enum class BatchOp : std::uint8_t { Set, Add, Subtract, Multiply, Check, Uncheck };

struct BatchOperation
{
    BatchOp op = BatchOp::Set;
    // Set: the number, or for a choice or a reference the item of its list (itemOfValue's
    // index: the skill list's 100 and the roster's 1000 are 无). Add, Subtract: the amount.
    // Multiply: the percentage, the result rounded half away from zero. Check, Uncheck: unused.
    int value = 0;
};

// Whether a field of `kind` takes `op`.
bool takes(BatchKind kind, BatchOp op);

struct BatchResult : RecordsEdit
{
    // How many values (officer × field) fell outside the field's range and were cut to it.
    int clamped = 0;
};

// Applies `op` to `field` of every slot (1 … 150) in `targets`; a slot named twice counts once.
// Numbers are cut to what the form accepts (0 … 255, or 0 … 65535 for a 16-bit field). Refused
// with a message for an empty selection, an operation the field does not take and an item
// outside its list; throws std::invalid_argument for a slot outside 1 … 150. `tables` names the
// officers of the change list and of a reference in the step's name.
BatchResult batchChange(const OfficerFile& image, std::span<const int> targets,
                        const BatchField& field, const BatchOperation& op,
                        const CodeTables& tables);

} // namespace veltrane
