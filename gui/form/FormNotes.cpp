/*
 * Checks the text typed into the name boxes and the biography against what their fields can store,
 * and keeps the notes about stored values that a choice box cannot show. A text change runs
 * check(), which colours the box and builds a status line; the line is reported only while that
 * box has the focus. When the focus moves, statusFor() finds the status for the newly focused
 * widget, either by the same check or from the note kept on a choice box.
 */
#include "gui/form/FormNotes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

#include "gui/form/DropDownWidth.h"
#include "gui/form/FormBindings.h"

namespace veltrane {

namespace {

// A separate property from the one setChoiceBoxNote() writes for the tooltip; setOutOfListNote()
// sets both so they agree.
const char* const kNoteProperty = "outOfListNote";
const QColor kWarningColour(255, 204, 204); // a light red that black text stays legible on

// The text of a guarded box and what it stores into, or nullptr for any other widget.
const FieldMeaning* guardedMeaning(const FormControls& form, const QWidget* box)
{
    // The kind is tested before std::get, which throws when the variant holds another type. The
    // static_assert in FormBindings.h guarantees that a Name row holds a line edit and a Biography
    // row the memo.
    for (const FormBinding& b : kFormBindings) {
        if (b.meaning->kind == Meaning::Name &&
            form.*std::get<QLineEdit * FC::*>(b.control) == box) {
            return b.meaning;
        }
        if (b.meaning->kind == Meaning::Biography &&
            form.*std::get<QPlainTextEdit * FC::*>(b.control) == box) {
            return b.meaning;
        }
    }
    return nullptr;
}

QString textOf(const QWidget* box)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) {
        return edit->text();
    }
    // The cast is unchecked, so callers pass only a box that guardedMeaning() has recognised.
    return static_cast<const QPlainTextEdit*>(box)->toPlainText();
}

} // namespace

QColor warningColour()
{
    return kWarningColour;
}

void showWarning(QWidget* box, bool on)
{
    if (on) {
        // Starting from the box's own palette changes the background alone and keeps its other
        // colours.
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, kWarningColour);
        box->setPalette(palette);
    } else if (box->testAttribute(Qt::WA_SetPalette)) {
        box->setPalette(QPalette()); // back to the inherited colours
    }
}

QString typedTextStatus(QStringView label, const TypedTextFit& fit)
{
    // With 10 bytes typed for a size of 8, the line reads "10/8 字节" after the label, and the next
    // part reports 2 bytes over. The later parts are independent, so one status can carry several.
    QString status = QStringLiteral("%1 %2/%3 字节").arg(label).arg(fit.bytes).arg(fit.size);
    if (fit.tooLong()) {
        status += QStringLiteral("，超出 %1 字节，确认时截去").arg(fit.bytes - fit.size);
    }
    if (!fit.refused.isEmpty()) {
        status += QStringLiteral("，游戏无法保存的字符：%1").arg(fit.refused);
    }
    if (fit.tablesIncomplete) {
        status += QStringLiteral("，码表没有完整载入，无法保存修改");
    }
    return status;
}

QString outOfListNote(int value)
{
    return QStringLiteral("存储值 %1，不在列表中；不修改则保留原值").arg(value);
}

void setOutOfListNote(QComboBox* box, std::optional<int> value)
{
    // The test is for presence, not for zero: a stored 0 still gets a note, while nullopt gives
    // the empty string that removes an earlier one.
    const QString note = value ? outOfListNote(*value) : QString();
    box->setProperty(kNoteProperty, note); // for the status bar, while the box has the focus
    setChoiceBoxNote(box, note);
}

FormNotes::FormNotes(FormControls& form, const CodeTables& tables,
                     std::function<void(const QString&)> report, QObject* parent)
    : QObject(parent), form_(form), tables_(tables), report_(std::move(report))
{
    // textChanged also fires when the program sets the text, so loading a record recolours the
    // boxes too; the focus test keeps those changes out of the report.
    const auto typed = [this](QWidget* box) {
        if (std::optional<QString> status = check(box); status && box->hasFocus()) {
            report_(*status);
        }
    };
    for (const FormBinding& b : kFormBindings) {
        if (b.meaning->kind == Meaning::Name) {
            QLineEdit* box = form_.*std::get<QLineEdit * FC::*>(b.control);
            connect(box, &QLineEdit::textChanged, this, [typed, box] { typed(box); });
        } else if (b.meaning->kind == Meaning::Biography) {
            QPlainTextEdit* memo = form_.*std::get<QPlainTextEdit * FC::*>(b.control);
            connect(memo, &QPlainTextEdit::textChanged, this, [typed, memo] { typed(memo); });
        }
    }
}

// Although const, this recolours the box as a side effect. A widget that is not guarded is left
// untouched and gives nullopt.
std::optional<QString> FormNotes::check(QWidget* box) const
{
    const FieldMeaning* m = guardedMeaning(form_, box);
    if (!m) {
        return std::nullopt;
    }
    const QString text = textOf(box);
    const TypedTextFit fit = m->kind == Meaning::Name ? nameFit(text, m->field.size, tables_)
                                                      : biographyFit(text, m->field.size, tables_);
    showWarning(box, fit.tooLong() || !fit.storable());
    return typedTextStatus(m->label, fit);
}

std::optional<QString> FormNotes::statusFor(const QWidget* focused) const
{
    // The focus may sit on an inner widget, such as the line edit inside an editable choice box,
    // so the search climbs through the parents. A null widget skips the loop.
    for (const QWidget* w = focused; w; w = w->parentWidget()) {
        if (guardedMeaning(form_, w)) {
            return check(const_cast<QWidget*>(w));
        }
        if (const auto* box = qobject_cast<const QComboBox*>(w)) {
            const QString note = box->property(kNoteProperty).toString();
            // The note stays stored after the user picks an item, so the index decides whether it
            // still applies.
            if (box->currentIndex() < 0 && !note.isEmpty()) {
                return note;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace veltrane
