// Record <-> form: showing an officer's record in the editor form and committing the form back
// into the record. Both directions walk the one binding table (editor/FormBindings.h) in the
// commit's order; what each value means comes from the field-meaning table beneath it.
#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "editor/FormControls.h"
#include "officerfile/OfficerFile.h"
#include "officerfile/OfficerRecord.h"

class QTreeWidgetItem;

namespace veltrane {

class CodeTables;
class OfficerRoster;

class OfficerEditor
{
public:
    // Called by show() with the record's portrait number; it is to set currentPortrait and draw
    // that portrait, and may throw, which ends the showing there.
    using PortraitStep = std::function<void(int portraitNumber)>;

    OfficerEditor(FormControls& form, const CodeTables& tables, OfficerRoster& roster);

    // ListView1Click: shows the record of the officer in the selected row of ListView1, found
    // through the row's caption. Nothing happens when no row is selected.
    void showSelected(const OfficerFile& file, const PortraitStep& portraitStep);

    // Button1Click: commits the form into the record of the selected row's officer, renames
    // that officer in the roster, refreshes the row and shows the record as stored. Throws
    // StoreError with nothing changed. False when no row is selected.
    bool commitSelected(OfficerFile& file, int currentPortrait, const PortraitStep& portraitStep);

    // Fills every control from `rec`. A stored value outside a choice box's list leaves that
    // box with no selection and empty. Changes nothing but the controls.
    void show(ConstOfficerRecord rec, const PortraitStep& portraitStep);

    // Writes the form into `rec`, all or nothing: on a StoreError (a number that is no integer or
    // does not fit its field, a character that cannot be stored) no byte of `rec` changes.
    // What the user left as it was shown survives unchanged: a choice box left empty because
    // its stored value lies outside the list, and a name or biography whose text is untouched.
    void commit(OfficerRecord rec, int currentPortrait) const;

private:
    // A text field as last shown, to tell untouched text from edited text.
    struct ShownText
    {
        std::uint16_t offset;
        QByteArray stored;
        QString text;
    };

    bool untouched(ConstOfficerRecord rec, const Field& field, const QString& text) const;
    void remember(ConstOfficerRecord rec, const Field& field, const QString& text);

    FormControls& form_;
    const CodeTables& tables_;
    OfficerRoster& roster_;
    std::vector<ShownText> shown_;
};

// After a commit: the officer's name in all sixteen roster boxes and its row of the officer
// list (name and abilities), as a load lists them.
void refreshOfficer(OfficerRoster& roster, QTreeWidgetItem* row, ConstOfficerRecord rec, int slot,
                    const CodeTables& tables);

} // namespace veltrane
