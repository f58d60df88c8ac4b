// The start-up benchmark's reference: an empty Qt main window of the editor's size with nothing
// but what frames the editor's client area: the menu bar with the editor's four captions (three
// menus and a command, their items not added) and a search field of the same size in its corner,
// all in the editor's font, and a status bar. It reports when it is shown as the editor does.
#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "app/ShownProbe.h"
#include "resources/Fonts.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setFont(veltrane::formFont());
    auto* client = new QWidget(&window);
    client->setFixedSize(836, 602);
    window.setCentralWidget(client);
    window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    window.menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    window.menuBar()->addMenu(QStringLiteral("设置路径(&D)"));
    window.menuBar()->addAction(QStringLiteral("关于(&A)"));
    auto* search = new QLineEdit(window.menuBar());
    search->setPlaceholderText(QStringLiteral("查找武将"));
    search->setFixedSize(180, std::max(window.menuBar()->sizeHint().height() - 2, 16));
    window.menuBar()->setCornerWidget(search, Qt::TopRightCorner);
    window.statusBar()->setSizeGripEnabled(false);
    window.setFixedSize(836, 602 + window.menuBar()->sizeHint().height() +
                                 window.statusBar()->sizeHint().height());
    window.show();
    veltrane::ShownProbe::watch(window);
    return QApplication::exec();
}
