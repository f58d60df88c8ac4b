// What the editor form tells while the user works in it, before any commit: the warning colour
// and the byte count of the three name boxes and the biography as they are typed, and the note on
// a choice box whose stored value lies outside its list. The main window puts the texts in its
// status bar; nothing here changes what a commit stores.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QObject>
#include <QString>

#include "core/officerfile/OfficerText.h"
#include "gui/form/FormControls.h"

class QComboBox;
class QWidget;

namespace veltrane {

class CodeTables;

// The background of a box in the warning colour, or back to normal.
void showWarning(QWidget* box, bool on);
QColor warningColour();

// "姓 2/4 字节", then what is wrong: too long (the commit cuts it), characters the game cannot
// store (the commit refuses them), tables that did not load.
QString typedTextStatus(QStringView label, const TypedTextFit& fit);

// "存储值 150，不在列表中；不修改则保留原值": a choice box showing no item because of `value`.
QString outOfListNote(int value);

// Marks `box` as showing no item because its stored value lies outside its list (nullopt: the
// value is listed). The box's tooltip carries the note while it shows no item.
void setOutOfListNote(QComboBox* box, std::optional<int> value);

class FormNotes final : public QObject
{
public:
    // Watches the name boxes and the memo of `form`; `report` gets their status while they have
    // the focus. The tables are read at each check, so they may load later.
    FormNotes(FormControls& form, const CodeTables& tables,
              std::function<void(const QString&)> report, QObject* parent = nullptr);

    // The status for the control holding the focus (a guarded box, or an out-of-list choice box
    // showing no item); nullopt for any other control.
    std::optional<QString> statusFor(const QWidget* focused) const;

private:
    std::optional<QString> check(QWidget* box) const;

    FormControls& form_;
    const CodeTables& tables_;
    std::function<void(const QString&)> report_;
};

} // namespace veltrane
