// The main window's handlers of the editor form: showing the selected officer, committing the
// form into its record and cancelling edits. The work is the editor's; this routes to it.
#include <QTreeWidget>

#include "app/Unit1.h"
#include "editor/OfficerEditor.h"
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
    // Set first: showPortrait draws the number currentPortrait holds.
    currentPortrait_ = portraitNumber;
    showPortrait(Image1, archivePath(), portraitIndex_, currentPortrait_, placeholder());
}

void TForm1::ListView1Click()
{
    handle([&] { editor().showSelected(officerFile_, [this](int n) { showPortraitOf(n); }); });
}

void TForm1::ListView1Change()
{
    ListView1Click();
}

void TForm1::Button1Click()
{
    handle([&] {
        editor().commitSelected(officerFile_, currentPortrait_,
                                [this](int n) { showPortraitOf(n); });
    });
}

void TForm1::Button2Click()
{
    ListView1Click();
}

} // namespace veltrane
