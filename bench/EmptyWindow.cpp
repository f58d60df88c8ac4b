// The start-up benchmark's reference: an empty Qt main window of the editor's size (the client
// area below a menu bar with two menus and one command) and nothing else, reporting when it is
// shown as the editor does.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "app/ShownProbe.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* client = new QWidget(&window);
    client->setFixedSize(836, 602);
    window.setCentralWidget(client);
    window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    window.menuBar()->addMenu(QStringLiteral("设置路径(&D)"));
    window.menuBar()->addAction(QStringLiteral("关于(&A)"));
    window.setFixedSize(836, 602 + window.menuBar()->sizeHint().height());
    window.show();
    veltrane::ShownProbe::watch(window);
    return QApplication::exec();
}
