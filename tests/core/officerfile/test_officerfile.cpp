// Loading and saving the officer file: exact bytes, never created or truncated, and the
// platform's error for files that cannot be used.
#include <random>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "core/officerfile/OfficerFile.h"
#include "support/FaultFiles.h"
#include "support/TempDir.h"

using namespace veltrane;
using veltrane::test::readFile;
using veltrane::test::writeFile;

namespace {

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Each draw is cut
// down to its lowest byte.
QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) {
        c = static_cast<char>(rng());
    }
    return bytes;
}

// An empty result means that nothing was thrown. Only IoError is caught; any other exception
// passes through and fails the test.
QString ioErrorText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const IoError& e) {
        return e.text();
    }
    return QString();
}

} // namespace

TEST(OfficerFile, LoadThenSaveKeepsEveryByteOfFilesOfAnySize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MakeData.s11"));
    // 113640 is the smallest size that loads: 90 bytes before the records and 113550 of records.
    // The larger two have a tail of 1 and 36360 bytes.
    for (qsizetype size : {qsizetype(113640), qsizetype(113641), qsizetype(150000)}) {
        const QByteArray original = randomBytes(size, static_cast<unsigned>(size));
        writeFile(path, original);
        const OfficerFile image = readOfficerFile(path);
        EXPECT_EQ(0, std::memcmp(image.bytes().data(), original.constData() + 90, kImageSize));
        // Saved over the file it came from. The image holds only the records, so the bytes around
        // them must survive on disk.
        writeOfficerFile(path, image);
        EXPECT_EQ(readFile(path), original) << size;
    }
}

TEST(OfficerFile, SaveWritesOnlyTheRecordBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MakeData.s11"));
    const QByteArray original = randomBytes(120000, 7);
    writeFile(path, original);
    OfficerFile image = readOfficerFile(path);
    // One value throughout, so any byte written outside the records would show against the random
    // ones.
    std::fill(image.bytes().begin(), image.bytes().end(), std::uint8_t{0xAB});
    writeOfficerFile(path, image);

    const QByteArray after = readFile(path);
    ASSERT_EQ(after.size(), original.size());
    EXPECT_EQ(after.left(90), original.left(90));
    EXPECT_EQ(after.mid(113640), original.mid(113640));
    EXPECT_EQ(after.mid(90, 113550), QByteArray(113550, char(0xAB)));
}

TEST(OfficerFile, UnusableFilesFailWithThePlatformsText)
{
    QTemporaryDir dir;
    const QString shortFile = dir.filePath(QStringLiteral("short.s11"));
    // One byte short of the smallest size that loads.
    writeFile(shortFile, QByteArray(113639, 'x'));
    const QString missing = dir.filePath(QStringLiteral("missing.s11"));
#ifdef _WIN32
    // Qt's open reports the system's own text there, in the language of that Windows.
    const QString notFound = [&] {
        // A second missing name, opened for reading only, supplies the system's wording without
        // creating a file.
        QFile f(dir.filePath(QStringLiteral("also-missing.s11")));
        f.open(QIODevice::ReadOnly);
        return f.errorString();
    }();
#else
    const QString notFound = QStringLiteral("No such file or directory");
#endif

    EXPECT_EQ(ioErrorText([&] { readOfficerFile(shortFile); }),
              QStringLiteral("文件不完整，读取超出了文件末尾"));
    EXPECT_EQ(ioErrorText([&] { readOfficerFile(missing); }), notFound);
    EXPECT_FALSE(QFile::exists(missing)) << "loading must never create the file";
    EXPECT_EQ(ioErrorText([&] { writeOfficerFile(missing, OfficerFile()); }), notFound);
    EXPECT_FALSE(QFile::exists(missing)) << "saving must never create the file";
    // Opening a folder fails with a text that differs between platforms, so only its presence is
    // checked.
    EXPECT_FALSE(ioErrorText([&] { readOfficerFile(dir.path()); }).isEmpty());
}

// Loading asks for write access as well, so a file that cannot be saved is refused at once.
TEST(OfficerFile, ReadOnlyFileCannotBeLoaded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MakeData.s11"));
    writeFile(path, QByteArray(113640, 0));
    // Must come after the write, which it would block. Declared after dir, it is also destroyed
    // before it.
    const veltrane::test::ReadOnlyPath guard(path);
    if (!guard.effective()) {
        GTEST_SKIP() << "this user can write any file and no immutable flag is available";
    }
    const QString text = ioErrorText([&] { readOfficerFile(path); });
    // Missing write permission gives the first text, the immutable flag the second.
    EXPECT_TRUE(text == QStringLiteral("Permission denied") ||
                text == QStringLiteral("Operation not permitted"))
        << text.toStdString();
}
