// The game folder cycle: browse, check for the archive, tell the user, browse again.
#include "gui/dialogs/GameFolder.h"

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "core/common/IoError.h"
#include "core/common/RegularFile.h"
#include "core/game/PortraitArchive.h"
#include "core/game/SaveFolders.h"
#include "core/textconv/Gbk.h"
#include "gui/dialogs/Dialogs.h"

namespace veltrane {

namespace {

const QString kBrowserTitle = QStringLiteral("请选择三国志11的安装目录");
// The second line names what the check looks for, so a user can tell the right folder.
QString wrongFolder()
{
    return QStringLiteral("该目录不是三国志11目录,请重新设置\n该目录下应有 %1 文件")
        .arg(veltrane::archivePath(QString()));
}
const QString kQuitQuestion = QStringLiteral("不设置游戏目录就无法使用，是否退出？");
const QStringList kQuitButtons = {QStringLiteral("退出"), QStringLiteral("重新选择")};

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

GameFolder::GameFolder(Dialogs& dialogs, QString settingsFolder, QString userFolder,
                       QString homeFolder)
    : dialogs_(dialogs), settingsFolder_(std::move(settingsFolder)),
      userFolder_(std::move(userFolder)), homeFolder_(std::move(homeFolder))
{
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

QString GameFolder::browserStart() const
{
    if (!gamePath_.isEmpty() && passesCheck()) {
        return gamePath_;
    }
    return homeFolder_.isEmpty() ? QString() : gameFolderBrowserStart(homeFolder_);
}

bool GameFolder::confirmQuit(QWidget* parent) const
{
    // Only "重新选择" goes back to the browser; a box closed without an answer ends the
    // program, as the cancel it follows meant to.
    return dialogs_.ask(parent, kQuitQuestion, kQuitButtons) != 1;
}

bool GameFolder::startUp(QWidget* parent)
{
    // Something else in the file's place (a folder, a pipe) counts as no file; writing the
    // chosen folder then fails with the error that names it.
    if (!QFileInfo(settingsPath()).isFile()) {
        return settle(parent, Mode::StartUp, true);
    }
    try {
        readSettings();
    } catch (const IoError& e) {
        dialogs_.error(parent, e.message());
        return true;
    }
    return settle(parent, Mode::StartUp, false);
}

void GameFolder::choose(QWidget* parent)
{
    settle(parent, Mode::Menu, true);
}

bool GameFolder::settle(QWidget* parent, Mode mode, bool browseFirst)
{
    const QString inEffect = gamePath_;
    bool browse = browseFirst;
    for (;;) {
        if (browse) {
            const std::optional<QString> chosen =
                dialogs_.chooseFolder(parent, kBrowserTitle, browserStart(),
                                      homeFolder_.isEmpty() ? std::vector<SidebarPlace>()
                                                            : gameFolderBrowserPlaces(homeFolder_));
            if (chosen && !chosen->isEmpty()) {
                gamePath_ = withFinalSeparator(*chosen);
            } else {
                // From the menu, cancelling keeps the folder the command began with, not a
                // refused folder chosen on the way.
                if (mode == Mode::Menu) {
                    gamePath_ = inEffect;
                }
                if (!passesCheck()) {
                    // Without this way out a user who lacks the game folder could only kill
                    // the program: at start-up cancelling ends it (once the user confirms it),
                    // from the menu it keeps the folder.
                    if (mode == Mode::Menu || confirmQuit(parent)) {
                        return mode == Mode::Menu;
                    }
                    continue;
                }
            }
        }
        if (passesCheck()) {
            // Rewritten on every pass, also when nothing changed.
            try {
                writeSettings();
            } catch (const IoError& e) {
                dialogs_.error(parent, e.message());
            }
            return true;
        }
        dialogs_.message(parent, wrongFolder());
        browse = true;
    }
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
