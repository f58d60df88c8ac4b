// The main window's handlers of the officer list and the editor form: showing the selected
// officer, ordering the list, committing the form into its record and cancelling edits. The work
// is the editor's; this routes to it.
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include "app/Unit1.h"
#include "editor/ChoiceBoxes.h"
#include "editor/OfficerEditor.h"
#include "editor/OfficerList.h"
#include "editor/OfficerListOrder.h"
#include "portraits/PortraitImage.h"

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
    handle([&] { showSelectedOfficer(true); });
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
