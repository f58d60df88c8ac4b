// The lock two saves of one file take: the second holder waits for the first and gives up with
// the one message when the first keeps it, and a file that cannot be opened names itself.
#include <chrono>
#include <optional>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/FileLock.h"
#include "core/common/IoError.h"
#include "support/TempDir.h"

#include <sys/stat.h>

namespace veltrane {
namespace {

using std::chrono::milliseconds;

TEST(FileLock, ASecondHolderWaitsThenGivesUpAndTakesItOnceReleased)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MakeData.s11"));
    test::writeFile(path, "x");
    std::optional<FileLock> first(std::in_place, path);

    // Two locks in one process exclude each other too: two windows of the editor are covered.
    QElapsedTimer waited;
    waited.start();
    try {
        const FileLock second(path, milliseconds(200));
        ADD_FAILURE() << "two holders at once";
    } catch (const IoError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("另一个程序正在保存此文件"));
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_GE(waited.elapsed(), 200) << "gave up before waiting";

    first.reset();
    EXPECT_NO_THROW(FileLock(path, milliseconds(0)));
}

TEST(FileLock, WhatCannotBeLockedIsNamed)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.s11"));
    const QString pipe = dir.filePath(QStringLiteral("pipe.s11"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct
    {
        const char* tag;
        QString path;
        QString text;
    } cases[] = {
        {"missing", missing, QStringLiteral("No such file or directory")},
        {"a named pipe", pipe, QStringLiteral("不是普通文件")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        try {
            const FileLock lock(c.path);
            ADD_FAILURE() << "locked";
        } catch (const IoError& e) {
            EXPECT_EQ(e.text(), c.text);
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

} // namespace
} // namespace veltrane
