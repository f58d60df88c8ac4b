// The test programs share one user settings file (Qt's test folder), and ctest runs them side by
// side. On Windows a file another program has open for reading cannot be replaced, so a write of
// it can fail while another test reads it: a test that sets a value writes until it holds.
#pragma once

#include <QSettings>
#include <QThread>
#include <QVariant>

#include "core/common/UserSettings.h"

namespace veltrane::test {

// Sets `key` to `value` in the shared user settings (removes it for a null value) and says
// whether that was read back within a few tries.
inline bool writeUserSetting(const QString& key, const QVariant& value = {})
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        {
            const auto settings = userSettings();
            if (value.isValid()) {
                settings->setValue(key, value);
            } else {
                settings->remove(key);
            }
            settings->sync();
        }
        const QVariant now = userSettings()->value(key);
        if (value.isValid() ? now == value : !now.isValid()) {
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

} // namespace veltrane::test
