// The main window's history of record changes and its view of them: every change of the
// records goes through applyRecords as one step on the undo stack; undo and redo write the
// step's bytes back and show what changed (rows, roster, the form, the marks and the status
// bar). Also the form's typing that "确认" has not stored, and the questions it raises.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

#include "core/document/Changes.h"
#include "core/officerfile/OfficerNames.h"
#include "core/officerfile/RosterNames.h"
#include "core/officerfile/StoreError.h"
#include "gui/dialogs/ChangesDialog.h"
#include "gui/form/ChoiceBoxes.h"
#include "gui/form/OfficerEditor.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/Unit1.h"
#include "gui/relations/RelationsWindow.h"

namespace veltrane {

namespace {

const QString kUnconfirmedQuestion = QStringLiteral("当前武将的修改尚未确认，是否确认？");

} // namespace

// One step of the undo stack: the document's bytes, the window's refresh.
class RecordsCommand final : public QUndoCommand
{
public:
    RecordsCommand(TForm1& window, RecordsStep step)
        : QUndoCommand(step.name), window_(window), step_(std::move(step))
    {
    }
    void redo() override { window_.stepRecords(step_, true); }
    void undo() override { window_.stepRecords(step_, false); }

private:
    TForm1& window_;
    RecordsStep step_;
};

bool TForm1::applyRecords(const QString& stepName, const OfficerFile& newImage)
{
    RecordsStep step = makeStep(stepName, document_.image(), newImage);
    if (step.empty()) {
        return false;
    }
    // push() applies the step, drops the steps that could have been redone and, past the
    // limit, the oldest ones; what is left over from the first two is what the limit took.
    const int kept = undoStack_->index() + 1;
    undoStack_->push(new RecordsCommand(*this, std::move(step)));
    droppedSteps_ += kept - undoStack_->count();
    return true;
}

void TForm1::stepRecords(const RecordsStep& step, bool forward)
{
    OfficerFile& image = document_.image();
    if (forward) {
        redoStep(image, step);
    } else {
        undoStep(image, step);
    }
    for (const RecordsStep::Slot& s : step.records) {
        refreshOfficer(*roster_, rowOfSlot(ListView1, s.slot), image.record(s.slot), s.slot,
                       codeTables_);
    }
    const std::optional<int> selected = selectedSlot(ListView1);
    if (selected && step.touches(*selected)) {
        // The form shows the record as the step left it; the guard reports a portrait that
        // cannot be drawn, and the records stay as the step wrote them.
        handle([&] { showSelectedOfficer(false); });
    }
    showChangeState();
}

void TForm1::showChangeState()
{
    const OfficerFile& image = document_.image();
    const OfficerFile& saved = document_.savedImage();
    int changed = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        bool ok = false;
        const int number = row->text(NumberColumn).toInt(&ok);
        if (!ok || !isCustomOfficer(number)) {
            continue;
        }
        const int slot = slotOfOfficer(number);
        const ConstOfficerRecord now = image.record(slot);
        const bool differs = !std::equal(now.begin(), now.end(), saved.record(slot).begin());
        changed += differs ? 1 : 0;
        // Bold rows, their text untouched: the caption still finds the record.
        if (row->font(NumberColumn).bold() != differs) {
            QFont font = row->font(NumberColumn);
            font.setBold(differs);
            for (int column = 0; column < ListView1->columnCount(); ++column) {
                row->setFont(column, font);
            }
        }
    }
    statusLine_->setUnsavedOfficers(document_.isOpen() ? changed : 0);
    scheduleProblemCount();
    // Undo and redo also come from the history view, outside any handler.
    updateTitle();
    scheduleFormCheck();
}

QString TForm1::numberedName(int slot) const
{
    return QStringLiteral("%1 %2").arg(officerOfSlot(slot)).arg(roster_->name(officerOfSlot(slot)));
}

void TForm1::commitForm()
{
    const std::optional<int> slot = selectedSlot(ListView1);
    if (!slot) {
        return;
    }
    OfficerFile next = document_.image();
    try {
        const auto stored = editor().commit(next, *slot, currentPortrait_);
        std::copy(stored.begin(), stored.end(), next.record(*slot).begin());
    } catch (const RefusedControl& refusal) {
        editor().pointAt(refusal); // a refusal changes nothing
        throw;
    }
    const QString name = officerNames(next.record(*slot), *slot, codeTables_).display;
    const QString step = QStringLiteral("确认 %1 %2").arg(officerOfSlot(*slot)).arg(name);
    if (!applyRecords(step, next)) {
        // Nothing to store; shown again all the same, as "确认" always did.
        showSelectedOfficer(false);
    }
}

void TForm1::revertOfficer(int number)
{
    if (!isCustomOfficer(number)) {
        return;
    }
    const int slot = slotOfOfficer(number);
    OfficerFile next = document_.image();
    const ConstOfficerRecord saved = document_.savedImage().record(slot);
    std::copy(saved.begin(), saved.end(), next.record(slot).begin());
    applyRecords(QStringLiteral("还原 %1").arg(numberedName(slot)), next);
}

std::optional<std::array<std::uint8_t, kRecordSize>> TForm1::wouldStore(int slot)
{
    try {
        return editor().commit(document_.image(), slot, currentPortrait_);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

void TForm1::rememberShownOfficer()
{
    shownSlot_ = selectedSlot(ListView1);
    shownCommit_.reset();
    if (shownSlot_) {
        shownCommit_ = wouldStore(*shownSlot_);
    }
    if (relations_) {
        relations_->setShownOfficer(shownSlot_ ? std::optional(officerOfSlot(*shownSlot_))
                                               : std::nullopt);
    }
    scheduleFormCheck();
}

bool TForm1::formHasUnconfirmedEdits()
{
    if (!document_.isOpen() || !shownSlot_) {
        return false;
    }
    return wouldStore(*shownSlot_) != shownCommit_;
}

void TForm1::showSelectedOfficer(bool noteDroppedEdits)
{
    const std::optional<int> left = shownSlot_;
    const std::optional<int> selected = selectedSlot(ListView1);
    if (!selected) {
        return;
    }
    const bool dropped = noteDroppedEdits && left && formHasUnconfirmedEdits();
    try {
        editor().show(document_.image().record(*selected), [this](int n) { showPortraitOf(n); });
    } catch (...) {
        rememberShownOfficer(); // what the form got to show is what it now compares with
        throw;
    }
    rememberShownOfficer();
    if (dropped) {
        statusLine_->showNote(QStringLiteral("%1 的未确认修改已放弃").arg(numberedName(*left)));
    }
}

bool TForm1::settleUnconfirmedEdits()
{
    if (!formHasUnconfirmedEdits()) {
        return true;
    }
    const QStringList buttons{QStringLiteral("确认"), QStringLiteral("放弃"),
                              QStringLiteral("取消")};
    // Return confirms, as the button beside the form does; Esc and closing the box cancel.
    switch (dialogs_.ask(this, kUnconfirmedQuestion, buttons, 0, 2)) {
    case 0:
        commitForm(); // a refused commit throws and stops the command
        return true;
    case 1:
        return true;
    default:
        return false;
    }
}

void TForm1::scheduleFormCheck()
{
    if (formCheck_) {
        formCheck_->start();
    }
}

void TForm1::watchFormEdits()
{
    // One check per turn of the event loop, however many boxes a show refills.
    formCheck_ = new QTimer(this);
    formCheck_->setSingleShot(true);
    formCheck_->setInterval(0);
    connect(formCheck_, &QTimer::timeout, this, [this] {
        handle([&] { statusLine_->setFormUnconfirmed(formHasUnconfirmedEdits()); });
    });
    QWidget* client = centralWidget();
    for (QLineEdit* box : client->findChildren<QLineEdit*>()) {
        connect(box, &QLineEdit::textChanged, this, [this] { scheduleFormCheck(); });
    }
    for (QComboBox* box : client->findChildren<QComboBox*>()) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] { scheduleFormCheck(); });
    }
    for (QCheckBox* box : client->findChildren<QCheckBox*>()) {
        connect(box, &QCheckBox::toggled, this, [this] { scheduleFormCheck(); });
    }
    for (QPlainTextEdit* memo : client->findChildren<QPlainTextEdit*>()) {
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { scheduleFormCheck(); });
    }
}

// ---------------------------------------------------------------------------------------------
// 文件 → 查看改动…, and the 编辑 menu

void TForm1::ChangesActionClick()
{
    handle([&] {
        ChangesDialog view(
            [this] {
                auto roster = std::make_shared<RosterNames>(document_.image(), codeTables_);
                return ChangesDialog::Listing{
                    fileChanges(document_.savedImage(), document_.image(), codeTables_),
                    [roster](int number) { return roster->numbered(number); }};
            },
            [this](int number) { revertOfficer(number); }, this);
        dialogs_.exec(view);
    });
}

void TForm1::UndoActionClick()
{
    handle([&] { undoStack_->undo(); });
}

void TForm1::RedoActionClick()
{
    handle([&] { undoStack_->redo(); });
}

void TForm1::HistoryActionClick()
{
    handle([&] {
        QDialog window(this);
        window.setObjectName(QStringLiteral("HistoryDialog"));
        window.setWindowTitle(QStringLiteral("历史记录"));
        window.resize(360, 420);
        auto* view = new QUndoView(undoStack_, &window);
        view->setObjectName(QStringLiteral("HistoryView"));
        // The first row is where undo stops: the load, or the oldest step the limit left.
        view->setEmptyLabel(droppedSteps_ == 0
                                ? QStringLiteral("载入时")
                                : QStringLiteral("更早的 %1 步已不再保留；文件的备份仍保存着它们")
                                      .arg(droppedSteps_));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
        connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(buttons);
        dialogs_.exec(window);
    });
}

} // namespace veltrane
