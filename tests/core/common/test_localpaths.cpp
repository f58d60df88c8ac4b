// File names that are not UTF-8 (a folder named in GBK bytes): opened through a stand-in from
// their bytes, shown with U+FFFD, never kept, and refused by name only when nothing stands there.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/common/IoError.h"
#include "core/common/LocalPaths.h"
#include "core/common/Messages.h"
#include "core/common/RecentFiles.h"
#include "core/common/RegularFile.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltrane {
namespace {

#ifdef _WIN32
// Windows names files in UTF-16, which Qt's file API takes as it is: no name arrives as bytes
// that Qt cannot read, so there is nothing to stand in for.
TEST(LocalPaths, AFolderNamedInGbkOpensThroughAStandIn)
{
    GTEST_SKIP() << "file names are UTF-16 on Windows, never undecodable bytes";
}
TEST(LocalPaths, ArgumentsAreReadFromTheirBytes)
{
    GTEST_SKIP() << "file names are UTF-16 on Windows, never undecodable bytes";
}
TEST(LocalPaths, OnlyANameThatNamesNothingIsUnusable)
{
    GTEST_SKIP() << "file names are UTF-16 on Windows, never undecodable bytes";
}
#else
const QByteArray kSanGuo("\xC8\xFD\xB9\xFA"); // 三国 in GBK
const QByteArray kShuGuo("\xCA\xF1\xB9\xFA"); // 蜀国, as many bytes

// Makes folder/MakeData.s11 below `root` by the bytes of the folder's name; returns the file's.
QByteArray makeFileIn(const QTemporaryDir& root, const QByteArray& folder, const QByteArray& data)
{
    const QByteArray dir = QFile::encodeName(root.path()) + '/' + folder;
    EXPECT_EQ(mkdir(dir.constData(), 0700), 0);
    const QByteArray file = dir + "/MakeData.s11";
    const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, data.constData(), std::size_t(data.size())), data.size());
    close(fd);
    return file;
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("?");
}

TEST(LocalPaths, AFolderNamedInGbkOpensThroughAStandIn)
{
    QTemporaryDir root;
    const QByteArray bytes = makeFileIn(root, kSanGuo, "abc");
    const QString lossy = QFile::decodeName(bytes);
    EXPECT_FALSE(QFileInfo::exists(lossy)) << "Qt's own text of the name names nothing";

    const QString path = pathOfLocalBytes(bytes);
    EXPECT_EQ(readAll(path), QStringLiteral("abc"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("MakeData.s11"));
    EXPECT_EQ(pathOfLocalBytes(bytes), path) << "one stand-in for the same bytes";
    EXPECT_EQ(shownPath(path), lossy);
    EXPECT_TRUE(isStandInPath(path));
    EXPECT_FALSE(isStandInForTheFile(path));

    // A dropped file's URL carries the bytes percent-encoded; toLocalFile reads them as UTF-8.
    const QUrl url = QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
    EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    EXPECT_EQ(localPathOfUrl(url), path);

    // Written beside, as a save writes its scratch file and renames it.
    QSaveFile save(QFileInfo(path).path() + QStringLiteral("/new.json"));
    ASSERT_TRUE(save.open(QIODevice::WriteOnly));
    save.write("{}");
    EXPECT_TRUE(save.commit()) << save.errorString().toStdString();
    const QByteArray written = bytes.left(bytes.lastIndexOf('/')) + "/new.json";
    EXPECT_EQ(access(written.constData(), F_OK), 0);

    // Two folders whose names read the same (U+FFFD twice) are two files for good.
    const QString other = pathOfLocalBytes(makeFileIn(root, kShuGuo, "xyz"));
    EXPECT_EQ(shownPath(other), QFile::decodeName(QFile::encodeName(root.path()) + '/' + kShuGuo) +
                                    QStringLiteral("/MakeData.s11"));
    EXPECT_EQ(shownPath(other).size(), shownPath(path).size());
    EXPECT_NE(localBytesOf(other), localBytesOf(path));
    char* real = realpath(bytes.constData(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(localBytesOf(path), QByteArray(real));
    free(real);

    // A stand-in names the file only while this program runs: the recent files keep none.
    QSettings settings(root.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    addRecentFile(settings, path);
    EXPECT_TRUE(recentFiles(settings).isEmpty());
}

TEST(LocalPaths, ArgumentsAreReadFromTheirBytes)
{
    QTemporaryDir root;
    const QByteArray bytes = makeFileIn(root, kSanGuo, "abc");
    const QByteArray folder = bytes.left(bytes.lastIndexOf('/'));
    const QByteArray option = "--tables=" + folder;
    const QByteArray missing = QFile::encodeName(root.path()) + "/\xC8\xFD/x.s11";
    const char* argv[] = {"veltrane-cli",     "list", bytes.constData(),
                          option.constData(), "秦岚", missing.constData()};
    const QStringList args = argumentsOfLocalBytes(6, argv);
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[1], QStringLiteral("list"));
    EXPECT_EQ(readAll(args[2]), QStringLiteral("abc"));
    ASSERT_TRUE(args[3].startsWith(QStringLiteral("--tables=")));
    EXPECT_TRUE(isStandInForTheFile(args[3].mid(9))) << "the folder itself stands in";
    EXPECT_EQ(readAll(args[3].mid(9) + QStringLiteral("/MakeData.s11")), QStringLiteral("abc"));
    EXPECT_EQ(args[4], QStringLiteral("秦岚"));
    EXPECT_EQ(args[5], QFile::decodeName(missing)) << "nothing there to stand in for";
}

TEST(LocalPaths, OnlyANameThatNamesNothingIsUnusable)
{
    QTemporaryDir root;
    const QString lossy = QFile::decodeName(makeFileIn(root, kSanGuo, "abc"));
    const auto refusal = [](const QString& path) {
        try {
            requireRegularFile(path);
        } catch (const IoError& e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(refusal(lossy), messages::unusablePath());
    EXPECT_EQ(refusal(root.filePath(QStringLiteral("none.s11"))), QString())
        << "left to the open, which says it is not there";
    EXPECT_EQ(refusal(root.filePath(QStringLiteral("x") + QChar(0xD800))), messages::unusablePath())
        << "a lone surrogate encodes to other bytes";

    // U+FFFD is a character a name may hold.
    const QString real = root.filePath(QString(QChar::ReplacementCharacter));
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(refusal(real), QString());
}

#endif

} // namespace
} // namespace veltrane
