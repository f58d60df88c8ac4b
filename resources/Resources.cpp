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

namespace {

const auto kIconPath = QStringLiteral(":/veltrane/veltrane.png");
const auto kPlaceholderPath = QStringLiteral(":/veltrane/placeholder-portrait.jpg");

} // namespace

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
    return QIcon(kIconPath);
}

QPixmap placeholderPortrait()
{
    initResources();
    return QPixmap(kPlaceholderPath, "JPEG");
}

QImage appIconImage()
{
    initResources();
    return QImage(kIconPath);
}

QImage placeholderPortraitImage()
{
    initResources();
    return QImage(kPlaceholderPath, "JPEG");
}

} // namespace veltrane
