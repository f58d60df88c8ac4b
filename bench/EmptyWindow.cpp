// The start-up benchmark's reference: an empty Qt main window of the editor's size with nothing
// but what frames the editor's client area.
#include "ReferenceWindow.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return veltrane::bench::showLikeTheEditor([](QWidget*) {});
}
