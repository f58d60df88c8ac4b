// Every text the program shows is Chinese: a walk through every window and dialog it opens —
// the main window and its menus, About, the portrait chooser, the change view, the history, the
// restore list, the import preview, the questions, and the real message boxes and file dialogs
// behind the dialog seam — that fails on any caption left in Latin letters only. File names,
// web addresses, "Veltrane", "MakeData.s11" and numbers are no captions to translate.
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/game/SaveFolders.h"
#include "gui/about/Unit2.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/mainwindow/QtTranslation.h"
#include "gui/portraits/Unit3.h"
#include "resources/Resources.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::MainWindowFixture;

namespace {

// No Chinese in it and, with the names and numbers that are no words taken out, Latin letters.
bool latinOnly(QString text)
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{3400}-\\x{9FFF}]"));
    static const QRegularExpression noWords(QStringLiteral(
        "https?://\\S+"                           // web addresses
        "|\\S*[/\\\\]\\S*"                        // paths
        "|[\\w.-]+\\.[A-Za-z][A-Za-z0-9]{0,3}\\b" // file names: MakeData.s11, all.json
        "|Veltrane|\\d+"
        "|^[SABC]$")); // the game's own aptitude grades
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    text.remove(u'&'); // mnemonics
    return !text.contains(chinese) && text.remove(noWords).contains(letter);
}

struct Caption
{
    QString where;
    QString text;
};

class Walk
{
public:
    // Every caption of `window` and its visible widgets, menus and item views.
    void window(const QString& where, QWidget* window)
    {
        add(where, window->windowTitle());
        const QList<QWidget*> widgets = window->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (w->isVisibleTo(window)) {
                widget(where + u'/' + w->objectName(), w);
            }
        }
        if (auto* main = qobject_cast<QMainWindow*>(window)) {
            menus(where, main->menuBar()->actions());
            add(where + QStringLiteral("/status"), main->statusBar()->currentMessage());
        }
    }

    void add(const QString& where, const QString& text)
    {
        if (!text.trimmed().isEmpty()) {
            seen.push_back({where, text});
        }
    }

    bool saw(const QString& text) const
    {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const Caption& c) { return c.text == text; });
    }

    QString latinOnlyCaptions() const
    {
        QString out;
        for (const Caption& c : seen) {
            if (latinOnly(c.text)) {
                out += QStringLiteral("%1: \"%2\"\n").arg(c.where, c.text);
            }
        }
        return out;
    }

    std::vector<Caption> seen;
    QStringList cut;

private:
    void menus(const QString& where, const QList<QAction*>& actions)
    {
        for (QAction* a : actions) {
            add(where + QStringLiteral("/menu"), a->text());
            if (a->menu()) {
                menus(where + u'/' + a->text(), a->menu()->actions());
            }
        }
    }

    void widget(const QString& where, QWidget* w)
    {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            add(where,
                QString(label->text()).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            add(where, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            add(where, group->title());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            add(where, edit->placeholderText());
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w); text && text->isReadOnly()) {
            add(where, text->toPlainText());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                add(where, combo->itemText(i));
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            items(where, view);
        }
    }

    void items(const QString& where, QAbstractItemView* view)
    {
        const QAbstractItemModel* model = view->model();
        if (!model) {
            return;
        }
        const auto* header = qobject_cast<QHeaderView*>(view->findChild<QHeaderView*>());
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
            if (!header || !header->isSectionHidden(c)) {
                add(where + QStringLiteral("/header"),
                    model->headerData(c, Qt::Horizontal).toString());
            }
        }
        // A file list's names are file names, and its sizes and dates follow the desktop's
        // locale (LANG), which a Chinese desktop sets and this test does not; its types are
        // the program's to say.
        const bool fileList = qobject_cast<const QFileSystemModel*>(model) != nullptr;
        const bool sidebar = view->objectName() == QStringLiteral("sidebar");
        if (sidebar && view->sizeHintForColumn(0) > view->viewport()->width()) {
            cut << where; // its places' names would end in "…"
        }
        const std::function<void(const QModelIndex&, int)> rows = [&](const QModelIndex& parent,
                                                                      int depth) {
            for (int r = 0; r < std::min(model->rowCount(parent), 200); ++r) {
                for (int c = 0; c < model->columnCount(parent); ++c) {
                    if (fileList && c != 2) {
                        continue;
                    }
                    const QModelIndex index = model->index(r, c, parent);
                    const QString text = index.data().toString();
                    const QString folder = index.data(Qt::UserRole + 1).toUrl().toLocalFile();
                    if (sidebar && text == QFileInfo(folder).fileName()) {
                        continue; // a place named by its folder
                    }
                    add(where, text);
                    if (c == 0 && depth < 3 && !fileList) {
                        rows(index, depth + 1);
                    }
                }
            }
        };
        rows(view->rootIndex(), 0);
    }
};

// Walks the modal box or dialog `open` brings up, once its file list has been read, and closes it.
void walkModal(Walk& walk, const QString& where, const std::function<void()>& open)
{
    bool walked = false;
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer shown;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || walked) {
            return;
        }
        if (!shown.isValid()) {
            shown.start();
        }
        // Qt's file dialogs read their folder in a thread of their own.
        const auto* files = modal->findChild<QFileSystemModel*>();
        auto* list = modal->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        if (files && list && list->model()->rowCount(list->rootIndex()) == 0 &&
            shown.elapsed() < 3000) {
            return;
        }
        walked = true;
        walk.window(where, modal);
        modal->done(QDialog::Rejected);
    });
    poll.start();
    open();
    EXPECT_TRUE(walked) << where.toStdString();
}

} // namespace

TEST(Chinese, EveryWindowAndDialogShowsNoCaptionInLatinLettersOnly)
{
    if (!installQtChinese(*qApp)) {
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    }
    // The boxes' caption is the program's name, as main() sets it.
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    MainWindowFixture f;
    TForm1& w = f.start();
    auto* about = new TForm2(&w, [](const QUrl&) {});
    auto* chooser = new TForm3(
        w.portraitIndex(), [&w] { return w.archivePath(); }, placeholderPortrait(),
        [&f](const std::function<void()>& h) { guarded(f.dialogs, nullptr, h); }, &w);
    w.attachWindows(about, chooser);
    f.open(f.officerFilePath);
    const QString exported = f.dir.filePath(QStringLiteral("all.json"));
    f.dialogs.askAnswers.push_back(1);
    f.dialogs.saveFileAnswers.push_back(exported);
    w.ExportAction->trigger();
    f.select(852);
    w.Edit10->setText(QStringLiteral("12"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    w.S1->trigger(); // a backup to list, and the word after the save
    f.select(853);
    w.Edit10->setText(QStringLiteral("13"));
    QTest::mouseClick(w.Button1, Qt::LeftButton); // a change to view

    Walk walk;
    walk.window(QStringLiteral("main window"), &w);

    // The program's own windows, each shown modally through the seam.
    const struct
    {
        const char* where;
        std::function<void()> open;
    } windows[] = {
        {"About", [&] { w.A1->trigger(); }},
        {"chooser", [&] { w.Button3->click(); }},
        {"查看改动", [&] { w.ChangesAction->trigger(); }},
        {"历史记录", [&] { w.HistoryAction->trigger(); }},
        {"从备份恢复", [&] { w.RestoreAction->trigger(); }},
        {"import preview",
         [&] {
             f.dialogs.openFileAnswers.push_back(exported);
             w.ImportAction->trigger();
         }},
    };
    for (const auto& c : windows) {
        f.dialogs.dialogSteps.push_back([&walk, where = QString::fromUtf8(c.where)](QDialog& d) {
            walk.window(where, &d);
            return int(QDialog::Rejected);
        });
        const std::size_t before = walk.seen.size();
        c.open();
        EXPECT_GT(walk.seen.size(), before) << c.where << " was not shown";
    }
    // What went through the scripted boxes: questions, messages and their buttons.
    for (const auto& shown : f.dialogs.shown) {
        if (shown.kind != test::ScriptedDialogs::Shown::OpenFile &&
            shown.kind != test::ScriptedDialogs::Shown::SaveFile) {
            walk.add(QStringLiteral("scripted box"), shown.text);
        }
    }
    for (const QString& button : f.dialogs.lastButtons) {
        walk.add(QStringLiteral("scripted box button"), button);
    }
    EXPECT_TRUE(f.dialogs.errors().empty());

    // The real boxes and file dialogs behind the seam, on a home with a Steam library.
    const QString home = f.dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/.local/share/Steam/steamapps/common/San11"));
    QtDialogs real;
    walkModal(walk, QStringLiteral("error box"), [&] { real.error(&w, QStringLiteral("出错了")); });
    walkModal(walk, QStringLiteral("message box"),
              [&] { real.message(&w, QStringLiteral("消息")); });
    walkModal(walk, QStringLiteral("save question"),
              [&] { real.askSave(&w, QStringLiteral("是否保存？")); });
    walkModal(walk, QStringLiteral("open dialog"), [&] {
        real.openFile(&w, f.dir.path(), QStringLiteral("武将文件 (*.json *.csv);;所有文件 (*)"));
    });
    walkModal(walk, QStringLiteral("save dialog"), [&] {
        real.saveFile(&w, f.dir.filePath(QStringLiteral("新武将-全部-20240131.csv")),
                      QStringLiteral("JSON 文件 (*.json);;CSV 表格 (*.csv)"));
    });
    walkModal(walk, QStringLiteral("folder browser"), [&] {
        real.chooseFolder(&w, QStringLiteral("选择三国志11的安装路径"), home,
                          gameFolderBrowserPlaces(home));
    });

    // The walk read what the fixes are about, so a silent walk cannot pass.
    for (const QString& expected :
         {QStringLiteral("确定"), QStringLiteral("跳转"), QStringLiteral("文件夹"),
          QStringLiteral("主文件夹"), QStringLiteral("Steam 游戏库"), QStringLiteral("JSON 文件"),
          QStringLiteral("已保存 MakeData.s11（已备份）")}) {
        EXPECT_TRUE(walk.saw(expected)) << expected.toStdString();
    }
    EXPECT_TRUE(walk.cut.isEmpty()) << walk.cut.join(u' ').toStdString();
    const QString latin = walk.latinOnlyCaptions();
    EXPECT_TRUE(latin.isEmpty()) << latin.toStdString();

    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    QCoreApplication::setApplicationName(testName);
}

TEST(Chinese, ACaptionCountsAsLatinOnlyUnlessItIsANameOrANumber)
{
    for (const char* text : {"OK", "Go", "Folder", "commo…", "Veltrane  1.10(Build 326)"}) {
        EXPECT_TRUE(latinOnly(QString::fromUtf8(text))) << text;
    }
    for (const char* text : {"确定", "Veltrane1.10 - MakeData.s11*", "/home/deck/MakeData.s11", "S",
                             "https://example.org/v", "all.json", "850", "JSON 文件 (*.json)"}) {
        EXPECT_FALSE(latinOnly(QString::fromUtf8(text))) << text;
    }
}
