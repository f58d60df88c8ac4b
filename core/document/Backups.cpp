#include "core/document/Backups.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimeZone>

#include "core/common/IoError.h"
#include "core/common/LocalPaths.h"
#include "core/common/RegularFile.h"
#include "core/common/UserSettings.h"

namespace veltrane {

using namespace Qt::StringLiterals;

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

// What a file name in a backup folder is to one officer file, read by hand: a save that backs up
// reads every name there, and three pattern matches and a date parse per name cost more than
// the save's own writes once the folder holds a few hundred.
struct ParsedName
{
    enum Kind { None, Utc, Local, Scratch } kind = None;
    QDate date;
    QTime time;
    std::optional<qint64> sequence; // none written: a local-time name without a number
    bool sequenceTooLong = false;
};

class NameReader
{
public:
    explicit NameReader(QStringView name) : name_(name) {}

    // `count` ASCII digits as a number; false otherwise.
    bool digits(int count, int& value)
    {
        if (at_ + count > name_.size()) {
            return false;
        }
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = name_[at_ + i].unicode();
            if (c < u'0' || c > u'9') {
                return false;
            }
            n = n * 10 + (c - u'0');
        }
        at_ += count;
        value = n;
        return true;
    }
    // One or more ASCII digits; `overflow` when they are more than a qint64 holds.
    bool number(qint64& value, bool& overflow)
    {
        const qsizetype from = at_;
        qint64 n = 0;
        overflow = false;
        for (; at_ < name_.size() && name_[at_] >= u'0' && name_[at_] <= u'9'; ++at_) {
            const int d = name_[at_].unicode() - u'0';
            if (n > (std::numeric_limits<qint64>::max() - d) / 10) {
                overflow = true;
            } else {
                n = n * 10 + d;
            }
        }
        value = n;
        return at_ > from;
    }
    bool skip(QLatin1StringView text)
    {
        if (!name_.mid(at_).startsWith(text)) {
            return false;
        }
        at_ += text.size();
        return true;
    }
    QStringView rest() const { return name_.mid(at_); }

private:
    QStringView name_;
    qsizetype at_ = 0;
};

// "<file>.yyyyMMdd-HHmmssZ-N.bak" (Utc), "<file>.yyyyMMdd-HHmmss[-N].bak" (Local), and either
// of those with the ".XXXXXX" QSaveFile writes beside a name and renames at the end (Scratch).
ParsedName parseName(const QString& fileName, const QString& name)
{
    ParsedName parsed;
    if (name.size() <= fileName.size() || !name.startsWith(fileName) ||
        name[fileName.size()] != u'.') {
        return parsed;
    }
    NameReader r(QStringView(name).mid(fileName.size() + 1));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!r.digits(4, y) || !r.digits(2, mo) || !r.digits(2, d) || !r.skip("-"_L1) ||
        !r.digits(2, h) || !r.digits(2, mi) || !r.digits(2, s)) {
        return parsed;
    }
    const bool utc = r.skip("Z"_L1);
    qint64 sequence = 0;
    bool overflow = false;
    const bool numbered = r.skip("-"_L1);
    if ((numbered && !r.number(sequence, overflow)) || !r.skip(".bak"_L1)) {
        return parsed;
    }
    if (const QStringView rest = r.rest(); !rest.isEmpty()) {
        const bool scratch = rest.size() == 7 && rest[0] == u'.' &&
                             std::all_of(rest.begin() + 1, rest.end(), [](QChar c) {
                                 return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                                        (c >= u'0' && c <= u'9');
                             });
        parsed.kind = scratch ? ParsedName::Scratch : ParsedName::None;
        return parsed;
    }
    if (utc && !numbered) {
        return parsed;
    }
    parsed.kind = utc ? ParsedName::Utc : ParsedName::Local;
    parsed.date = QDate(y, mo, d);
    parsed.time = QTime(h, mi, s);
    if (numbered) {
        parsed.sequence = sequence;
        parsed.sequenceTooLong = overflow;
    }
    return parsed;
}

std::optional<Backup> backupOf(const QFileInfo& info, const ParsedName& name)
{
    if (name.kind != ParsedName::Utc && name.kind != ParsedName::Local) {
        return std::nullopt;
    }
    Backup b{info.filePath(), {}, 1, name.kind == ParsedName::Local, info.size()};
    b.taken = b.localTimeName ? QDateTime(name.date, name.time)
                              : QDateTime(name.date, name.time, QTimeZone::utc());
    if (!b.taken.isValid() || name.sequenceTooLong) {
        return std::nullopt;
    }
    if (name.sequence) {
        b.sequence = *name.sequence;
    }
    return b;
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
    return BackupFolder(folder, fileName).backups();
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
    return BackupFolder(folder, fileName).write(bytes, now);
}

void pruneBackups(const QString& folder, const QString& fileName, int keep,
                  const QString& writtenNow)
{
    BackupFolder(folder, fileName).prune(keep, writtenNow);
}

BackupFolder::BackupFolder(QString folder, QString fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName))
{
    const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden);
    entries_.reserve(std::size_t(files.size()));
    for (const QFileInfo& info : files) {
        const ParsedName name = parseName(fileName_, info.fileName());
        if (name.kind != ParsedName::None) {
            entries_.push_back({info, backupOf(info, name), name.kind == ParsedName::Scratch});
        }
    }
}

std::vector<Backup> BackupFolder::backups() const
{
    std::vector<Backup> found;
    for (const Entry& entry : entries_) {
        if (entry.backup && entry.backup->size > 0) {
            found.push_back(*entry.backup);
        }
    }
    std::sort(found.begin(), found.end(), takenBefore);
    return found;
}

QString BackupFolder::write(const QByteArray& bytes, const QDateTime& now)
{
    if (!QDir().mkpath(folder_)) {
        backupFailed(QStringLiteral("无法创建文件夹"), folder_);
    }
    // After every number there, empty claims included: a new backup never sorts before one
    // already taken.
    qint64 sequence = 1;
    for (const Entry& entry : entries_) {
        if (entry.backup && !entry.backup->localTimeName) {
            sequence = std::max(sequence, entry.backup->sequence + 1);
        }
    }
    // The name is claimed with an exclusive create first: QSaveFile's final rename would replace
    // a backup that another copy of the editor wrote under the same name meanwhile.
    QString path;
    for (;; ++sequence) {
        path = folder_ + QLatin1Char('/') + backupName(fileName_, now, sequence);
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            break;
        }
        if (!QFileInfo::exists(path)) {
            backupFailed(whyNotWritten(folder_, bytes.size(), claim.errorString()), path);
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeAll(file, bytes) || !file.commit()) {
        const QString systemText = file.errorString();
        file.cancelWriting();
        QFile::remove(path);
        // Asked once the part written is gone again, so the space seen is the space there was.
        backupFailed(whyNotWritten(folder_, bytes.size(), systemText), path);
    }
    const QFileInfo written(path);
    entries_.push_back(
        {written, backupOf(written, parseName(fileName_, written.fileName())), false});
    return path;
}

void BackupFolder::prune(int keep, const QString& writtenNow)
{
    const QDateTime now = QDateTime::currentDateTime();
    std::erase_if(entries_, [&now](const Entry& entry) {
        const bool leftover = entry.scratch || (entry.backup && entry.backup->size == 0);
        return leftover && isLeftover(entry.info, now) && QFile::remove(entry.info.filePath());
    });

    std::vector<Backup> complete = backups();
    std::erase_if(complete, [](const Backup& b) { return b.damaged(); });
    const QString ours = QFileInfo(writtenNow).fileName();
    // complete[0], the oldest, is the file before the editor first touched it: kept for ever.
    int kept = 0;
    std::vector<QString> removed;
    for (std::size_t i = complete.size(); i-- > 1;) {
        const bool isOurs = !ours.isEmpty() && QFileInfo(complete[i].path).fileName() == ours;
        if (isOurs || kept < keep) {
            ++kept;
        } else if (QFile::remove(complete[i].path)) {
            removed.push_back(complete[i].path);
        }
    }
    std::erase_if(entries_, [&removed](const Entry& entry) {
        return entry.backup &&
               std::find(removed.begin(), removed.end(), entry.backup->path) != removed.end();
    });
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
