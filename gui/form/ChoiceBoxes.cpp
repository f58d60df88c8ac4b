// Choice-box behaviour and filling. The value of a choice is the box's current index, so typing
// must move that index: Qt's own completer only proposes text and leaves the index where it was.
#include "gui/form/ChoiceBoxes.h"

#include <algorithm>

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

#include "gui/form/DropDownWidth.h"

namespace veltrane {

int firstItemStartingWith(const QComboBox& box, const QString& text)
{
    for (int row = 0, count = box.count(); row < count; ++row) {
        if (box.itemText(row).startsWith(text)) {
            return row;
        }
    }
    return -1;
}

QString closedChoiceText(const QComboBox& box)
{
    const QLineEdit* edit = box.lineEdit();
    const QString text = box.currentText();
    if (!edit) {
        return text;
    }
    return edit->fontMetrics().elidedText(text, Qt::ElideRight, choiceTextRect(edit).width());
}

namespace {

// Edits after which completing again would undo what the user just did.
bool removesText(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
           event->matches(QKeySequence::Cut) || event->matches(QKeySequence::DeleteStartOfWord) ||
           event->matches(QKeySequence::DeleteEndOfWord) ||
           event->matches(QKeySequence::DeleteEndOfLine) ||
           event->matches(QKeySequence::DeleteCompleteLine) || event->matches(QKeySequence::Undo) ||
           event->matches(QKeySequence::Redo);
}

// The edit field of a choice box. Every user edit (keys, input-method commits, paste) arrives as
// textEdited; the box then selects the first item beginning with the text.
class CompletingLineEdit final : public QLineEdit
{
public:
    explicit CompletingLineEdit(QComboBox* box) : QLineEdit(box), box_(box)
    {
        connect(this, &QLineEdit::textEdited, this,
                [this](const QString& text) { selectFirstMatch(text); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        completing_ = !removesText(event);
        QLineEdit::keyPressEvent(event);
        completing_ = true;
    }

    // The field scrolls to keep its cursor in view, so a cursor left at the end of a long text
    // shows its end with the first character cut in half. Tab still selects the whole text, with
    // the cursor at its start; a click leaves the cursor where it was put.
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason && selectedText() == text()) {
            setSelection(int(text().size()), -int(text().size()));
        }
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason) {
            setCursorPosition(0);
        }
    }

    // A closed box whose text does not fit ends it with "…" rather than cutting a character.
    void paintEvent(QPaintEvent* event) override
    {
        const QString shown = closedChoiceText(*box_);
        if (hasFocus() || shown == text()) {
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        painter.drawText(choiceTextRect(this), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    void selectFirstMatch(const QString& typed)
    {
        const int cursor = cursorPosition();
        const int row = typed.isEmpty() ? -1 : firstItemStartingWith(*box_, typed);
        // Rewrites this field: with the item's text, or with nothing for -1.
        box_->setCurrentIndex(row);
        // Complete only when typing at the end, so the cursor never jumps away from an insertion
        // in the middle; the completed part stays selected, and the next key replaces it.
        if (row >= 0 && completing_ && cursor == typed.size()) {
            const QString item = box_->itemText(row);
            setSelection(int(item.size()), int(typed.size() - item.size()));
            return;
        }
        setText(typed);
        setCursorPosition(cursor);
    }

    QComboBox* box_;
    bool completing_ = true;
};

// The roster's 1001 rows need no measuring one by one, so the drop-down list is told its rows are
// of one height; a box of the main window makes its list only when it first opens.
void useUniformRows(QComboBox* box)
{
    if (auto* list = qobject_cast<QListView*>(box->view())) {
        list->setUniformItemSizes(true);
    }
}

QCompleter* standInCompleter()
{
    static QPointer<QCompleter> standIn;
    if (!standIn) {
        standIn = new QCompleter(QCoreApplication::instance());
    }
    return standIn;
}

class ChoiceComboBox final : public QComboBox
{
public:
    explicit ChoiceComboBox(QWidget* parent) : QComboBox(parent) { fitDropDownOnOpen(this); }

    void showPopup() override
    {
        if (!listReady_) {
            listReady_ = true;
            useUniformRows(this);
        }
        fitDropDownBeforeOpening(this);
        QComboBox::showPopup();
    }

private:
    bool listReady_ = false;
};

} // namespace

OfficerRoster::OfficerRoster(QObject* parent)
    : QAbstractListModel(parent), names_(initialRosterTexts())
{
}

int OfficerRoster::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant OfficerRoster::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= names_.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return names_[index.row()];
}

QString OfficerRoster::name(int officerNumber) const
{
    return names_.value(officerNumber);
}

void OfficerRoster::rename(int officerNumber, const QString& name)
{
    Q_ASSERT(isCustomOfficer(officerNumber));
    if (!isCustomOfficer(officerNumber)) {
        return;
    }
    names_[officerNumber] = name;
    const QModelIndex changed = index(officerNumber);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void OfficerRoster::renameCustomOfficers(std::span<const QString, kSlotCount> names)
{
    std::copy(names.begin(), names.end(), names_.begin() + officerOfSlot(1));
    emit dataChanged(index(officerOfSlot(1)), index(officerOfSlot(kSlotCount)),
                     {Qt::DisplayRole, Qt::EditRole});
}

QComboBox* newChoiceBox(QWidget* parent)
{
    QComboBox* box = new ChoiceComboBox(parent);
    setUpChoiceBox(box);
    return box;
}

void setUpChoiceBox(QComboBox* box)
{
    if (dynamic_cast<CompletingLineEdit*>(box->lineEdit())) {
        return; // set up when it was made
    }
    auto* edit = new CompletingLineEdit(box);
    // setLineEdit makes a completer of Qt's for a field that has none, which would be deleted
    // again at once (it costs more than the box). A field holding the stand-in is spared that;
    // the stand-in is only lent, and taking it away does not delete it.
    edit->setCompleter(standInCompleter());
    box->setLineEdit(edit);
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(8);
    if (!dynamic_cast<ChoiceComboBox*>(box)) {
        useUniformRows(box);
    }
}

namespace {

// Fills `box` with `texts`, leaving it with no selection and empty text.
void fillWithNoSelection(QComboBox* box, const QStringList& texts)
{
    const QSignalBlocker blocker(box);
    setUpChoiceBox(box);
    box->clear();
    // An empty box without a placeholder selects the first item put into it, which the edit
    // field would lay out only to be cleared below. An editable box never shows the
    // placeholder; it only keeps the box at no selection while it is filled.
    if (box->placeholderText().isEmpty()) {
        box->setPlaceholderText(QStringLiteral(" "));
    }
    box->addItems(texts);
    box->setCurrentIndex(-1);
}

} // namespace

void fillShownChoiceBoxes(FormControls& controls)
{
    QComboBox* sex = controls.ComboBox1;
    fillWithNoSelection(sex, itemTexts(kSexes));
    const QSignalBlocker blocker(sex);
    sex->setCurrentIndex(0);
}

void fillRemainingChoiceBoxes(FormControls& controls, OfficerRoster& roster)
{
    for (const ChoiceBox& choice : kChoiceBoxes) {
        QComboBox* box = controls.*choice.box;
        if (box != controls.ComboBox1) {
            // The field stays empty throughout; its own signals would only tell the window's
            // watchers of nothing.
            const QSignalBlocker field(box->lineEdit());
            fillWithNoSelection(box, itemTexts(choice.items));
        }
    }
    for (QComboBox* FormControls::*officerBox : kOfficerBoxes) {
        QComboBox* box = controls.*officerBox;
        const QSignalBlocker blocker(box);
        setUpChoiceBox(box);
        // Taking the model selects its first row, cleared again below.
        const QSignalBlocker field(box->lineEdit());
        box->setModel(&roster);
        box->setCurrentIndex(-1);
    }
    for (const ChoiceBox& choice : kChoiceBoxes) {
        fitDropDown(controls.*choice.box);
    }
    for (QComboBox* FormControls::*officerBox : kOfficerBoxes) {
        fitDropDown(controls.*officerBox);
    }
}

void fillChoiceBoxes(FormControls& controls, OfficerRoster& roster)
{
    fillShownChoiceBoxes(controls);
    fillRemainingChoiceBoxes(controls, roster);
}

} // namespace veltrane
