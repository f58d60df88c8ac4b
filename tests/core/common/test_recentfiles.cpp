// The recent files as the settings keep them: newest first, each once, at most eight.
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/RecentFiles.h"

namespace veltrane {
namespace {

TEST(RecentFiles, NewestFirstEachOnceAtMostEight)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    const auto file = [&](int n) { return dir.filePath(QStringLiteral("%1/MakeData.s11").arg(n)); };
    for (int n = 1; n <= 10; ++n) {
        addRecentFile(settings, file(n));
    }
    addRecentFile(settings, file(7)); // opened again: to the front, not twice
    EXPECT_EQ(recentFiles(settings), (QStringList{file(7), file(10), file(9), file(8), file(6),
                                                  file(5), file(4), file(3)}));
    removeRecentFile(settings, file(9));
    EXPECT_EQ(recentFiles(settings).size(), 7);
    EXPECT_FALSE(recentFiles(settings).contains(file(9)));
}

} // namespace
} // namespace veltrane
