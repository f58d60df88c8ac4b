// What the start-up benchmark's reference programs share with the editor's window around its
// client area: the menu bar with the editor's four captions (three menus and a command, their
// items not added), a search field of the same size in its corner, all in the editor's font, and
// a status bar. Each program then shows the window and reports it shown as the editor does.
#pragma once

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "gui/mainwindow/ShownProbe.h"
#include "resources/Fonts.h"

namespace veltrane::bench {

// Runs `window` around a fixed 836 x 602 client that `fill` may build its controls into.
template <typename Fill>
int showLikeTheEditor(Fill fill)
{
    QMainWindow window;
    window.setFont(formFont());
    auto* client = new QWidget(&window);
    client->setFixedSize(836, 602);
    window.setCentralWidget(client);
    fill(client);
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
    ShownProbe::watch(window);
    return QApplication::exec();
}

} // namespace veltrane::bench
