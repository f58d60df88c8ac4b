// The start-up benchmark's second reference: the empty window with the editor's own client area
// built into it (every control and label, their texts and places) and nothing else: no tables,
// no game folder, no officer names in the boxes, no menu items, no About window or chooser. It
// tells how much of the editor's start is the form's widgets and their first paint.
#include "ReferenceWindow.h"
#include "gui/form/GroupFrameStyle.h"
#include "gui/mainwindow/Unit1Layout.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The editor's own style: the form's first paint as the editor does it.
    veltrane::drawGroupFramesInBands();
    veltrane::FormControls controls;
    return veltrane::bench::showLikeTheEditor(
        [&controls](QWidget* client) { veltrane::buildMainForm(client, controls); });
}
