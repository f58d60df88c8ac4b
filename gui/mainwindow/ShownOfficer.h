// The officer in the form: showing the selected officer, "确认" as one step for its record, the
// revert of an officer, the portrait the form holds, and the typing "确认" has not stored — the
// question it raises before a command or a row change and the status bar's note of it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QPixmap>

#include "core/officerfile/OfficerRecord.h"

class QDialog;
class QTimer;
class QWidget;

namespace veltrane {

class CodeTables;
class Dialogs;
class FormControls;
class HistoryCommands;
class OfficerDocument;
class OfficerEditor;
class OfficerRoster;
class StatusLine;
class TForm3;
struct PortraitIndex;

// "850 秦岚": the officer of `slot` by number and the roster's name, as notes and questions name
// officers.
QString numberedName(const OfficerRoster& roster, int slot);

class ShownOfficer
{
public:
    // Where the portrait box's picture comes from.
    struct Portraits
    {
        std::function<QString()> archivePath;
        const PortraitIndex& index;
        std::function<QPixmap()> placeholder;
    };
    // Runs a handler inside the window's one guard.
    using Guard = std::function<void(const std::function<void()>&)>;

    ShownOfficer(FormControls& form, OfficerDocument& document, const CodeTables& tables,
                 OfficerRoster& roster, Dialogs& dialogs, QWidget* window, StatusLine& status,
                 HistoryCommands& history, Portraits portraits, Guard guard);
    ~ShownOfficer();
    ShownOfficer(const ShownOfficer&) = delete;
    ShownOfficer& operator=(const ShownOfficer&) = delete;

    // Starts watching the form's boxes: each edit schedules the check of unconfirmed typing,
    // and Enter in a box confirms. The window calls it once its first frame is drawn, before
    // any edit can reach the form; calling it again does nothing.
    void watchTheForm();

    // Told the officer the form shows now (nullopt: none), after every show.
    void onShown(std::function<void(std::optional<int> number)> shown)
    {
        shownChanged_ = std::move(shown);
    }

    // Shows the selected officer; when that drops unconfirmed edits of the officer shown before,
    // the status bar says so.
    void showSelected(bool noteDroppedEdits);
    // A load: no officer is shown until the list selects one.
    void forget();
    // "确认" of the selected officer as one step for its record. Throws StoreError with nothing
    // changed, the focus in the control that refused.
    void commit();
    // Puts officer `number` back as last loaded or saved, as one step.
    void revert(int number);
    // After a step: the form shows the record as the step left it when it wrote the selected
    // officer's slot.
    void recordsChanged(const QList<int>& changed);

    // Whether the form holds edits "确认" has not stored: what a commit would store now differs
    // from what it would have stored when the officer was shown (true when a commit would be
    // refused). Compared afresh each time, not kept as a flag.
    bool hasUnconfirmedEdits();
    // The form's unconfirmed typing before a command: asks to confirm, drop or cancel; true to
    // go on. A refused commit throws and stops the command.
    bool settleUnconfirmedEdits();
    // A new row selected while the form holds unconfirmed typing asks the question of
    // settleUnconfirmedEdits about the officer shown; false (the shown row selected again, the
    // typing kept) for 取消, and for a click on the shown officer's own row.
    bool settleRowChange();

    std::optional<int> shownSlot() const { return shownSlot_; }
    int currentPortrait() const { return currentPortrait_; }
    // 选择头像: the chooser picks into currentPortrait, and the box shows it anew.
    void pickPortrait(TForm3& chooser, const std::function<int(QDialog&)>& runModal);
    // The status bar's note of unconfirmed typing, once per turn of the event loop.
    void scheduleFormCheck();

private:
    OfficerEditor& editor();
    std::optional<std::array<std::uint8_t, kRecordSize>> wouldStore(int slot);
    void rememberShownOfficer();
    void showPortraitOf(int portraitNumber);
    void drawCurrentPortrait();
    void nameSharedPortrait();
    void watchFormEdits();
    void confirmOnEnter();
    bool watching_ = false;

    FormControls& form_;
    OfficerDocument& document_;
    const CodeTables& tables_;
    OfficerRoster& roster_;
    Dialogs& dialogs_;
    QWidget* window_;
    StatusLine& status_;
    HistoryCommands& history_;
    Portraits portraits_;
    Guard guard_;
    std::function<void(std::optional<int>)> shownChanged_;

    // Made on first use, when the code tables are loaded.
    std::unique_ptr<OfficerEditor> editor_;
    QTimer* formCheck_ = nullptr;
    int currentPortrait_ = 0;
    std::optional<int> shownSlot_;
    std::optional<std::array<std::uint8_t, kRecordSize>> shownCommit_;
    bool keepingShownRow_ = false; // after 取消, until the list is done selecting
};

} // namespace veltrane
