// The open officer file on its own: what load, reload and save do to the records in memory, the
// path and "unsaved", and that a failed load leaves the open file as it was.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/IoError.h"
#include "document/OfficerDocument.h"
#include "support/TempDir.h"

namespace veltrane {
namespace {

class DocumentTest : public ::testing::Test
{
protected:
    DocumentTest() { doc.setBackupsRoot(dir.filePath(QStringLiteral("backups"))); }

    // A file of the minimum size whose byte i is i % 251, so every record differs.
    QString makeFile(const QString& name)
    {
        QByteArray bytes(qsizetype(kMinimumFileSize), '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            bytes[i] = char(i % 251);
        }
        const QString path = dir.filePath(name);
        test::writeFile(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    OfficerDocument doc;
};

TEST_F(DocumentTest, ACommitIsUnsavedUntilTheSaveWritesIt)
{
    EXPECT_FALSE(doc.isOpen());
    EXPECT_FALSE(doc.hasUnsavedChanges());
    const QString path = makeFile(QStringLiteral("MakeData.s11"));
    doc.load(path);
    EXPECT_TRUE(doc.isOpen());
    EXPECT_EQ(doc.path(), path);
    EXPECT_EQ(doc.image().bytes()[0], std::uint8_t(kHeaderSize % 251));
    EXPECT_FALSE(doc.hasUnsavedChanges());

    doc.image().bytes()[7] ^= 0xFF;
    EXPECT_TRUE(doc.hasUnsavedChanges());
    doc.save();
    EXPECT_FALSE(doc.hasUnsavedChanges());
    const QByteArray saved = test::readFile(path);
    EXPECT_EQ(std::uint8_t(saved[qsizetype(kHeaderSize) + 7]), doc.image().bytes()[7]);

    doc.image().bytes()[7] ^= 0xFF;
    doc.reload();
    EXPECT_FALSE(doc.hasUnsavedChanges()) << "a reload takes the file as it is on disk";
    EXPECT_EQ(std::uint8_t(saved[qsizetype(kHeaderSize) + 7]), doc.image().bytes()[7]);
}

TEST_F(DocumentTest, AFailedLoadKeepsTheOpenFileAndItsChanges)
{
    const QString path = makeFile(QStringLiteral("MakeData.s11"));
    doc.load(path);
    doc.image().bytes()[3] ^= 0xFF;
    const OfficerFile changed = doc.image();

    EXPECT_THROW(doc.load(dir.filePath(QStringLiteral("missing.s11"))), IoError);
    EXPECT_EQ(doc.path(), path);
    EXPECT_TRUE(doc.image() == changed);
    EXPECT_TRUE(doc.hasUnsavedChanges());
}

} // namespace
} // namespace veltrane
