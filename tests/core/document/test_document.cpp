// The open officer file on its own: what load, reload and save do to the records in memory, the
// path and "unsaved", and that a failed load leaves the open file as it was; the steps that are
// the only way its records change, and the slots they announce; a save waiting for another
// saver's lock; a file far too large for an officer file.
#include <array>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/FileLock.h"
#include "core/common/IoError.h"
#include "core/document/OfficerDocument.h"
#include "support/DocumentEdits.h"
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

    test::flipByte(doc, 7);
    EXPECT_TRUE(doc.hasUnsavedChanges());
    doc.save();
    EXPECT_FALSE(doc.hasUnsavedChanges());
    const QByteArray saved = test::readFile(path);
    EXPECT_EQ(std::uint8_t(saved[qsizetype(kHeaderSize) + 7]), doc.image().bytes()[7]);

    test::flipByte(doc, 7);
    doc.reload();
    EXPECT_FALSE(doc.hasUnsavedChanges()) << "a reload takes the file as it is on disk";
    EXPECT_EQ(std::uint8_t(saved[qsizetype(kHeaderSize) + 7]), doc.image().bytes()[7]);
}

TEST_F(DocumentTest, AFailedLoadKeepsTheOpenFileAndItsChanges)
{
    const QString path = makeFile(QStringLiteral("MakeData.s11"));
    doc.load(path);
    test::flipByte(doc, 3);
    const OfficerFile changed = doc.image();

    EXPECT_THROW(doc.load(dir.filePath(QStringLiteral("missing.s11"))), IoError);
    EXPECT_EQ(doc.path(), path);
    EXPECT_TRUE(doc.image() == changed);
    EXPECT_TRUE(doc.hasUnsavedChanges());
}

TEST_F(DocumentTest, AStepWritesOnlyItsSlotsBothWaysAndAnnouncesThem)
{
    doc.load(makeFile(QStringLiteral("MakeData.s11")));
    const OfficerFile loaded = doc.image();
    std::vector<QList<int>> announced;
    QObject::connect(&doc, &OfficerDocument::recordsChanged,
                     [&announced](const QList<int>& changed) { announced.push_back(changed); });

    // One record: a step of that slot alone, whatever the other 149 hold.
    std::array<std::uint8_t, kRecordSize> record{};
    std::copy_n(loaded.record(7).begin(), kRecordSize, record.begin());
    record[3] ^= 0xFF;
    const RecordsStep one = doc.stepFor(QStringLiteral("确认 856"), 7, ConstOfficerRecord(record));
    ASSERT_EQ(one.records.size(), 1u);
    EXPECT_EQ(one.name, QStringLiteral("确认 856"));
    EXPECT_TRUE(doc.image() == loaded) << "making a step writes nothing";
    EXPECT_TRUE(announced.empty());

    doc.apply(one);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), doc.image().record(7).begin()));
    EXPECT_TRUE(doc.hasUnsavedChanges());
    doc.apply(one, StepDirection::Back);
    EXPECT_TRUE(doc.image() == loaded);
    EXPECT_FALSE(doc.hasUnsavedChanges());

    // Many records: the slots that differ, in slot order.
    OfficerFile next = loaded;
    next.record(150)[0] ^= 0xFF;
    next.record(2)[kRecordSize - 1] ^= 0xFF;
    doc.apply(doc.stepTo(QStringLiteral("导入"), next));
    EXPECT_TRUE(doc.image() == next);
    // A record put back as it is, and an image equal to the records: no step, no announcement.
    EXPECT_TRUE(doc.stepFor(QStringLiteral("确认"), 2, doc.image().record(2)).empty());
    const RecordsStep none = doc.stepTo(QStringLiteral("导入"), next);
    EXPECT_TRUE(none.empty());
    doc.apply(none);

    EXPECT_EQ(announced, (std::vector<QList<int>>{{7}, {7}, {2, 150}}));
}

// Another save of the file (another window, veltrane-cli) holds the lock: this one waits for it,
// and writes nothing when it is not let go.
TEST_F(DocumentTest, ASaveWaitsForAnotherSaveOfTheFile)
{
    const QString path = makeFile(QStringLiteral("MakeData.s11"));
    const QByteArray before = test::readFile(path);
    doc.load(path);
    test::flipByte(doc, 7);

    {
        const FileLock other(path);
        QElapsedTimer waited;
        waited.start();
        try {
            doc.save();
            ADD_FAILURE() << "saved while another save held the file";
        } catch (const IoError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("另一个程序正在保存此文件\n") +
                                       QDir::toNativeSeparators(path));
        }
        EXPECT_GE(waited.elapsed(), FileLock::kDefaultWait.count());
        EXPECT_EQ(test::readFile(path), before);
        EXPECT_FALSE(QFileInfo::exists(doc.backupFolder())) << "nor a backup taken";
        EXPECT_TRUE(doc.hasUnsavedChanges());
    }

    // Let go while the save waits: it goes through.
    std::optional<FileLock> brief(std::in_place, path);
    std::thread release([&brief] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        brief.reset();
    });
    EXPECT_NO_THROW(doc.save());
    release.join();
    EXPECT_FALSE(doc.hasUnsavedChanges());
    EXPECT_EQ(std::uint8_t(test::readFile(path)[qsizetype(kHeaderSize) + 7]),
              doc.image().bytes()[7]);
}

// 1 GiB with holes: refused at once by the load, and by a save when the file grew after it.
TEST_F(DocumentTest, AFileFarLargerThanAnOfficerFileIsRefusedBeforeItIsRead)
{
    const QString path = makeFile(QStringLiteral("MakeData.s11"));
    const QString huge = makeFile(QStringLiteral("huge.s11"));
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 30));
    const QString expected = QStringLiteral("文件过大：1,073,741,824 字节");

    doc.load(path);
    try {
        doc.load(huge);
        ADD_FAILURE() << "opened";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.text().startsWith(expected)) << e.message().toStdString();
        EXPECT_EQ(e.path(), huge);
    }
    EXPECT_EQ(doc.path(), path);

    test::flipByte(doc, 7);
    ASSERT_TRUE(QFile::resize(path, qint64(1) << 30));
    EXPECT_FALSE(doc.changedElsewhere()) << "left to the save, which says why";
    try {
        doc.save();
        ADD_FAILURE() << "saved";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.text().startsWith(expected)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(doc.backupFolder())) << "no gigabyte copied into a backup";
}

} // namespace
} // namespace veltrane
