/*
 * Lets the user describe one change to many officers and shows its effect before it is applied.
 * Choosing a field rebuilds the operations and items that fit its kind, then runs the preview; a
 * change of operation, value or officer group runs the preview directly. Each preview computes the
 * whole change anew from image_ and replaces result_, so the tree, the summary and the apply
 * button describe the same result. The dialog itself leaves the image unmodified.
 */
#include "gui/dialogs/BatchDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veltrane {

namespace {

struct OpChoice
{
    BatchOp op;
    const char* caption;
};
// Captions in the order the operation box lists them; fieldChosen() leaves out those the field's
// kind does not take.
constexpr OpChoice kOps[] = {
    {BatchOp::Set, "设为"},        {BatchOp::Add, "加"},     {BatchOp::Subtract, "减"},
    {BatchOp::Multiply, "乘以 %"}, {BatchOp::Check, "勾选"}, {BatchOp::Uncheck, "取消"},
};

} // namespace

// `image` and `tables` are kept as references and read at every preview, so both must outlive the
// dialog.
BatchDialog::BatchDialog(const OfficerFile& image, const CodeTables& tables, Targets targets,
                         const std::function<QString(int number)>& officerTitle, QWidget* parent)
    : QDialog(parent), image_(image), tables_(tables), targets_(std::move(targets)),
      officerTitle_(officerTitle), field_(new QComboBox(this)), op_(new QComboBox(this)),
      number_(new QSpinBox(this)), item_(new QComboBox(this)), officers_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("BatchDialog"));
    setWindowTitle(QStringLiteral("批量修改"));
    resize(760, 560);

    field_->setObjectName(QStringLiteral("BatchField"));
    for (const BatchField& f : batchFields()) {
        field_->addItem(f.label);
    }
    op_->setObjectName(QStringLiteral("BatchOperation"));
    number_->setObjectName(QStringLiteral("BatchNumber"));
    // No negative values are needed, since lowering a number is an operation of its own.
    number_->setRange(0, 65535);
    item_->setObjectName(QStringLiteral("BatchItem"));
    item_->setMaxVisibleItems(20);

    auto* which = new QHBoxLayout;
    const struct
    {
        Officers id;
        QString caption;
        std::size_t count;
    } choices[] = {
        {Selected, QStringLiteral("所选（%1 名）"), targets_.selected.size()},
        {Shown, QStringLiteral("所有显示的（%1 名）"), targets_.shown.size()},
        {Named, QStringLiteral("全部已命名的（%1 名）"), targets_.named.size()},
    };
    for (const auto& c : choices) {
        auto* button = new QRadioButton(c.caption.arg(c.count), this);
        // The enum value doubles as the button's id, which preview() reads back through
        // checkedId().
        officers_->addButton(button, c.id);
        which->addWidget(button);
    }
    officers_->button(Selected)->setChecked(true);
    // Made after the choices above, so that Tab walks the window from the top down.
    preview_ = makeEditPreview(this, QStringLiteral("Batch"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("属性："), field_);
    auto* how = new QHBoxLayout;
    how->addWidget(op_);
    how->addWidget(number_, 1);
    how->addWidget(item_, 1);
    form->addRow(QStringLiteral("改为："), how);
    form->addRow(QStringLiteral("武将："), which);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(preview_.summary);
    layout->addWidget(preview_.tree, 1);
    layout->addWidget(preview_.buttons);

    // Connected after the field box is filled, so that filling it starts no preview. The first
    // fieldChosen() below then needs the preview widgets to exist.
    connect(field_, &QComboBox::currentIndexChanged, this, [this] { fieldChosen(); });
    connect(op_, &QComboBox::currentIndexChanged, this, [this] { preview(); });
    connect(number_, &QSpinBox::valueChanged, this, [this] { preview(); });
    connect(item_, &QComboBox::currentIndexChanged, this, [this] { preview(); });
    connect(officers_, &QButtonGroup::idClicked, this, [this] { preview(); });
    fieldChosen();
}

void BatchDialog::fieldChosen()
{
    // Box indexes match batchFields() because the constructor adds one item per entry in that
    // order. An index of -1 would reach outside the table, so the box must have a selection.
    const BatchField& field = batchFields()[std::size_t(field_->currentIndex())];
    {
        // Clearing and refilling would otherwise fire index changes and run preview() on
        // half-filled boxes; one explicit call at the end replaces them.
        const QSignalBlocker opBlocker(op_);
        const QSignalBlocker itemBlocker(item_);
        op_->clear();
        for (const OpChoice& c : kOps) {
            if (takes(field.kind, c.op)) {
                // The operation travels as item data, because the filtered list makes an item's
                // position differ from its enum value.
                op_->addItem(QString::fromUtf8(c.caption), int(c.op));
            }
        }
        item_->clear();
        // A batch field can cover several record fields; the first one's items stand for the whole
        // group.
        const FieldMeaning& m = *field.fields.front();
        if (field.kind == BatchKind::Choice) {
            for (const QStringView item : m.items) {
                item_->addItem(item.toString());
            }
        } else if (field.kind == BatchKind::Officer) {
            // Item i of the roster is officer i; the last one is 无.
            for (int i = 0; i < itemCount(m); ++i) {
                item_->addItem(i == kNoOfficerItem ? QStringLiteral("无") : officerTitle_(i));
            }
            item_->setCurrentIndex(kNoOfficerItem);
        }
    }
    number_->setVisible(field.kind == BatchKind::Number);
    item_->setVisible(field.kind == BatchKind::Choice || field.kind == BatchKind::Officer);
    preview();
}

void BatchDialog::preview()
{
    const BatchField& field = batchFields()[std::size_t(field_->currentIndex())];
    const BatchOp op = BatchOp(op_->currentData().toInt());
    // For a kind that uses neither box, item_ was cleared and stays empty, so the value is -1.
    const int value = field.kind == BatchKind::Number ? number_->value() : item_->currentIndex();
    // Falls back to the selected officers for an id other than Shown or Named.
    const std::vector<int>& chosen = officers_->checkedId() == Shown   ? targets_.shown
                                     : officers_->checkedId() == Named ? targets_.named
                                                                       : targets_.selected;
    result_ = batchChange(image_, chosen, field, {op, value}, tables_);
    preview_.tree->fill(result_.changes, officerTitle_);
    preview_.tree->expandAll();
    if (!result_.ok()) {
        preview_.summary->setText(result_.refusal);
    } else {
        QString text =
            QStringLiteral("%1：改动 %2 项").arg(result_.name).arg(result_.changes.size());
        // With 12 changes of which 3 were cut to a limit, the summary gives 12 and then adds the
        // 3; the addition is left out at zero.
        if (result_.clamped > 0) {
            text += QStringLiteral("；%1 个值超出范围，已改为范围的边界").arg(result_.clamped);
        }
        preview_.summary->setText(text);
    }
    // A refused change and one that alters nothing both leave the button disabled.
    preview_.apply->setEnabled(result_.ok() && !result_.changes.empty());
}

} // namespace veltrane
