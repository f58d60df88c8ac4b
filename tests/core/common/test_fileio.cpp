// Whole files in and out: what the reader takes and refuses (by the size before it reads, a
// folder where a file should be, a missing file), that the writers leave exactly the bytes, and
// JSON string escaping of every kind of character.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/FileIo.h"
#include "core/common/JsonText.h"

namespace veltrane {
namespace {

// Each fixture test works in its own temporary directory, which is removed with the fixture, and
// names files there through path(). The writers under test also make the input files, so readWhole
// and the writers check each other. The JSON test touches no files and stands outside the fixture.
class FileIo : public ::testing::Test
{
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(FileIo, ReadsEveryByteUpToTheCapAndRefusesMoreByItsSize)
{
    // The explicit length keeps the bytes after the NUL; without it the array would end after "a".
    const QByteArray bytes("a\0b\r\nc", 6);
    writeWhole(path("f"), bytes);
    EXPECT_EQ(readWhole(path("f"), 6), bytes);
    EXPECT_EQ(readWhole(path("f"), 1 << 20), bytes);
    try {
        readWhole(path("f"), 5);
        FAIL() << "a file over the cap was read";
    } catch (const FileTooLarge& e) {
        EXPECT_EQ(e.size(), 6);
        EXPECT_EQ(e.limit(), 5);
        EXPECT_EQ(e.path(), path("f"));
    }
    // Zero bytes do not exceed a cap of 0, so this read succeeds.
    writeWhole(path("empty"), {});
    EXPECT_TRUE(readWhole(path("empty"), 0).isEmpty());
}

TEST_F(FileIo, AFolderOrAMissingFileIsAnErrorNamingThePath)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    for (const char* name : {"folder", "missing"}) {
        SCOPED_TRACE(name);
        // FileTooLarge is caught ahead of IoError so that a refusal by size cannot pass as the
        // expected error.
        try {
            readWhole(path(name), 100);
            ADD_FAILURE() << "read";
        } catch (const FileTooLarge&) {
            ADD_FAILURE() << "taken for a large file";
        } catch (const IoError& e) {
            EXPECT_EQ(e.path(), path(name));
        }
    }
    EXPECT_THROW(writeAtomically(path("folder"), "x"), IoError);
}

TEST_F(FileIo, TheWritersReplaceAFileWithExactlyTheBytes)
{
    // The first text has 27 bytes and the second 5, so a writer that did not truncate would leave
    // 22 old bytes behind.
    writeWhole(path("f"), "a longer text than the next");
    writeWhole(path("f"), "short");
    EXPECT_EQ(readWhole(path("f"), 100), "short");
    writeAtomically(path("f"), "atomic");
    EXPECT_EQ(readWhole(path("f"), 100), "atomic");
    writeAtomically(path("new"), QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(readWhole(path("new"), 100), QByteArray("\xEF\xBB\xBF"));
}

TEST(JsonText, EscapesQuotesBackslashesAndControlCharactersOnly)
{
    const struct
    {
        QString text;
        const char* json;
    } cases[] = {
        {QStringLiteral("秦岚"), "\"秦岚\""},
        {QStringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\""},
        {QStringLiteral("1\n2\r3\t4"), "\"1\\n2\\r3\\t4\""},
        {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F), "\"\\u0001\\u001f\x7f\""},
        {QStringLiteral("/ ⏎"), "\"/ ⏎\""},
        {QString(), "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(jsonString(c.text), QString::fromUtf8(c.json));
        std::string out;
        appendJsonString(out, QStringView(c.text));
        EXPECT_EQ(out, c.json);
    }
}

} // namespace
} // namespace veltrane
