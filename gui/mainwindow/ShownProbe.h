// For the start-up benchmark: with VELTRANE_REPORT_SHOWN set, a program prints "shown" once its
// window has been exposed and painted, and ends; set to "mapped", it prints as soon as the window
// system reports the window on screen, before the first paint. The editor and the benchmark's
// reference windows use the same call, so all are timed to the same moment.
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
            // The filter runs before the window's own handler, which paints; "mapped" reports
            // here, otherwise once the paint has run.
            if (qEnvironmentVariable("VELTRANE_REPORT_SHOWN") == QLatin1String("mapped")) {
                report();
            } else {
                QTimer::singleShot(0, &ShownProbe::report);
            }
        }
        return false;
    }

private:
    static void report()
    {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }
};

} // namespace veltrane
