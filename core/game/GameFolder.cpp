#include "core/game/GameFolder.h"

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "core/common/IoError.h"
#include "core/common/RegularFile.h"
#include "core/game/PortraitArchive.h"
#include "core/textconv/Gbk.h"

namespace veltrane {

namespace {

QString withFinalSeparator(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith('/')) {
        path += '/';
    }
    return path;
}

// The first line: up to LF, CR LF, a 0x1A byte or the end, nothing trimmed.
QByteArray firstLine(const QByteArray& bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\x1A') {
        ++end;
    }
    if (end < bytes.size() && bytes[end] == '\n' && end > 0 && bytes[end - 1] == '\r') {
        --end;
    }
    return bytes.left(end);
}

} // namespace

GameFolder::GameFolder(QString settingsFolder, QString userFolder)
    : settingsFolder_(std::move(settingsFolder)), userFolder_(std::move(userFolder))
{
}

void GameFolder::take(const QString& folder)
{
    gamePath_ = withFinalSeparator(folder);
}

QString GameFolder::archivePath() const
{
    return veltrane::archivePath(gamePath_);
}

QString GameFolder::settingsPath() const
{
    const QString beside = QDir(settingsFolder_).filePath(QLatin1String(kSettingsFileName));
    if (userFolder_.isEmpty() || programFolderWritable()) {
        return beside;
    }
    const QString own = QDir(userFolder_).filePath(QLatin1String(kSettingsFileName));
    // A file an administrator laid beside an installed program stands until the user chooses.
    return QFileInfo(own).isFile() || !QFileInfo(beside).isFile() ? own : beside;
}

QString GameFolder::writePath() const
{
    if (userFolder_.isEmpty() || programFolderWritable()) {
        return QDir(settingsFolder_).filePath(QLatin1String(kSettingsFileName));
    }
    return QDir(userFolder_).filePath(QLatin1String(kSettingsFileName));
}

bool GameFolder::programFolderWritable() const
{
    // Tried rather than read from the permission bits, which do not tell for root, read-only
    // mounts or immutable files. Opening for appending changes nothing in the file.
    QFile beside(QDir(settingsFolder_).filePath(QLatin1String(kSettingsFileName)));
    const QFileInfo info(beside);
    if (info.exists() || info.isSymLink()) {
        // Something else in the file's place is not opened (a pipe would block); writing there
        // then reports it.
        return !info.isFile() || beside.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    QTemporaryFile probe(QDir(settingsFolder_).filePath(QStringLiteral(".veltrane-XXXXXX")));
    return probe.open();
}

bool GameFolder::hasSettingsFile() const
{
    return QFileInfo(settingsPath()).isFile();
}

bool GameFolder::passesCheck() const
{
    return QFileInfo(archivePath()).isFile();
}

void GameFolder::readSettings()
{
    requireRegularFile(settingsPath());
    QFile f(settingsPath());
    if (!f.open(QIODevice::ReadOnly)) {
        throw IoError(f.errorString(), f.fileName());
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        throw IoError(f.errorString(), f.fileName());
    }
    gamePath_ = fromGbk(firstLine(bytes));
}

void GameFolder::writeSettings() const
{
    const GbkEncoding gbk = toGbk(gamePath_);
    if (!gbk.ok()) {
        // The file holds GBK only; a name it cannot hold would come back as another folder.
        throw IoError(QStringLiteral("目录名含有GBK无法表示的字符：%1").arg(gbk.unencodable),
                      writePath());
    }
    const QString path = writePath();
    if (path != QDir(settingsFolder_).filePath(QLatin1String(kSettingsFileName))) {
        QDir().mkpath(userFolder_);
    }
    requireRegularFile(path);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(gbk.bytes) != gbk.bytes.size() || !f.flush()) {
            throw IoError(f.errorString(), f.fileName());
        }
    }
    // A write the file system took without keeping it would make the program ask at every
    // start; only what reads back is stored.
    QFile back(path);
    if (!back.open(QIODevice::ReadOnly)) {
        throw IoError(back.errorString(), back.fileName());
    }
    if (back.read(gbk.bytes.size() + 1) != gbk.bytes) {
        throw IoError(QStringLiteral("写入的内容没有存进文件"), back.fileName());
    }
}

} // namespace veltrane
