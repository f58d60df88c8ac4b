// For the start-up benchmark: with VELTRANE_REPORT_SHOWN set, a program prints "shown" once its
// window has been exposed and painted, and ends. The editor and the benchmark's empty window
// use the same call, so both are timed to the same moment.
#pragma once

#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace veltrane {

class ShownProbe final : public QObject
{
public:
    using QObject::QObject;

    // Call right after show(); does nothing unless the variable is set.
    static void watch(QWidget& window)
    {
        if (qEnvironmentVariableIsEmpty("VELTRANE_REPORT_SHOWN") || !window.windowHandle()) {
            return;
        }
        window.windowHandle()->installEventFilter(new ShownProbe(&window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // After the expose the first paint is queued; report once it has run.
            QTimer::singleShot(0, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

} // namespace veltrane
