// Sizes as the messages show them to a player: the unit steps and the rounding up that keeps a
// file just over a limit from reading as the limit.
#include <gtest/gtest.h>

#include "core/common/Messages.h"

namespace veltrane {
namespace {

TEST(Messages, SizesReadInTheLargestUnitRoundedUpToATenth)
{
    const struct
    {
        qint64 bytes;
        const char* shown;
    } cases[] = {
        {0, "0 字节"},
        {1023, "1023 字节"},
        {1024, "1 KB"},
        {113640, "111 KB"}, // an officer file
        {1024 * 1024 - 1, "1024 KB"},
        {16 * 1024 * 1024, "16 MB"},
        {16 * 1024 * 1024 + 1, "16.1 MB"},
        {52 * 1024 * 1024, "52 MB"},
        {52'000'000, "49.6 MB"},
        {qint64(3) << 30, "3 GB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(messages::readableSize(c.bytes), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(messages::tooLargeToImport(52 * 1024 * 1024, 16 * 1024 * 1024),
              QStringLiteral("文件太大（52 MB），最多只能导入 16 MB"));
}

} // namespace
} // namespace veltrane
