#include "resources/Resources.h"

#include <QGuiApplication>
#include <QString>

// Q_INIT_RESOURCE declares the registration function in the enclosing namespace, so it must be
// used outside ours.
static void registerVeltraneResources()
{
    Q_INIT_RESOURCE(veltrane);
}

namespace veltrane {

void initResources()
{
    static const bool registered = (registerVeltraneResources(), true);
    (void)registered;
}

QIcon appIcon()
{
    // Read from the resources once: the program gives it to the application at start-up, and
    // each window that asks for it later shares that copy.
    if (const QIcon given = QGuiApplication::windowIcon(); !given.isNull()) {
        return given;
    }
    initResources();
    return QIcon(QStringLiteral(":/veltrane/veltrane.png"));
}

QPixmap placeholderPortrait()
{
    initResources();
    return QPixmap(QStringLiteral(":/veltrane/placeholder-portrait.jpg"), "JPEG");
}

} // namespace veltrane
