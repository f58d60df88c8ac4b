// The program's own settings file: kept in the per-user settings folder under the name
// Veltrane.ini, and (with the test mode every test program turns on) never in the real home.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "core/common/UserSettings.h"
#include "support/SharedUserSettings.h"

namespace veltrane {
namespace {

TEST(UserSettings, AValueWrittenIsReadBackFromVeltraneIniOutsideTheRealHome)
{
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    const QString path = userSettingsPath();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Veltrane.ini"));
#ifdef _WIN32
    // Qt's test folder on Windows: below AppData, without the dot.
    EXPECT_TRUE(path.contains(QStringLiteral("/qttest/"))) << qPrintable(path);
#else
    EXPECT_TRUE(path.contains(QStringLiteral("/.qttest/"))) << qPrintable(path);
#endif

    const QString key = QStringLiteral("test/written");
    EXPECT_EQ(userSettings()->format(), QSettings::IniFormat);
    EXPECT_TRUE(test::writeUserSetting(key, 42));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(userSettings()->value(key).toInt(), 42);
    EXPECT_TRUE(test::writeUserSetting(key));
}

} // namespace
} // namespace veltrane
