#include "gui/form/OfficerEditor.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringView>
#include <QTreeWidget>

#include "core/common/IoError.h"
#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/OfficerText.h"
#include "core/officerfile/ValueCheck.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/form/FormBindings.h"
#include "gui/form/FormNotes.h"
#include "gui/list/OfficerList.h"

namespace veltrane {

namespace {

QByteArray fieldBytes(ConstOfficerRecord rec, const Field& f)
{
    const auto bytes = bytesOf(rec, f);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void writeBytes(OfficerRecord rec, const Field& f, const QByteArray& bytes)
{
    const auto target = bytesOf(rec, f);
    Q_ASSERT(bytes.size() == qsizetype(target.size()));
    std::copy(bytes.begin(), bytes.end(), target.begin());
}

template <class Widget>
Widget* controlOf(const FormControls& form, const FormBinding& b)
{
    return form.*std::get<Widget * FC::*>(b.control);
}

// The item a choice box's text chooses, as typing it would: the current item while its text
// begins with the box's text, else the first item that does; -1 for an empty box. Text that
// begins no item is a typo, which would otherwise store "nothing" while the box still shows it.
int chosenItem(const QComboBox& box, const FieldMeaning& m)
{
    const QString text = box.currentText();
    if (text.isEmpty()) {
        return -1;
    }
    const int current = box.currentIndex();
    if (current >= 0 && box.itemText(current).startsWith(text)) {
        return current;
    }
    const int first = firstItemStartingWith(box, text);
    if (first < 0) {
        throw StoreError(noItemNamed(m, text));
    }
    return first;
}

} // namespace

OfficerEditor::OfficerEditor(FormControls& form, const CodeTables& tables, OfficerRoster& roster)
    : form_(form), tables_(tables), roster_(roster)
{
}

void OfficerEditor::show(ConstOfficerRecord rec, const PortraitStep& portraitStep)
{
    shownWhole_ = false;
    std::optional<IoError> unreadable;
    int portraitNumber = 0;
    for (const FormBinding& b : kFormBindings) {
        const FieldMeaning& m = *b.meaning;
        switch (m.kind) {
        case Meaning::Portrait:
            portraitNumber = readU16(rec, m.field);
            try {
                portraitStep(portraitNumber);
            } catch (const IoError& e) {
                // A picture that cannot be read is no reason to leave the rest of the form
                // showing the officer before.
                unreadable = e;
            }
            break;
        case Meaning::Number8:
        case Meaning::Number16:
            controlOf<QLineEdit>(form_, b)->setText(QString::number(storedValue(rec, m)));
            break;
        case Meaning::Choice:
        case Meaning::Skill:
        case Meaning::Aptitude:
        case Meaning::Officer: {
            QComboBox* box = controlOf<QComboBox>(form_, b);
            const int value = storedValue(rec, m);
            const int item = itemOfValue(m, value);
            box->setCurrentIndex(item);
            setOutOfListNote(box, item < 0 ? std::optional<int>(value) : std::nullopt);
            // A narrow box shows a name from its first character, which tells names apart.
            box->lineEdit()->setCursorPosition(0);
            break;
        }
        case Meaning::Name: {
            QLineEdit* box = controlOf<QLineEdit>(form_, b);
            box->setText(showName(bytesOf(rec, m.field), tables_));
            remember(rec, m.field, box->text());
            break;
        }
        case Meaning::Biography: {
            QPlainTextEdit* memo = controlOf<QPlainTextEdit>(form_, b);
            memo->setPlainText(showBiography(bytesOf(rec, m.field), tables_));
            // What the memo made of the text, so an untouched memo compares equal.
            remember(rec, m.field, memo->toPlainText());
            break;
        }
        case Meaning::DebateBit:
            controlOf<QCheckBox>(form_, b)->setChecked((readU8(rec, m.field) & m.mask) != 0);
            break;
        case Meaning::CommitMarker:
            break;
        }
    }
    shownWhole_ = true;

    if (!unreadable) {
        toldFailure_.reset();
        return;
    }
    const PortraitFailure failure{rec.data(), portraitNumber, unreadable->message()};
    if (failure != toldFailure_) {
        toldFailure_ = failure;
        throw *unreadable;
    }
}

OfficerEditor::RecordBytes OfficerEditor::commit(const OfficerFile& file, int slot,
                                                 int currentPortrait) const
{
    if (!shownWhole_) {
        throw RefusedControl(
            StoreError(QStringLiteral("武将资料未能完整显示，不能确认。请在列表中重新选择武将。")),
            RefusedControl::kWholeForm);
    }
    // Every store goes to a copy, so a refused box leaves the record as it was.
    RecordBytes copy;
    const ConstOfficerRecord before = file.record(slot);
    std::copy(before.begin(), before.end(), copy.begin());
    const OfficerRecord work(copy);

    for (std::size_t i = 0; i < std::size(kFormBindings); ++i) {
        try {
            store(work, before, kFormBindings[i], currentPortrait);
        } catch (const StoreError& e) {
            throw RefusedControl(e, i);
        }
    }
    requireValidChanges(file, slot, work, before);
    return copy;
}

void OfficerEditor::requireValidChanges(const OfficerFile& file, int slot, ConstOfficerRecord work,
                                        ConstOfficerRecord before) const
{
    // References are judged against the officers as they are after the commit: this one may
    // have just been given its name, or have lost it.
    OfficerFile after = file;
    std::copy(work.begin(), work.end(), after.record(slot).begin());
    std::size_t familyNameBinding = 0;
    for (std::size_t i = 0; i < std::size(kFormBindings); ++i) {
        const FormBinding& b = kFormBindings[i];
        const FieldMeaning& m = *b.meaning;
        familyNameBinding = m.field.offset == familyName.offset ? i : familyNameBinding;
        const auto now = bytesOf(work, m.field);
        if (std::equal(now.begin(), now.end(), bytesOf(before, m.field).begin())) {
            continue; // left as it was: kept, whatever it holds
        }
        const std::optional<ValueProblem> problem = valueProblem(after, work, m, tables_);
        if (!problem) {
            continue;
        }
        // An emptied box whose list has no "无" would store a value outside the list.
        const bool emptied = problem->fault == ValueFault::NotInList &&
                             std::holds_alternative<QComboBox * FC::*>(b.control) &&
                             controlOf<QComboBox>(form_, b)->currentText().isEmpty();
        throw RefusedControl(
            StoreError(emptied ? QStringLiteral("“%1”须从列表中选一项，不能留空。").arg(m.label)
                               : problem->about(m.label) + u'。'),
            i);
    }
    if (isNamedOfficer(before) && !isNamedOfficer(work)) {
        const int number = officerOfSlot(slot);
        const std::vector<Reference> references = referencesTo(after, number);
        if (!references.empty()) {
            throw RefusedControl(StoreError(clearedNameProblem(number, references.front()) + u'。'),
                                 familyNameBinding);
        }
    }
}

void OfficerEditor::store(OfficerRecord work, ConstOfficerRecord before, const FormBinding& b,
                          int currentPortrait) const
{
    const FieldMeaning& m = *b.meaning;
    switch (m.kind) {
    case Meaning::CommitMarker:
        writeU8(work, m.field, kCommitted);
        break;
    case Meaning::Portrait:
        writeU16(work, m.field, static_cast<std::uint16_t>(currentPortrait));
        break;
    case Meaning::Number8:
    case Meaning::Number16:
        storeValue(work, m, numberOfText(m, controlOf<QLineEdit>(form_, b)->text()));
        break;
    case Meaning::Choice:
    case Meaning::Skill:
    case Meaning::Aptitude:
    case Meaning::Officer: {
        const int item = chosenItem(*controlOf<QComboBox>(form_, b), m);
        if (item >= 0) {
            storeValue(work, m, valueOfItem(m, item));
        } else if (itemOfValue(m, storedValue(before, m)) >= 0) {
            storeValue(work, m, valueOfNoItem(m));
        }
        // else: empty because the stored value lies outside the list; it stays.
        break;
    }
    case Meaning::Name: {
        const QString text = controlOf<QLineEdit>(form_, b)->text();
        if (!untouched(before, m.field, text)) {
            writeBytes(work, m.field, storeName(text, m.label, m.field.size, tables_));
        }
        break;
    }
    case Meaning::Biography: {
        const QString text = controlOf<QPlainTextEdit>(form_, b)->toPlainText();
        if (!untouched(before, m.field, text)) {
            // The breaks the user left alone keep the form they were stored in.
            writeBytes(work, m.field,
                       storeBiography(text, m.label, m.field.size, tables_,
                                      shownBiography(bytesOf(before, m.field), tables_)));
        }
        break;
    }
    case Meaning::DebateBit:
        writeU8(
            work, m.field,
            withDebateBit(readU8(work, m.field), m, controlOf<QCheckBox>(form_, b)->isChecked()));
        break;
    }
}

void OfficerEditor::pointAt(const RefusedControl& refusal) const
{
    if (refusal.binding >= std::size(kFormBindings)) {
        form_.ListView1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const FormBinding& b = kFormBindings[refusal.binding];
    if (std::holds_alternative<QLineEdit * FC::*>(b.control)) {
        QLineEdit* edit = controlOf<QLineEdit>(form_, b);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    } else if (std::holds_alternative<QComboBox * FC::*>(b.control)) {
        QComboBox* box = controlOf<QComboBox>(form_, b);
        box->setFocus(Qt::OtherFocusReason);
        box->lineEdit()->selectAll();
    } else if (std::holds_alternative<QPlainTextEdit * FC::*>(b.control)) {
        QPlainTextEdit* memo = controlOf<QPlainTextEdit>(form_, b);
        memo->setFocus(Qt::OtherFocusReason);
        memo->selectAll();
    }
}

bool OfficerEditor::untouched(ConstOfficerRecord rec, const Field& field, const QString& text) const
{
    for (const ShownText& s : shown_) {
        if (s.offset == field.offset) {
            return s.text == text && s.stored == fieldBytes(rec, field);
        }
    }
    return false;
}

void OfficerEditor::remember(ConstOfficerRecord rec, const Field& field, const QString& text)
{
    for (ShownText& s : shown_) {
        if (s.offset == field.offset) {
            s.stored = fieldBytes(rec, field);
            s.text = text;
            return;
        }
    }
    shown_.push_back({field.offset, fieldBytes(rec, field), text});
}

void refreshOfficer(OfficerRoster& roster, QTreeWidgetItem* row, ConstOfficerRecord rec, int slot,
                    const CodeTables& tables)
{
    // Read as a load reads them, so the list and the roster say the same before and after a
    // reload; an untouched name may keep a zero byte inside, which the game ends the name at.
    const OfficerNames names = officerNames(rec, slot, tables);
    roster.rename(officerOfSlot(slot), names.display);
    if (row) {
        setOfficerRow(row, rec, names);
    }
}

} // namespace veltrane
