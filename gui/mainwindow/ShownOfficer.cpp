#include "gui/mainwindow/ShownOfficer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include "core/document/OfficerDocument.h"
#include "core/game/PortraitArchive.h"
#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/PortraitUsers.h"
#include "core/officerfile/StoreError.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/form/FormControls.h"
#include "gui/form/OfficerEditor.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/HistoryCommands.h"
#include "gui/mainwindow/StatusLine.h"
#include "gui/portraits/PortraitImage.h"
#include "gui/portraits/Unit3.h"

namespace veltrane {

namespace {

const QString kUnconfirmedQuestion = QStringLiteral("当前武将的修改尚未确认，是否确认？");

// Presses a button for Enter in the watched boxes; in a memo, whose Enter is a line break, for
// Ctrl+Enter.
class EnterPresses final : public QObject
{
public:
    EnterPresses(QAbstractButton* button, QObject* parent) : QObject(parent), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
            return false;
        }
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool memo = qobject_cast<QPlainTextEdit*>(watched) != nullptr;
        if (modifiers != (memo ? Qt::ControlModifier : Qt::NoModifier)) {
            return false;
        }
        button_->click();
        return true;
    }

private:
    QAbstractButton* button_;
};

} // namespace

QString numberedName(const OfficerRoster& roster, int slot)
{
    return QStringLiteral("%1 %2").arg(officerOfSlot(slot)).arg(roster.name(officerOfSlot(slot)));
}

ShownOfficer::ShownOfficer(FormControls& form, OfficerDocument& document, const CodeTables& tables,
                           OfficerRoster& roster, Dialogs& dialogs, QWidget* window,
                           StatusLine& status, HistoryCommands& history, Portraits portraits,
                           Guard guard)
    : form_(form), document_(document), tables_(tables), roster_(roster), dialogs_(dialogs),
      window_(window), status_(status), history_(history), portraits_(std::move(portraits)),
      guard_(std::move(guard))
{
    // One check per turn of the event loop, however many boxes a show refills.
    formCheck_ = new QTimer(window_);
    formCheck_->setSingleShot(true);
    formCheck_->setInterval(0);
    QObject::connect(formCheck_, &QTimer::timeout, window_, [this] {
        guard_([&] { status_.setFormUnconfirmed(hasUnconfirmedEdits()); });
    });
}

void ShownOfficer::watchTheForm()
{
    if (watching_) {
        return;
    }
    watching_ = true;
    watchFormEdits();
    confirmOnEnter();
}

ShownOfficer::~ShownOfficer() = default;

OfficerEditor& ShownOfficer::editor()
{
    if (!editor_) {
        editor_ = std::make_unique<OfficerEditor>(form_, tables_, roster_);
    }
    return *editor_;
}

void ShownOfficer::showSelected(bool noteDroppedEdits)
{
    const std::optional<int> left = shownSlot_;
    const std::optional<int> selected = selectedSlot(form_.ListView1);
    if (!selected) {
        return;
    }
    const bool dropped = noteDroppedEdits && left && hasUnconfirmedEdits();
    try {
        editor().show(document_.image().record(*selected), [this](int n) { showPortraitOf(n); });
    } catch (...) {
        rememberShownOfficer(); // what the form got to show is what it now compares with
        throw;
    }
    rememberShownOfficer();
    if (dropped) {
        status_.showNote(QStringLiteral("%1 的未确认修改已放弃").arg(numberedName(roster_, *left)));
    }
}

void ShownOfficer::forget()
{
    shownSlot_.reset();
}

void ShownOfficer::commit()
{
    const std::optional<int> slot = selectedSlot(form_.ListView1);
    if (!slot) {
        return;
    }
    OfficerEditor::RecordBytes stored;
    try {
        stored = editor().commit(document_.image(), *slot, currentPortrait_);
    } catch (const RefusedControl& refusal) {
        editor().pointAt(refusal); // a refusal changes nothing
        throw;
    }
    const ConstOfficerRecord record(stored);
    const QString name = officerNames(record, *slot, tables_).display;
    const QString step = QStringLiteral("确认 %1 %2").arg(officerOfSlot(*slot)).arg(name);
    if (!history_.push(document_.stepFor(step, *slot, record))) {
        // Nothing to store; shown again all the same, as "确认" always did.
        showSelected(false);
    }
}

void ShownOfficer::revert(int number)
{
    if (!isCustomOfficer(number)) {
        return;
    }
    const int slot = slotOfOfficer(number);
    history_.push(document_.stepFor(QStringLiteral("还原 %1").arg(numberedName(roster_, slot)),
                                    slot, document_.savedImage().record(slot)));
}

void ShownOfficer::recordsChanged(const QList<int>& changed)
{
    const std::optional<int> selected = selectedSlot(form_.ListView1);
    if (selected && changed.contains(*selected)) {
        // The form shows the record as the step left it; the guard reports a portrait that
        // cannot be drawn, and the records stay as the step wrote them.
        guard_([&] { showSelected(false); });
    }
}

std::optional<std::array<std::uint8_t, kRecordSize>> ShownOfficer::wouldStore(int slot)
{
    try {
        return editor().commit(document_.image(), slot, currentPortrait_);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

void ShownOfficer::rememberShownOfficer()
{
    shownSlot_ = selectedSlot(form_.ListView1);
    shownCommit_.reset();
    if (shownSlot_) {
        shownCommit_ = wouldStore(*shownSlot_);
    }
    if (shownChanged_) {
        shownChanged_(shownSlot_ ? std::optional(officerOfSlot(*shownSlot_)) : std::nullopt);
    }
    scheduleFormCheck();
}

bool ShownOfficer::hasUnconfirmedEdits()
{
    if (!document_.isOpen() || !shownSlot_) {
        return false;
    }
    return wouldStore(*shownSlot_) != shownCommit_;
}

bool ShownOfficer::settleUnconfirmedEdits()
{
    if (!hasUnconfirmedEdits()) {
        return true;
    }
    const QStringList buttons{QStringLiteral("确认"), QStringLiteral("放弃"),
                              QStringLiteral("取消")};
    // Return confirms, as the button beside the form does; Esc and closing the box cancel.
    switch (dialogs_.ask(window_, kUnconfirmedQuestion, buttons, 0, 2)) {
    case 0:
        commit(); // a refused commit throws and stops the command
        return true;
    case 1:
        return true;
    default:
        return false;
    }
}

bool ShownOfficer::settleRowChange()
{
    if (keepingShownRow_) {
        return false;
    }
    QTreeWidget* list = form_.ListView1;
    const std::optional<int> selected = selectedSlot(list);
    if (!selected || !shownSlot_ || !hasUnconfirmedEdits()) {
        return true;
    }
    if (*selected == *shownSlot_) {
        return false;
    }
    const int shown = *shownSlot_;
    const auto select = [list](QTreeWidgetItem* row) {
        const QSignalBlocker blocker(list);
        list->setCurrentItem(row);
    };
    // The view may not be done selecting the row it was asked for (a key press selects it
    // twice), so the shown officer's row is selected again once it is; until then no row change
    // asks again.
    const auto keepShownRow = [this, list, shown, select] {
        keepingShownRow_ = true;
        QTimer::singleShot(0, window_, [this, list, shown, select] {
            keepingShownRow_ = false;
            if (shownSlot_ == shown) {
                select(rowOfSlot(list, shown));
            }
        });
    };
    QTreeWidgetItem* wanted = list->selectedItems().front();
    // The question is about the officer the form shows, so its row is selected while it is
    // asked; a commit stores into it, and 取消 or a refused commit leave it selected.
    select(rowOfSlot(list, shown));
    bool settled = false;
    try {
        settled = settleUnconfirmedEdits();
    } catch (...) {
        keepShownRow();
        throw;
    }
    if (!settled) {
        keepShownRow();
        return false;
    }
    select(wanted);
    return true;
}

void ShownOfficer::pickPortrait(TForm3& chooser, const std::function<int(QDialog&)>& runModal)
{
    chooser.setPortraitUsers(portraitUsers(document_.image(), tables_));
    chooser.open(window_, currentPortrait_, runModal);
    scheduleFormCheck(); // a pick is an edit the form does not hold yet
    // Picked or not, the portrait box shows currentPortrait anew.
    drawCurrentPortrait();
}

void ShownOfficer::showPortraitOf(int portraitNumber)
{
    // Set first: showPortrait draws the number currentPortrait holds, and a commit stores it
    // even when the picture cannot be read.
    currentPortrait_ = portraitNumber;
    scheduleFormCheck(); // a portrait picked is an edit too
    drawCurrentPortrait();
}

void ShownOfficer::drawCurrentPortrait()
{
    nameSharedPortrait();
    try {
        showPortrait(form_.Image1, portraits_.archivePath(), portraits_.index, currentPortrait_,
                     portraits_.placeholder());
    } catch (...) {
        // Never the picture of the portrait before.
        form_.Image1->setPixmap(portraits_.placeholder());
        throw;
    }
}

void ShownOfficer::nameSharedPortrait()
{
    // Read from the records and the roster, which a commit has renamed before it shows again.
    const std::optional<int> shown = selectedSlot(form_.ListView1);
    QStringList others;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = document_.image().record(slot);
        if (slot != shown && rec[familyName.offset] != 0 &&
            readU16(rec, portrait) == currentPortrait_) {
            const int number = officerOfSlot(slot);
            others << QStringLiteral("%1 %2").arg(number).arg(roster_.name(number));
        }
    }
    form_.Image1->setToolTip(others.isEmpty()
                                 ? QString()
                                 : QStringLiteral("同用此头像的武将：%1").arg(others.join(u'、')));
}

void ShownOfficer::scheduleFormCheck()
{
    if (formCheck_) {
        formCheck_->start();
    }
}

void ShownOfficer::watchFormEdits()
{
    QWidget* client = form_.Button1->parentWidget();
    const auto check = [this] { scheduleFormCheck(); };
    for (QLineEdit* box : client->findChildren<QLineEdit*>()) {
        QObject::connect(box, &QLineEdit::textChanged, window_, check);
    }
    for (QComboBox* box : client->findChildren<QComboBox*>()) {
        QObject::connect(box, &QComboBox::currentIndexChanged, window_, check);
    }
    for (QCheckBox* box : client->findChildren<QCheckBox*>()) {
        QObject::connect(box, &QCheckBox::toggled, window_, check);
    }
    for (QPlainTextEdit* memo : client->findChildren<QPlainTextEdit*>()) {
        QObject::connect(memo, &QPlainTextEdit::textChanged, window_, check);
    }
}

void ShownOfficer::confirmOnEnter()
{
    auto* filter = new EnterPresses(form_.Button1, window_);
    QWidget* client = form_.Button1->parentWidget();
    for (QLineEdit* box : client->findChildren<QLineEdit*>()) {
        // A choice box's own field is reached through the box, which has the focus.
        if (!qobject_cast<QComboBox*>(box->parentWidget())) {
            box->installEventFilter(filter);
        }
    }
    for (QComboBox* box : client->findChildren<QComboBox*>()) {
        box->installEventFilter(filter);
    }
    form_.Memo1->installEventFilter(filter);
}

} // namespace veltrane
