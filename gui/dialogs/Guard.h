// The one place where a failed handler is reported: every event handler runs inside guarded(),
// which turns the exception into the one error box, so nothing escapes into the Qt event loop.
#pragma once

#include <exception>

#include <QString>

#include "gui/dialogs/Dialogs.h"

namespace veltrane {

template <class Handler>
bool guarded(Dialogs& dialogs, QWidget* parent, Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        dialogs.error(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs.error(parent, QStringLiteral("未知错误"));
    }
    return false;
}

} // namespace veltrane
