#include "core/common/LocalPaths.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "core/common/IoError.h"
#include "core/common/Messages.h"

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace veltrane {

namespace {

bool roundTrips(const QByteArray& bytes, const QString& text)
{
    return QFile::encodeName(text) == bytes;
}

const QString kStandInRoot = QStringLiteral("/proc/self/fd/");

#if defined(Q_OS_LINUX)

// The stand-ins made so far: each set of bytes opened once, for the life of the program.
struct StandIns
{
    std::mutex mutex;
    std::map<QByteArray, QString> ofBytes;
    std::map<QString, QString> shown;     // stand-in → the bytes' text
    std::map<QString, QByteArray> target; // stand-in → the bytes of its resolved path
};

StandIns& standIns()
{
    static StandIns s;
    return s;
}

// "/proc/self/fd/N" for the folder or file `bytes` names, kept open; empty when it cannot be.
QString standInFor(const QByteArray& bytes)
{
    StandIns& s = standIns();
    const std::lock_guard lock(s.mutex);
    if (const auto it = s.ofBytes.find(bytes); it != s.ofBytes.end()) {
        return it->second;
    }
    const int fd = open(bytes.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const QString path = kStandInRoot + QString::number(fd);
    if (!QFileInfo::exists(path)) { // no /proc
        close(fd);
        return {};
    }
    s.ofBytes.emplace(bytes, path);
    s.shown.emplace(path, QFile::decodeName(bytes));
    char* resolved = realpath(bytes.constData(), nullptr);
    s.target.emplace(path, resolved ? QByteArray(resolved) : bytes);
    free(resolved);
    return path;
}

// The stand-in `path` begins with and what follows it; an empty stand-in for any other path.
std::pair<QString, QString> splitStandIn(const QString& path)
{
    if (!path.startsWith(kStandInRoot)) {
        return {};
    }
    const qsizetype end = path.indexOf(u'/', kStandInRoot.size());
    return {end < 0 ? path : path.left(end), end < 0 ? QString() : path.mid(end)};
}

#endif

} // namespace

QString pathOfLocalBytes(const QByteArray& bytes)
{
    const QString text = QFile::decodeName(bytes);
    if (roundTrips(bytes, text)) {
        return text;
    }
#if defined(Q_OS_LINUX)
    // The folder stands in when the file's own name is UTF-8, so the file keeps its name (a
    // backup is named after it, a save writes beside it); else the file itself.
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray name = bytes.mid(slash + 1);
    if (slash >= 0 && !name.isEmpty() && roundTrips(name, QFile::decodeName(name))) {
        const QByteArray folder = slash == 0 ? QByteArray("/") : bytes.left(slash);
        if (const QString in = standInFor(folder); !in.isEmpty()) {
            return in + u'/' + QFile::decodeName(name);
        }
    }
    if (const QString in = standInFor(bytes); !in.isEmpty()) {
        return in;
    }
#endif
    return text;
}

QStringList argumentsOfLocalBytes(int argc, const char* const* argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const qsizetype equals = arg.indexOf('=');
        if (arg.startsWith('-') && equals > 0) {
            out << QFile::decodeName(arg.left(equals + 1)) + pathOfLocalBytes(arg.mid(equals + 1));
        } else {
            out << pathOfLocalBytes(arg);
        }
    }
    return out;
}

QString localPathOfUrl(const QUrl& url)
{
#if defined(Q_OS_WIN)
    // The path of file:///C:/x is "/C:/x"; names are UTF-16 there, never bytes to keep.
    return url.toLocalFile();
#else
    if (!url.isLocalFile()) {
        return url.toLocalFile();
    }
    return pathOfLocalBytes(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
#endif
}

QString shownPath(const QString& path)
{
#if defined(Q_OS_LINUX)
    if (const auto [in, rest] = splitStandIn(path); !in.isEmpty()) {
        StandIns& s = standIns();
        const std::lock_guard lock(s.mutex);
        if (const auto it = s.shown.find(in); it != s.shown.end()) {
            return it->second + rest;
        }
    }
#endif
    return path;
}

bool isStandInForTheFile(const QString& path)
{
    return isStandInPath(path) && !path.mid(kStandInRoot.size()).contains(u'/');
}

QByteArray localBytesOf(const QString& path)
{
#if defined(Q_OS_LINUX)
    if (const auto [in, rest] = splitStandIn(path); !in.isEmpty()) {
        StandIns& s = standIns();
        const std::lock_guard lock(s.mutex);
        if (const auto it = s.target.find(in); it != s.target.end()) {
            return it->second + QFile::encodeName(rest);
        }
    }
#endif
    return path.toUtf8();
}

bool isStandInPath(const QString& path)
{
    return shownPath(path) != path;
}

QString userConfigFolder()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
#endif
}

void requireUsablePath(const QString& path)
{
    const bool lossy = path.contains(QChar::ReplacementCharacter) ||
                       QFile::decodeName(QFile::encodeName(path)) != path;
    if (lossy && !QFileInfo::exists(path)) {
        throw IoError(messages::unusablePath(), path);
    }
}

} // namespace veltrane
