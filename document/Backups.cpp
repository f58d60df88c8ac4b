/*
 * Keeps dated copies of an officer file in a folder of its own, and lists, thins and reads them
 * back. The names carry the bookkeeping: writeBackup puts a time and a number into one,
 * listBackups parses them back into order, and pruneBackups deletes from the front of that order.
 * A save writes its backup before it touches the officer file and prunes after its read-back, so a
 * failed save removes no backup.
 */
#include "document/Backups.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include "common/IoError.h"
#include "common/LocalPaths.h"
#include "common/UserSettings.h"

namespace veltrane {

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

[[noreturn]] void backupFailed(const QString& reason, const QString& path)
{
    // The text promises that the officer file is unchanged, so this may be called only before a
    // save starts to write.
    throw IoError(QStringLiteral("无法写入备份（%1），新武将档未被改动").arg(reason), path);
}

} // namespace

QString defaultBackupsRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/backups");
}

QString backupFolderFor(const QString& root, const QString& officerFilePath)
{
    const QFileInfo info(officerFilePath);
    // The path is cleaned but links are not resolved: /a/b/../x.s11 and /a/x.s11 share a folder, a
    // link and its target do not.
    const QByteArray hash =
        QCryptographicHash::hash(localBytesOf(QDir::cleanPath(info.absoluteFilePath())),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(8);
    QString name = info.completeBaseName();
    if (name.isEmpty()) {
        name = info.fileName();
    }
    return root + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(hash);
}

QString backupName(const QString& fileName, const QDateTime& taken, int sequence)
{
    QString name = fileName + QLatin1Char('.') + taken.toString(kStampFormat);
    // The first backup of a second carries no number; listBackups reads a missing number as 1, so
    // the two must change together.
    if (sequence > 1) {
        name += QLatin1Char('-') + QString::number(sequence);
    }
    return name + QStringLiteral(".bak");
}

std::vector<Backup> listBackups(const QString& folder, const QString& fileName)
{
    const QRegularExpression pattern(QStringLiteral("^%1\\.(\\d{8}-\\d{6})(?:-(\\d+))?\\.bak$")
                                         .arg(QRegularExpression::escape(fileName)));
    std::vector<Backup> found;
    const QDir dir(folder);
    // Hidden files are included because the backup of a file whose name starts with a dot is
    // hidden too on Unix.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = pattern.match(info.fileName());
        if (!m.hasMatch()) {
            continue; // QSaveFile's scratch files and anything else a user put there
        }
        const QDateTime taken = QDateTime::fromString(m.captured(1), kStampFormat);
        // Eight and six digits can still be no date, such as 20240231-120000.
        if (!taken.isValid()) {
            continue;
        }
        const int sequence = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        found.push_back(Backup{info.filePath(), taken, sequence, info.size()});
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        // Numbers compare as numbers, so "-10" comes after "-9".
        return std::tie(a.taken, a.sequence) < std::tie(b.taken, b.sequence);
    });
    return found;
}

QString writeBackup(const QString& folder, const QString& fileName, const QByteArray& bytes,
                    const QDateTime& now)
{
    if (!QDir().mkpath(folder)) {
        backupFailed(QStringLiteral("无法创建文件夹"), folder);
    }
    // The name is claimed with an exclusive create first: QSaveFile's final rename would replace
    // a backup that another copy of the editor wrote under the same name meanwhile.
    QString path;
    for (int sequence = 1;; ++sequence) {
        path = folder + QLatin1Char('/') + backupName(fileName, now, sequence);
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            break;
        }
        // With no file there, the open failed for another reason, such as a missing permission;
        // trying further numbers would never end.
        if (!QFileInfo::exists(path)) {
            backupFailed(claim.errorString(), path);
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        // Removes the empty claim, which listBackups would otherwise report as a backup of size 0.
        QFile::remove(path);
        backupFailed(reason, path);
    }
    return path;
}

void pruneBackups(const QString& folder, const QString& fileName, int keep)
{
    std::vector<Backup> backups = listBackups(folder, fileName);
    // The oldest complete backup is the file before the editor first touched it: kept for ever.
    const auto oldest =
        std::find_if(backups.begin(), backups.end(), [](const Backup& b) { return !b.damaged(); });
    if (oldest != backups.end()) {
        backups.erase(oldest);
    }
    // With 33 backups and keep at 30, taking out the oldest complete one leaves 32, so the 2
    // oldest of those go.
    const std::ptrdiff_t surplus = std::ptrdiff_t(backups.size()) - std::max(keep, 0);
    for (std::ptrdiff_t i = 0; i < surplus; ++i) {
        QFile::remove(backups[std::size_t(i)].path);
    }
}

OfficerFile readBackup(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw IoError(f.errorString(), path);
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        throw IoError(f.errorString(), path);
    }
    if (bytes.size() < qsizetype(kMinimumFileSize)) {
        throw IoError(QStringLiteral("备份文件短于新武将档，已损坏"), path);
    }
    OfficerFile image;
    std::memcpy(image.bytes().data(), bytes.constData() + kHeaderSize, kImageSize);
    return image;
}

int backupCount()
{
    bool ok = false;
    const int n =
        userSettings()->value(QLatin1String(kBackupCountKey), kDefaultBackupCount).toInt(&ok);
    // 0 is a valid count and leaves just the oldest complete backup after pruning; text or a
    // negative number gives the default.
    return ok && n >= 0 ? n : kDefaultBackupCount;
}

} // namespace veltrane
