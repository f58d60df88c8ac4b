// The main window's handlers of the officer list and the editor form: showing the selected
// officer, ordering the list, committing the form into its record and cancelling edits. The work
// is the editor's; this routes to it.
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include "gui/form/ChoiceBoxes.h"
#include "gui/form/OfficerEditor.h"
#include "gui/list/OfficerList.h"
#include "gui/list/OfficerListOrder.h"
#include "gui/mainwindow/Unit1.h"
#include "gui/portraits/PortraitImage.h"

namespace veltrane {

OfficerEditor& TForm1::editor()
{
    if (!editor_) {
        editor_ = std::make_shared<OfficerEditor>(*this, codeTables_, roster());
    }
    return *editor_;
}

void TForm1::showPortraitOf(int portraitNumber)
{
    // Set first: showPortrait draws the number currentPortrait holds, and a commit stores it
    // even when the picture cannot be read.
    currentPortrait_ = portraitNumber;
    scheduleFormCheck(); // a portrait picked is an edit too
    drawCurrentPortrait();
}

void TForm1::drawCurrentPortrait()
{
    nameSharedPortrait();
    try {
        showPortrait(Image1, archivePath(), portraitIndex_, currentPortrait_, placeholder());
    } catch (...) {
        // Never the picture of the portrait before.
        Image1->setPixmap(placeholder());
        throw;
    }
}

void TForm1::nameSharedPortrait()
{
    // Read from the records and the roster, which a commit has renamed before it shows again.
    const std::optional<int> shown = selectedSlot(ListView1);
    QStringList others;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = document_.image().record(slot);
        if (slot != shown && rec[familyName.offset] != 0 &&
            readU16(rec, portrait) == currentPortrait_) {
            const int number = officerOfSlot(slot);
            others << QStringLiteral("%1 %2").arg(number).arg(roster_->name(number));
        }
    }
    Image1->setToolTip(others.isEmpty()
                           ? QString()
                           : QStringLiteral("同用此头像的武将：%1").arg(others.join(u'、')));
}

void TForm1::ListView1Click()
{
    handle([&] {
        if (settleRowChange()) {
            showSelectedOfficer(true);
        }
    });
}

bool TForm1::settleRowChange()
{
    if (keepingShownRow_) {
        return false;
    }
    const std::optional<int> selected = selectedSlot(ListView1);
    if (!selected || !shownSlot_ || !formHasUnconfirmedEdits()) {
        return true;
    }
    if (*selected == *shownSlot_) {
        return false;
    }
    const int shown = *shownSlot_;
    const auto select = [this](QTreeWidgetItem* row) {
        const QSignalBlocker blocker(ListView1);
        ListView1->setCurrentItem(row);
    };
    // The view may not be done selecting the row it was asked for (a key press selects it
    // twice), so the shown officer's row is selected again once it is; until then no row change
    // asks again.
    const auto keepShownRow = [this, shown, select] {
        keepingShownRow_ = true;
        QTimer::singleShot(0, this, [this, shown, select] {
            keepingShownRow_ = false;
            if (shownSlot_ == shown) {
                select(rowOfSlot(ListView1, shown));
            }
        });
    };
    QTreeWidgetItem* wanted = ListView1->selectedItems().front();
    // The question is about the officer the form shows, so its row is selected while it is
    // asked; a commit stores into it, and 取消 or a refused commit leave it selected.
    select(rowOfSlot(ListView1, shown));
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

namespace {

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

void TForm1::confirmOnEnter()
{
    auto* filter = new EnterPresses(Button1, this);
    QWidget* client = Button1->parentWidget();
    for (QLineEdit* box : client->findChildren<QLineEdit*>()) {
        // A choice box's own field is reached through the box, which has the focus.
        if (!qobject_cast<QComboBox*>(box->parentWidget())) {
            box->installEventFilter(filter);
        }
    }
    for (QComboBox* box : client->findChildren<QComboBox*>()) {
        box->installEventFilter(filter);
    }
    Memo1->installEventFilter(filter);
}

void TForm1::ListView1Change()
{
    ListView1Click();
}

void TForm1::ListView1ColumnClick(int column)
{
    handle([&] {
        sortOnHeaderClick(ListView1, column, sortColumn_, sortAscending_);
        // Shown only: the list's own sorting stays off, the program orders the rows itself.
        ListView1->header()->setSortIndicatorShown(true);
        ListView1->header()->setSortIndicator(sortColumn_, sortAscending_ ? Qt::AscendingOrder
                                                                          : Qt::DescendingOrder);
    });
}

void TForm1::Button1Click()
{
    handle([&] { commitForm(); });
}

void TForm1::Button2Click()
{
    // Cancelling drops the typing on purpose; the status bar need not say so.
    handle([&] { showSelectedOfficer(false); });
}

} // namespace veltrane
