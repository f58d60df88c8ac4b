// The main window's handler that reaches the portrait chooser.
#include <QLabel>

#include "core/officerfile/PortraitUsers.h"
#include "gui/mainwindow/Unit1.h"
#include "gui/portraits/Unit3.h"

namespace veltrane {

void TForm1::Button3Click()
{
    handle([&] {
        TForm3* chooser = chooserWindow();
        if (!chooser) {
            return;
        }
        chooser->setPortraitUsers(portraitUsers(document_.image(), codeTables_));
        chooser->open(this, currentPortrait_, [this](QDialog& d) { return dialogs_.exec(d); });
        scheduleFormCheck(); // a pick is an edit the form does not hold yet
        // Picked or not, the portrait box shows currentPortrait anew.
        drawCurrentPortrait();
    });
}

} // namespace veltrane
