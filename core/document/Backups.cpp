#include "core/document/Backups.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimeZone>

#include "core/common/IoError.h"
#include "core/common/LocalPaths.h"
#include "core/common/RegularFile.h"
#include "core/common/UserSettings.h"

namespace veltrane {

namespace {

const QString kDateFormat = QStringLiteral("yyyyMMdd");
const QString kTimeFormat = QStringLiteral("HHmmss");

// A save killed in the middle leaves its claimed name empty, or QSaveFile's scratch file; one
// younger than this may belong to a save still running in another copy of the program.
constexpr qint64 kLeftoverAgeSeconds = 60;

[[noreturn]] void backupFailed(const QString& reason, const QString& path)
{
    throw IoError(QStringLiteral("无法写入备份（%1），新武将档未被改动").arg(reason), path);
}

// The folder named from `key`, the path that identifies the officer file.
QString folderFromKey(const QString& root, const QString& key)
{
    const QByteArray hash =
        QCryptographicHash::hash(localBytesOf(key), QCryptographicHash::Sha1).toHex().left(8);
    const QFileInfo info(key);
    QString name = info.completeBaseName();
    if (name.isEmpty()) {
        name = info.fileName();
    }
    return root + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(hash);
}

QString asGivenKey(const QString& officerFilePath)
{
    return QDir::cleanPath(QFileInfo(officerFilePath).absoluteFilePath());
}

// The names a folder holds for one officer file.
struct Names
{
    explicit Names(const QString& fileName)
    {
        const QString file = QRegularExpression::escape(fileName);
        utc.setPattern(QStringLiteral("^%1\\.(\\d{8})-(\\d{6})Z-(\\d+)\\.bak$").arg(file));
        local.setPattern(QStringLiteral("^%1\\.(\\d{8})-(\\d{6})(?:-(\\d+))?\\.bak$").arg(file));
        // QSaveFile writes "<name>.XXXXXX" beside the name and renames it at the end.
        scratch.setPattern(
            QStringLiteral("^%1\\.\\d{8}-\\d{6}Z?(?:-\\d+)?\\.bak\\.[A-Za-z0-9]{6}$").arg(file));
    }

    std::optional<Backup> backup(const QFileInfo& info) const
    {
        Backup b{info.filePath(), {}, 1, false, info.size()};
        QRegularExpressionMatch m = utc.match(info.fileName());
        if (!m.hasMatch()) {
            m = local.match(info.fileName());
            if (!m.hasMatch()) {
                return std::nullopt;
            }
            b.localTimeName = true;
        }
        const QDate date = QDate::fromString(m.captured(1), kDateFormat);
        const QTime time = QTime::fromString(m.captured(2), kTimeFormat);
        b.taken = b.localTimeName ? QDateTime(date, time) : QDateTime(date, time, QTimeZone::utc());
        if (!b.taken.isValid()) {
            return std::nullopt;
        }
        bool ok = true;
        if (!m.captured(3).isEmpty()) {
            b.sequence = m.captured(3).toLongLong(&ok);
        }
        return ok ? std::optional<Backup>(b) : std::nullopt;
    }

    QRegularExpression utc;
    QRegularExpression local;
    QRegularExpression scratch;
};

QFileInfoList filesIn(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
}

// Every name of a backup in `folder`, empty ones included.
std::vector<Backup> namedBackups(const QString& folder, const Names& names)
{
    std::vector<Backup> found;
    for (const QFileInfo& info : filesIn(folder)) {
        if (std::optional<Backup> b = names.backup(info)) {
            found.push_back(std::move(*b));
        }
    }
    return found;
}

// Backups named by local time came first, in the order of their names; the rest in the order of
// the number that only grows, whatever the clock said.
bool takenBefore(const Backup& a, const Backup& b)
{
    if (a.localTimeName != b.localTimeName) {
        return a.localTimeName;
    }
    if (a.localTimeName) {
        return std::tie(a.taken, a.sequence, a.path) < std::tie(b.taken, b.sequence, b.path);
    }
    return std::tie(a.sequence, a.taken, a.path) < std::tie(b.sequence, b.taken, b.path);
}

// Why a write of `needed` bytes into `folder` failed: the lack of space when the device has less
// free than that (the system's text for it is English, and a short write gives none at all), the
// system's text otherwise. Asked only after a failure: some network and FUSE file systems report
// no free space at all and still take the file.
QString whyNotWritten(const QString& folder, qint64 needed, const QString& systemText)
{
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    if (available < 0 || available >= needed) {
        return systemText;
    }
    return QStringLiteral("磁盘空间不足：需要 %1 字节，只有 %2 字节可用")
        .arg(needed)
        .arg(available);
}

// Writes all of `bytes`, asking again after a short write: the second write is the one that says
// why (a short write itself reports no error).
bool writeAll(QSaveFile& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return file.flush();
}

bool isLeftover(const QFileInfo& info, const QDateTime& now)
{
    return qAbs(info.lastModified().secsTo(now)) > kLeftoverAgeSeconds;
}

} // namespace

QString defaultBackupsRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/backups");
}

QString backupFolderFor(const QString& root, const QString& officerFilePath)
{
    // Empty when nothing stands there: the path as given is all there is then.
    const QString resolved = QFileInfo(officerFilePath).canonicalFilePath();
    return folderFromKey(root, resolved.isEmpty() ? asGivenKey(officerFilePath) : resolved);
}

QString backupName(const QString& fileName, const QDateTime& taken, qint64 sequence)
{
    const QDateTime utc = taken.toUTC();
    return QStringLiteral("%1.%2-%3Z-%4.bak")
        .arg(fileName, utc.date().toString(kDateFormat), utc.time().toString(kTimeFormat))
        .arg(sequence, 6, 10, QLatin1Char('0'));
}

std::vector<Backup> listBackups(const QString& folder, const QString& fileName)
{
    std::vector<Backup> found = namedBackups(folder, Names(fileName));
    std::erase_if(found, [](const Backup& b) { return b.size == 0; });
    std::sort(found.begin(), found.end(), takenBefore);
    return found;
}

std::vector<Backup> listBackupsOf(const QString& folder, const QString& officerFilePath)
{
    const QString fileName = QFileInfo(officerFilePath).fileName();
    std::vector<Backup> found = listBackups(folder, fileName);
    const QString asGiven = folderFromKey(QFileInfo(folder).path(), asGivenKey(officerFilePath));
    if (QDir::cleanPath(asGiven) != QDir::cleanPath(folder)) {
        const std::vector<Backup> earlier = listBackups(asGiven, fileName);
        found.insert(found.end(), earlier.begin(), earlier.end());
        std::sort(found.begin(), found.end(), takenBefore);
    }
    return found;
}

QString writeBackup(const QString& folder, const QString& fileName, const QByteArray& bytes,
                    const QDateTime& now)
{
    if (!QDir().mkpath(folder)) {
        backupFailed(QStringLiteral("无法创建文件夹"), folder);
    }
    // After every number there, empty claims included: a new backup never sorts before one
    // already taken.
    qint64 sequence = 1;
    for (const Backup& b : namedBackups(folder, Names(fileName))) {
        if (!b.localTimeName) {
            sequence = std::max(sequence, b.sequence + 1);
        }
    }
    // The name is claimed with an exclusive create first: QSaveFile's final rename would replace
    // a backup that another copy of the editor wrote under the same name meanwhile.
    QString path;
    for (;; ++sequence) {
        path = folder + QLatin1Char('/') + backupName(fileName, now, sequence);
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            break;
        }
        if (!QFileInfo::exists(path)) {
            backupFailed(whyNotWritten(folder, bytes.size(), claim.errorString()), path);
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeAll(file, bytes) || !file.commit()) {
        const QString systemText = file.errorString();
        file.cancelWriting();
        QFile::remove(path);
        // Asked once the part written is gone again, so the space seen is the space there was.
        backupFailed(whyNotWritten(folder, bytes.size(), systemText), path);
    }
    return path;
}

void pruneBackups(const QString& folder, const QString& fileName, int keep,
                  const QString& writtenNow)
{
    const Names names(fileName);
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo& info : filesIn(folder)) {
        const bool leftover = names.scratch.match(info.fileName()).hasMatch() ||
                              (info.size() == 0 && names.backup(info));
        if (leftover && isLeftover(info, now)) {
            QFile::remove(info.filePath());
        }
    }

    std::vector<Backup> complete = listBackups(folder, fileName);
    std::erase_if(complete, [](const Backup& b) { return b.damaged(); });
    const QString ours = QFileInfo(writtenNow).fileName();
    // complete[0], the oldest, is the file before the editor first touched it: kept for ever.
    int kept = 0;
    for (std::size_t i = complete.size(); i-- > 1;) {
        const bool isOurs = !ours.isEmpty() && QFileInfo(complete[i].path).fileName() == ours;
        if (isOurs || kept < keep) {
            ++kept;
        } else {
            QFile::remove(complete[i].path);
        }
    }
}

OfficerFile readBackup(const QString& path)
{
    requireRegularFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw IoError(f.errorString(), path);
    }
    // Only the header and the records are read: whatever follows them needs no look.
    const QByteArray bytes = f.read(qint64(kMinimumFileSize));
    if (f.error() != QFileDevice::NoError) {
        throw IoError(f.errorString(), path);
    }
    // A size outside an officer file's, or a file cut short since it was listed.
    const QString damage =
        damageOf(bytes.size() < qsizetype(kMinimumFileSize) ? bytes.size() : f.size());
    if (!damage.isEmpty()) {
        throw IoError(QStringLiteral("已损坏（%1）").arg(damage), path);
    }
    OfficerFile image;
    std::memcpy(image.bytes().data(), bytes.constData() + kHeaderSize, kImageSize);
    return image;
}

QString damageOf(qint64 size)
{
    if (size < static_cast<qint64>(kMinimumFileSize)) {
        return QStringLiteral("短于新武将档");
    }
    if (size > kMaximumFileSize) {
        return QStringLiteral("大于任何新武将档");
    }
    return {};
}

int backupCount()
{
    bool ok = false;
    const int n =
        userSettings()->value(QLatin1String(kBackupCountKey), kDefaultBackupCount).toInt(&ok);
    return ok && n >= 0 ? n : kDefaultBackupCount;
}

} // namespace veltrane
