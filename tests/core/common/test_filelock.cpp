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

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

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
#ifdef _WIN32
    // The system's own text, in the language of the Windows it runs on.
    wchar_t text[512] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     ERROR_FILE_NOT_FOUND, 0, text, 512, nullptr);
    const QString notFound = QString::fromWCharArray(text).trimmed();
    // Windows has no named pipes in the file system to put in the file's place.
    const struct
    {
        const char* tag;
        QString path;
        QString text;
    } cases[] = {
        {"missing", missing, notFound},
    };
#else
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
#endif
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
