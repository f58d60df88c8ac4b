/*
 * Searches the disk for the folders a file dialog should open in or list: the game's saves, its
 * installation and the Steam libraries. The save search tries the documents folder first, then,
 * outside Windows, the Proton prefixes of the Steam libraries and last a Wine prefix.
 * steamLibraries serves both that search and the one for the installation; it joins the Steam
 * roots with the paths that a small lexer and a key/value loop take from libraryfolders.vdf.
 * Results are not cached, so a repeated call walks the disk again. Finding nothing is no error:
 * the caller gets an empty result or a fallback folder.
 */
#include "core/game/SaveFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include "core/game/PortraitArchive.h"

namespace veltrane {

namespace {

// Relative, with no slash at either end; code that joins it to a path adds the slashes.
const QString kSaveData = QStringLiteral("Koei/San11/SaveData");

// Windows names the documents folder "My Documents" in older prefixes.
const QStringList kDocumentFolders = {QStringLiteral("Documents"), QStringLiteral("My Documents")};

// A symbolic link to a folder counts too.
bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// Sorted by name, so searches that stop at the first hit do not depend on the file system's order.
// A missing folder gives an empty list, which spares callers a check.
QStringList subfolders(const QString& path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString saveFolderOfUser(const QString& userFolder)
{
    for (const QString& documents : kDocumentFolders) {
        const QString candidate = userFolder + u'/' + documents + u'/' + kSaveData;
        if (isFolder(candidate)) {
            return candidate;
        }
    }
    return {};
}

} // namespace

namespace {

// The folders Steam installs itself to: on Windows the one its registry key names, on Linux those
// of its packages below the home folder.
QStringList steamRoots(const QString& home)
{
#ifdef Q_OS_WIN
    Q_UNUSED(home);
    const QSettings steam(QStringLiteral("HKEY_CURRENT_USER\\Software\\Valve\\Steam"),
                          QSettings::NativeFormat);
    // A missing key or value reads as an empty string and means no root at all.
    const QString path = steam.value(QStringLiteral("SteamPath")).toString();
    return path.isEmpty() ? QStringList() : QStringList{QDir::fromNativeSeparators(path)};
#else
    // Candidates only: steamLibraries drops those that do not exist or lead to the same place.
    return {
        home + QStringLiteral("/.steam/steam"),
        home + QStringLiteral("/.steam/root"),
        home + QStringLiteral("/.local/share/Steam"),
        home + QStringLiteral("/.var/app/com.valvesoftware.Steam/.local/share/Steam"),
    };
#endif
}

} // namespace

// Every Steam library once, however many roots link to it.
QStringList steamLibraries(const QString& home)
{
    const QStringList roots = steamRoots(home);
    QStringList libraries;
    QSet<QString> seen;
    const auto add = [&](const QString& path) {
        // Links are resolved for the comparison only; the list keeps the path as it was first met.
        // The canonical path of something that does not exist is empty, so a library on an
        // unmounted drive is left out.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && !seen.contains(canonical)) {
            seen.insert(canonical);
            libraries << path;
        }
    };
    for (const QString& root : roots) {
        if (!isFolder(root)) {
            continue;
        }
        // Added before its list is read, so the root counts even without a libraryfolders.vdf. If
        // the list names the root again, add() ignores it.
        add(root);
        // Only a regular file is read: a named pipe there would block the start for ever.
        QFile vdf(root + QStringLiteral("/steamapps/libraryfolders.vdf"));
        if (QFileInfo(vdf.fileName()).isFile() && vdf.open(QIODevice::ReadOnly)) {
            for (const QString& library : steamLibraryFolders(vdf.readAll())) {
                add(library);
            }
        }
    }
    return libraries;
}

namespace {

// Each app below compatdata has a prefix of its own, and the first one with a save folder wins.
// Names sort as text, so "1000" is tried before "200". Unused on Windows, hence the attribute.
[[maybe_unused]] QString findInProton(const QString& home)
{
    for (const QString& library : steamLibraries(home)) {
        const QString compat = library + QStringLiteral("/steamapps/compatdata");
        for (const QString& app : subfolders(compat)) {
            const QString found = saveFolderOfUser(compat + u'/' + app +
                                                   QStringLiteral("/pfx/drive_c/users/steamuser"));
            if (!found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}

// A prefix from the environment replaces ~/.wine: when it holds no saves, ~/.wine is not tried
// after it.
[[maybe_unused]] QString findInWine(const QString& home, const QString& winePrefixEnv)
{
    const QString prefix =
        winePrefixEnv.isEmpty() ? home + QStringLiteral("/.wine") : winePrefixEnv;
    const QString users = prefix + QStringLiteral("/drive_c/users");
    for (const QString& user : subfolders(users)) {
        const QString found = saveFolderOfUser(users + u'/' + user);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

// Steam's text format: quoted keys followed by a quoted value or a { } block.
struct VdfToken
{
    enum Kind { String, Open, Close, End } kind;
    // Filled for String only.
    QString text;
};

class VdfLexer
{
public:
    explicit VdfLexer(const QByteArray& bytes) : text_(QString::fromUtf8(bytes)) {}

    // Each token takes at least one character, so a loop over next() reaches End even on malformed
    // text, and further calls return End again.
    VdfToken next()
    {
        skipSpaceAndComments();
        // Not ==, because quoted() leaves pos_ one past the end when the closing quote is missing.
        if (pos_ >= text_.size()) {
            return {VdfToken::End, {}};
        }
        const QChar c = text_[pos_];
        if (c == u'{' || c == u'}') {
            ++pos_;
            return {c == u'{' ? VdfToken::Open : VdfToken::Close, {}};
        }
        return {VdfToken::String, c == u'"' ? quoted() : bare()};
    }

private:
    void skipSpaceAndComments()
    {
        while (pos_ < text_.size()) {
            if (text_[pos_].isSpace()) {
                ++pos_;
            } else if (text_.mid(pos_, 2) == QStringLiteral("//")) {
                // Stops at the line break, which the outer loop then skips as white space.
                while (pos_ < text_.size() && text_[pos_] != u'\n') {
                    ++pos_;
                }
            } else {
                return;
            }
        }
    }

    QString quoted()
    {
        QString out;
        for (++pos_; pos_ < text_.size() && text_[pos_] != u'"'; ++pos_) {
            // A backslash is dropped only before another backslash or a quote: D:\\Games in the
            // file becomes D:\Games, while \n stays two characters.
            if (text_[pos_] == u'\\' && pos_ + 1 < text_.size() &&
                (text_[pos_ + 1] == u'\\' || text_[pos_ + 1] == u'"')) {
                ++pos_;
            }
            out += text_[pos_];
        }
        ++pos_; // the closing quote
        return out;
    }

    QString bare()
    {
        // next() calls this on a character that is no space, brace or quote, so the word is never
        // empty.
        const qsizetype start = pos_;
        while (pos_ < text_.size() && !text_[pos_].isSpace() && text_[pos_] != u'{' &&
               text_[pos_] != u'}' && text_[pos_] != u'"') {
            ++pos_;
        }
        return text_.mid(start, pos_ - start);
    }

    QString text_;
    qsizetype pos_ = 0;
};

// Fails for an empty string, a negative number and one above 4294967295.
bool isNumber(const QString& s)
{
    bool ok = false;
    s.toUInt(&ok);
    return ok;
}

} // namespace

// Strings alternate between key and value. In "libraryfolders" { "0" { "path" "/a" } } the first
// two strings are keys that a brace discards; then "path" is the key and "/a" its value, which is
// taken.
QStringList steamLibraryFolders(const QByteArray& vdf)
{
    QStringList paths;
    VdfLexer lexer(vdf);
    int depth = 0;
    QString key;
    bool haveKey = false;
    for (VdfToken t = lexer.next(); t.kind != VdfToken::End; t = lexer.next()) {
        if (t.kind == VdfToken::Open) {
            ++depth;
            haveKey = false;
        } else if (t.kind == VdfToken::Close) {
            --depth;
            haveKey = false;
        } else if (!haveKey) {
            key = t.text;
            haveKey = true;
        } else {
            // Current files give each library a block with a "path"; older ones list the
            // libraries as numbered values directly inside the outer block.
            if (key.compare(QStringLiteral("path"), Qt::CaseInsensitive) == 0 ||
                (depth == 1 && isNumber(key))) {
                // The depth test keeps out numbered keys of inner blocks, such as an app list at
                // depth 3, whose values are not paths.
                paths << t.text;
            }
            // The pair is complete whether or not it was a path, so the next string is a key
            // again.
            haveKey = false;
        }
    }
    return paths;
}

QString foundSaveDataFolder(const QString& documentsFolder, const QString& homeFolder,
                            const QString& winePrefixEnv)
{
    const QString documentsSaveData = documentsFolder + u'/' + kSaveData;
    if (isFolder(documentsSaveData)) {
        return documentsSaveData;
    }
#ifdef Q_OS_WIN
    // The game runs on this Windows itself and keeps its saves in the documents folder only.
    Q_UNUSED(homeFolder);
    Q_UNUSED(winePrefixEnv);
    return {};
#else
    if (QString found = findInProton(homeFolder); !found.isEmpty()) {
        return found;
    }
    return findInWine(homeFolder, winePrefixEnv);
#endif
}

QString saveDataStartFolder(const QString& documentsFolder, const QString& homeFolder,
                            const QString& winePrefixEnv)
{
    const QString found = foundSaveDataFolder(documentsFolder, homeFolder, winePrefixEnv);
    // The fallback is the usual place for saves and need not exist.
    return found.isEmpty() ? documentsFolder + u'/' + kSaveData : found;
}

QStringList retailGameFolders()
{
#ifdef Q_OS_WIN
    QStringList folders;
    for (const char* programs : {"ProgramFiles(x86)", "ProgramFiles"}) {
        const QString root = QDir::fromNativeSeparators(qEnvironmentVariable(programs));
        if (root.isEmpty()) {
            continue;
        }
        for (const char* game : {"Koei/San11", "Koei/San11PK"}) {
            const QString folder = root + u'/' + QLatin1String(game) + u'/';
            // Both variables can name the same folder, as they do in a 32-bit process on 64-bit
            // Windows.
            if (!folders.contains(folder, Qt::CaseInsensitive)) {
                folders << folder;
            }
        }
    }
    return folders;
#else
    return {};
#endif
}

QString gameFolderBrowserStart(const QString& homeFolder)
{
    for (const QString& library : steamLibraries(homeFolder)) {
        const QString common = library + QStringLiteral("/steamapps/common/");
        for (const QString& game : subfolders(common)) {
            // The final slash is required, since archivePath() appends to the folder as a plain
            // prefix.
            const QString folder = common + game + u'/';
            // The portrait archive identifies the game, so the name of its folder does not matter.
            if (QFileInfo(archivePath(folder)).isFile()) {
                return folder;
            }
        }
    }
    for (const QString& folder : retailGameFolders()) {
        if (QFileInfo(archivePath(folder)).isFile()) {
            return folder;
        }
    }
    return homeFolder;
}

std::vector<SidebarPlace> gameFolderBrowserPlaces(const QString& homeFolder)
{
    std::vector<SidebarPlace> places = {{homeFolder, QStringLiteral("主文件夹")}};
    for (const QString& library : steamLibraries(homeFolder)) {
        const QString common = library + QStringLiteral("/steamapps/common");
        // Each library's games lie in a folder called "common", which tells a player nothing.
        QString name = QStringLiteral("Steam 游戏库");
        // places already holds the home folder, so the first library gets no number and the
        // second, at size 2, becomes "Steam 游戏库 2".
        if (places.size() > 1) {
            name += QStringLiteral(" %1").arg(places.size());
        }
        places.push_back({isFolder(common) ? common : library, name});
    }
    return places;
}

QString openDialogStartFolder(const QString& lastOpenedFile, const QString& foundSaveFolder,
                              const QString& gamePath, const QString& homeFolder)
{
    // In order of preference; candidates that are empty or no longer exist are passed over.
    const QStringList candidates = {
        lastOpenedFile.isEmpty() ? QString() : QFileInfo(lastOpenedFile).absolutePath(),
        foundSaveFolder,
        gamePath.isEmpty() ? QString() : gamePath + QStringLiteral("SaveData/"),
    };
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && isFolder(folder)) {
            return folder;
        }
    }
    return homeFolder;
}

QString exportDialogStartFolder(const QString& lastExportFolder, const QString& documentsFolder,
                                const QString& homeFolder)
{
    // cleanPath removes a trailing slash and one is put back, so a folder that itself ends in
    // /drive_c still matches "/drive_c/" below.
    const QString last = QDir::cleanPath(QDir::fromNativeSeparators(lastExportFolder)) + u'/';
    const bool inGameFolder = last.contains(QStringLiteral("/drive_c/")) ||
                              last.contains(QStringLiteral("/steamapps/compatdata/")) ||
                              last.contains(u'/' + kSaveData + u'/', Qt::CaseInsensitive);
    // A last folder inside a Wine or Proton prefix or the save folder is replaced by an empty
    // string, which the loop skips in favour of the documents folder.
    for (const QString& folder :
         {inGameFolder ? QString() : lastExportFolder, documentsFolder, homeFolder}) {
        if (!folder.isEmpty() && isFolder(folder)) {
            return folder;
        }
    }
    return homeFolder;
}

} // namespace veltrane
