// File names are bytes on Linux, and Qt reads them as UTF-8: a name in other bytes (a folder
// unzipped from an old Chinese archive, named in GBK) decodes with U+FFFD in place of each
// undecodable byte, encodes back to other bytes, and cannot be opened by that text. Qt's folder
// listings leave such names out altogether. A name that arrives as bytes (the command line, a
// dropped file's URL) can still be opened: the undecodable part is opened once by its bytes and
// stood in for by the open folder under /proc/self/fd, which Qt opens like any path.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QUrl;

namespace veltrane {

// A path Qt can open for the file named by `bytes`: the text of the bytes when they are UTF-8,
// else a stand-in for the existing folder or file they name (Linux); where there is none, the
// text with U+FFFD, which requireUsablePath refuses.
QString pathOfLocalBytes(const QByteArray& bytes);

// The program's arguments as pathOfLocalBytes reads them; an option's value after "=" too.
QStringList argumentsOfLocalBytes(int argc, const char* const* argv);

// The local file a URL names, from its bytes as pathOfLocalBytes reads them (QUrl::toLocalFile
// decodes them as UTF-8).
QString localPathOfUrl(const QUrl& url);

// What a message or a title shows for `path`: the user's spelling in place of a stand-in
// (U+FFFD for each undecodable byte), `path` itself otherwise. Stand-ins hold only while this
// program runs, so they are never kept (a recent-files list keeps what this gives).
QString shownPath(const QString& path);
bool isStandInPath(const QString& path);
// A stand-in for the file itself (its own name is not UTF-8): it opens, but its name is a number.
bool isStandInForTheFile(const QString& path);
// What names the file `path` stands for beyond this run, as a backup folder's hash does: for a
// stand-in the bytes of the absolute path it was opened by, for any other path its UTF-8 (the
// bytes of the name on Linux).
QByteArray localBytesOf(const QString& path);

// The user's folder for the program's own settings (and Qorvendal.ini when the program's folder
// cannot be written): QStandardPaths' AppConfigLocation, ~/.config/Veltrane on Linux. On Windows
// the backups' AppDataLocation instead, %APPDATA%\Veltrane, so that everything of the program's
// lies in the one folder a player is told of; AppConfigLocation there is the local, not roaming,
// %LOCALAPPDATA%.
QString userConfigFolder();

// Throws IoError("路径含有无法识别的字符", path) when `path` cannot name a file: nothing stands
// there and its text holds U+FFFD or does not encode to bytes that decode to it again.
void requireUsablePath(const QString& path);

} // namespace veltrane
