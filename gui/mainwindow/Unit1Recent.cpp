// The main window's recent files: 文件 → 最近打开 lists the officer files opened last, newest
// first, as the user's settings held them at start-up and this window's opens changed them; a
// file that has gone since is taken off the list.
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "core/common/RecentFiles.h"
#include "core/common/UserSettings.h"
#include "gui/mainwindow/Unit1.h"

namespace veltrane {

void TForm1::refreshRecentMenu()
{
    // Deleted later: the item that opened a file may be emitting its signal right now.
    for (QAction* old : RecentMenu->actions()) {
        RecentMenu->removeAction(old);
        old->deleteLater();
    }
    const QStringList& files = recentFiles_;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString shown = QDir::toNativeSeparators(files[i]);
        shown.replace(u'&', QStringLiteral("&&"));
        QAction* action = RecentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        connect(action, &QAction::triggered, this,
                [this, path = files[i]] { RecentFileClick(path); });
    }
    RecentMenu->setEnabled(!files.isEmpty());
}

void TForm1::RecentFileClick(const QString& path)
{
    handle([&] {
        if (!settleUnconfirmedEdits() || !settleUnsavedChanges()) {
            return;
        }
        if (!QFileInfo(path).isFile()) {
            const std::unique_ptr<QSettings> settings = settingsFile();
            removeRecentFile(*settings, path);
            recentFiles_ = recentFiles(*settings);
            refreshRecentMenu();
            dialogs_.message(this, QStringLiteral("文件已不存在，已从“最近打开”中移除：\n%1")
                                       .arg(QDir::toNativeSeparators(path)));
            return;
        }
        openPicked(path);
    });
}

} // namespace veltrane
