// A file dragged onto a widget of a window and dropped there, as the desktop delivers it.
#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace veltrane::test {

// A drag of `url` entering `target` and dropped on it; true when the window took it. Returns
// once the window has handled the file, which it does after the drop has returned.
inline bool dropUrl(QWidget* target, const QUrl& url)
{
    QMimeData mime;
    mime.setUrls({url});
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

inline bool dropFile(QWidget* target, const QString& path)
{
    return dropUrl(target, QUrl::fromLocalFile(path));
}

} // namespace veltrane::test
