// The main window's handlers that reach the portrait chooser and the list ordering.
#include "app/Unit1.h"
#include "editor/OfficerListOrder.h"
#include "portraits/PortraitImage.h"
#include "portraits/Unit3.h"

namespace veltrane {

void TForm1::ListView1ColumnClick(int column)
{
    handle([&] { sortOnHeaderClick(ListView1, column, sortColumn_, sortAscending_); });
}

void TForm1::Button3Click()
{
    handle([&] {
        if (!Form3) {
            return;
        }
        Form3->open(this, currentPortrait_);
        // Picked or not, the portrait box shows currentPortrait anew.
        showPortrait(Image1, archivePath(), portraitIndex_, currentPortrait_, placeholder());
    });
}

} // namespace veltrane
