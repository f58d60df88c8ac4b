// Browse, check for the archive, tell the user, browse again.
#include "gui/dialogs/GameFolderPrompt.h"

#include <utility>

#include "core/common/IoError.h"
#include "core/game/PortraitArchive.h"
#include "core/game/SaveFolders.h"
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

} // namespace

GameFolderPrompt::GameFolderPrompt(Dialogs& dialogs, QString settingsFolder, QString userFolder,
                                   QString homeFolder)
    : dialogs_(dialogs), folder_(std::move(settingsFolder), std::move(userFolder)),
      homeFolder_(std::move(homeFolder))
{
}

QString GameFolderPrompt::browserStart() const
{
    if (!folder_.gamePath().isEmpty() && folder_.passesCheck()) {
        return folder_.gamePath();
    }
    return homeFolder_.isEmpty() ? QString() : gameFolderBrowserStart(homeFolder_);
}

bool GameFolderPrompt::confirmQuit(QWidget* parent) const
{
    // Only "重新选择" goes back to the browser; a box closed without an answer ends the
    // program, as the cancel it follows meant to.
    return dialogs_.ask(parent, kQuitQuestion, kQuitButtons) != 1;
}

bool GameFolderPrompt::startUp(QWidget* parent)
{
    if (!folder_.hasSettingsFile()) {
        return settle(parent, Mode::StartUp, true);
    }
    try {
        folder_.readSettings();
    } catch (const IoError& e) {
        dialogs_.error(parent, e.message());
        return true;
    }
    return settle(parent, Mode::StartUp, false);
}

void GameFolderPrompt::choose(QWidget* parent)
{
    settle(parent, Mode::Menu, true);
}

bool GameFolderPrompt::settle(QWidget* parent, Mode mode, bool browseFirst)
{
    const QString inEffect = folder_.gamePath();
    bool browse = browseFirst;
    for (;;) {
        if (browse) {
            const std::optional<QString> chosen =
                dialogs_.chooseFolder(parent, kBrowserTitle, browserStart(),
                                      homeFolder_.isEmpty() ? std::vector<SidebarPlace>()
                                                            : gameFolderBrowserPlaces(homeFolder_));
            if (chosen && !chosen->isEmpty()) {
                folder_.take(*chosen);
            } else {
                // From the menu, cancelling keeps the folder the command began with, not a
                // refused folder chosen on the way.
                if (mode == Mode::Menu) {
                    folder_.restore(inEffect);
                }
                if (!folder_.passesCheck()) {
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
        if (folder_.passesCheck()) {
            // Rewritten on every pass, also when nothing changed.
            try {
                folder_.writeSettings();
            } catch (const IoError& e) {
                dialogs_.error(parent, e.message());
            }
            return true;
        }
        dialogs_.message(parent, wrongFolder());
        browse = true;
    }
}

} // namespace veltrane
