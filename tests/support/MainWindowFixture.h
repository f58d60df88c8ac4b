// A real main window on a folder of its own: the program folder holds the code tables of the
// build and a settings file naming a small generated game folder, and a sample officer file
// lies ready to open. The dialogs are answered by ScriptedDialogs.
#pragma once

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/textconv/CodeTables.h"
#include "gui/dialogs/Guard.h"
#include "gui/mainwindow/Unit1.h"
#include "gui/portraits/Unit3.h"
#include "resources/Resources.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "tools/sample/SampleArchive.h"
#include "tools/sample/SampleOfficers.h"

namespace veltrane::test {

// Selects the row of officer `number`, which shows the officer through the selection change.
inline void selectOfficer(TForm1& w, int number)
{
    const auto rows = w.ListView1->findItems(QString::number(number), Qt::MatchExactly, 0);
    ASSERT_EQ(rows.size(), 1) << number;
    w.ListView1->setCurrentItem(rows.front());
}

// A mouse click on the row of officer `number`: the selection change, then the click itself.
inline void clickOfficer(TForm1& w, int number)
{
    selectOfficer(w, number);
    w.ListView1Click();
}

class MainWindowFixture
{
public:
    // Portrait numbers 0..portraits-1 get pictures.
    explicit MainWindowFixture(int portraits = 40)
    {
        programFolder = dir.filePath(QStringLiteral("program"));
        gameFolder = dir.filePath(QStringLiteral("game")) + QLatin1Char('/');
        documentsFolder = dir.filePath(QStringLiteral("home/Documents"));
        QDir().mkpath(programFolder);
        QDir().mkpath(documentsFolder + QStringLiteral("/Koei/San11/SaveData"));
        for (const char* name : {kMainTableFile, kAddonTableFile}) {
            QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                            QLatin1String(name),
                        programFolder + QLatin1Char('/') + QLatin1String(name));
        }
        sample::ArchiveBuilder archive(3);
        for (int n = 0; n < portraits; ++n) {
            archive.setPicture(n, archive.appendBlock(sample::drawSampleFace(n), 16),
                               sample::BlockForm::Primary);
        }
        archive.writeTo(gameFolder + QStringLiteral("Media/face/San11Face00.fce"));
        writeFile(programFolder + QStringLiteral("/Qorvendal.ini"), gameFolder.toUtf8());

        CodeTables tables;
        tables.loadCodeTables(programFolder);
        officerFilePath = documentsFolder + QStringLiteral("/Koei/San11/SaveData/MakeData.s11");
        sample::buildSampleOfficerFile(tables).writeTo(officerFilePath);
    }

    // Creates the window, shows it (its first showing loads the index and the tables), lets it
    // finish what it makes after its first frame and forgets what the start-up showed.
    TForm1& start()
    {
        window = std::make_unique<TForm1>(dialogs, places());
        window->show();
        QCoreApplication::processEvents();
        window->finishStartup();
        return *window;
    }

    // Opens a file through the menu command, answering the dialog with `path`.
    void open(const QString& path)
    {
        dialogs.openFileAnswers.push_back(path);
        window->O1Click();
    }

    // The started window's officer `number` selected.
    void select(int number) { selectOfficer(*window, number); }

    // Gives the started window a portrait chooser, as the program does at start-up, with its
    // errors shown through the scripted dialogs. The window owns it.
    TForm3& attachChooser()
    {
        auto* chooser = new TForm3(
            window->portraitIndex(), [w = window.get()] { return w->archivePath(); },
            placeholderPortrait(),
            [this](const std::function<void()>& h) { guarded(dialogs, nullptr, h); }, window.get());
        window->attachWindows(nullptr, chooser);
        return *chooser;
    }

    // The window's folders: all inside the fixture's folder.
    Places places() const
    {
        return Places{programFolder,
                      documentsFolder,
                      dir.filePath(QStringLiteral("home")),
                      {},
                      backupsFolder(),
                      dir.filePath(QStringLiteral("config"))};
    }

    // Where the window keeps its backups: inside the fixture's folder, never the user's.
    QString backupsFolder() const { return dir.filePath(QStringLiteral("backups")); }

    QTemporaryDir dir;
    QString programFolder;
    QString gameFolder;
    QString documentsFolder;
    QString officerFilePath;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> window;
};

} // namespace veltrane::test
