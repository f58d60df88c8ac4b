// For the start-up benchmark: with VELTRANE_REPORT_SHOWN set, a program prints "shown" once its
// window has been exposed and painted, and ends; set to "mapped", it prints as soon as the window
// system reports the window on screen, before the first paint. Before "shown" it prints the
// number of the process's threads at that moment ("threads 4") where the system tells it. The
// editor and the benchmark's reference windows use the same call, so all are timed to the same
// moment.
#pragma once

#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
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
        // The threads running at this moment, for the benchmark's count ("threads 4"): the
        // kernel's count of this process, where it gives one.
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("Threads:")) {
                    std::printf("threads %d\n", line.mid(8).trimmed().toInt());
                }
            }
        }
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }
};

} // namespace veltrane
