// Starts the main window on whatever screen the platform offers (the offscreen platform with a
// screen of a chosen size, QT_SCALE_FACTOR for the scale) and prints what a user of that screen
// would meet, one "key=value" a line, for the window tests to check. The platform is fixed when
// the application starts, so every screen size needs a process of its own.
#include <cstdio>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>

#include "support/MainWindowFixture.h"

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    veltrane::test::MainWindowFixture f;
    veltrane::TForm1& w = f.start();

    const QRect available = w.screen()->availableGeometry();
    auto* scroll = qobject_cast<QScrollArea*>(w.centralWidget());
    bool confirmReachable = false;
    if (scroll) {
        scroll->ensureWidgetVisible(w.Button1, 0, 0);
        QCoreApplication::processEvents();
        const QRect inViewport(w.Button1->mapTo(scroll->viewport(), QPoint(0, 0)),
                               w.Button1->size());
        confirmReachable = scroll->viewport()->rect().contains(inViewport);
    } else {
        confirmReachable =
            w.rect().contains(QRect(w.Button1->mapTo(&w, QPoint(0, 0)), w.Button1->size()));
    }
    const QWidget* client = scroll ? scroll->widget() : w.centralWidget();
    std::printf("available=%dx%d\n", available.width(), available.height());
    std::printf("window=%dx%d\n", w.width(), w.height());
    std::printf("fixed=%d\n", w.minimumSize() == w.maximumSize() ? 1 : 0);
    std::printf("scroll=%d\n", scroll ? 1 : 0);
    std::printf("client=%dx%d\n", client->width(), client->height());
    std::printf("confirm=%d,%d\n", w.Button1->x(), w.Button1->y());
    std::printf("confirmReachable=%d\n", confirmReachable ? 1 : 0);
    std::printf("insideScreen=%d\n", available.contains(w.geometry()) ? 1 : 0);
    return 0;
}
