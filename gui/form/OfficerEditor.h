// Record <-> form: showing an officer's record in the editor form and committing the form back
// into the record. Both directions walk the one binding table (gui/form/FormBindings.h) in the
// commit's order; what each value means comes from the field-meaning table beneath it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/OfficerRecord.h"
#include "core/officerfile/StoreError.h"
#include "gui/form/FormControls.h"

class QTreeWidgetItem;

namespace veltrane {

class CodeTables;
class OfficerRoster;
struct FormBinding;

// A commit refused at one control of the form (or at the form as a whole, when no officer has
// been shown completely): which one, so "确认" can point the user at it.
class RefusedControl : public StoreError
{
public:
    static constexpr std::size_t kWholeForm = std::size_t(-1);
    RefusedControl(const StoreError& error, std::size_t binding)
        : StoreError(error), binding(binding)
    {
    }
    std::size_t binding; // the row of kFormBindings, or kWholeForm
};

class OfficerEditor
{
public:
    // Called by show() with the record's portrait number; it is to set currentPortrait and draw
    // that portrait. An IoError from it (a portrait that cannot be read) does not stop the show;
    // anything else it throws ends the show there.
    using PortraitStep = std::function<void(int portraitNumber)>;

    OfficerEditor(FormControls& form, const CodeTables& tables, OfficerRoster& roster);

    // Fills every control from `rec`. A stored value outside a choice box's list leaves that
    // box with no selection and empty. Changes nothing but the controls. When the portrait step
    // throws IoError, every other control is filled first and the error is thrown after, unless
    // the same portrait of the same record failed the same way at the show before (a re-show
    // after a commit, a second signal of one click): the user has been told.
    void show(ConstOfficerRecord rec, const PortraitStep& portraitStep);

    using RecordBytes = std::array<std::uint8_t, kRecordSize>;

    // The record of `slot` in `file` with the form written into it, all or nothing: a
    // RefusedControl (a number that is no integer or does not fit its field, a character that
    // cannot be stored, text in a choice box that begins none of its items) gives nothing. A
    // value the commit changes must also meet the rules the file check and the import hold it
    // to (core/officerfile/ValueCheck.h), its references judged with this record in place: no
    // reference to a custom officer without a name, no emptied choice whose list has no "无",
    // no cleared name that a named officer still refers to. What the user left as it was shown
    // survives unchanged, even where it breaks those rules: a choice box left empty because its
    // stored value lies outside the list, and a name or biography whose text is untouched.
    // Refused unless the last show filled every control, so a show that failed part-way never
    // commits another officer's values. Changes no control: the form's checks call it as well.
    RecordBytes commit(const OfficerFile& file, int slot, int currentPortrait) const;

    // After a refused "确认": the focus in the control that refused, its text selected, so the
    // user sees which of the 30 choice boxes is meant; the officer list for the whole form.
    void pointAt(const RefusedControl& refusal) const;

private:
    // A text field as last shown, to tell untouched text from edited text.
    struct ShownText
    {
        std::uint16_t offset;
        QByteArray stored;
        QString text;
    };

    // A portrait the user has been told cannot be read.
    struct PortraitFailure
    {
        const std::uint8_t* record;
        int portrait;
        QString message;
        bool operator==(const PortraitFailure&) const = default;
    };

    void store(OfficerRecord work, ConstOfficerRecord before, const FormBinding& b,
               int currentPortrait) const;
    void requireValidChanges(const OfficerFile& file, int slot, ConstOfficerRecord work,
                             ConstOfficerRecord before) const;
    bool untouched(ConstOfficerRecord rec, const Field& field, const QString& text) const;
    void remember(ConstOfficerRecord rec, const Field& field, const QString& text);

    FormControls& form_;
    const CodeTables& tables_;
    OfficerRoster& roster_;
    std::vector<ShownText> shown_;
    // Whether the last show filled every control.
    bool shownWhole_ = false;
    std::optional<PortraitFailure> toldFailure_;
};

// After a step wrote the record of `slot`: the officer's name in all sixteen roster boxes and its
// row of the officer list (name and abilities), as a load lists them.
void refreshOfficer(OfficerRoster& roster, QTreeWidgetItem* row, ConstOfficerRecord rec, int slot,
                    const CodeTables& tables);

} // namespace veltrane
