// Starts the main window on whatever screen the platform offers (the offscreen platform with a
// screen of a chosen size, QT_SCALE_FACTOR for the scale) and prints what a user of that screen
// would meet, one "key=value" a line, for the window tests to check. The platform is fixed when
// the application starts, so every screen size needs a process of its own.
//
// With the argument "use" it then works with the window as a player would, through turns of the
// event loop: opens the sample officer file, shows two officers, types 统率 of the second,
// confirms with a click and saves, and prints what the form showed and what the file holds.
#include <cstdio>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include "support/MainWindowFixture.h"

namespace {

// The event loop runs deferred deletions and zero timers, as it does between a player's actions.
void turn()
{
    QTest::qWait(20);
}

void select(veltrane::TForm1& w, const char* number)
{
    const auto rows = w.ListView1->findItems(QString::fromLatin1(number), Qt::MatchExactly, 0);
    if (!rows.isEmpty()) {
        w.ListView1->scrollToItem(rows.front());
        QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {},
                          w.ListView1->visualItemRect(rows.front()).center());
    }
    turn();
}

QByteArray shownName(const veltrane::TForm1& w)
{
    return (w.Edit15->text() + w.Edit16->text()).toUtf8();
}

int use(veltrane::test::MainWindowFixture& f)
{
    veltrane::TForm1& w = *f.window;
    turn();
    auto* scroll = qobject_cast<QScrollArea*>(w.centralWidget());
    const QWidget* client = scroll ? scroll->widget() : w.centralWidget();
    std::printf("formShown=%d\n",
                client && client->isAncestorOf(w.Button1) && w.Button1->isVisible() ? 1 : 0);
    std::fflush(stdout);

    f.open(f.officerFilePath);
    turn();
    select(w, "850");
    std::printf("first=%s\n", shownName(w).constData());
    select(w, "851");
    std::printf("second=%s\n", shownName(w).constData());
    std::fflush(stdout);

    w.Edit10->setFocus();
    w.Edit10->selectAll();
    QTest::keyClicks(w.Edit10, QStringLiteral("97"));
    turn();
    if (scroll) {
        scroll->ensureWidgetVisible(w.Button1, 0, 0);
    }
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    turn();
    w.S1->trigger();
    turn();
    const QByteArray file = veltrane::test::readFile(f.officerFilePath);
    const qsizetype at = qsizetype(veltrane::kHeaderSize + veltrane::recordOffsetInImage(2) +
                                   veltrane::leadership.offset);
    std::printf("savedLeadership=%d\n", at < file.size() ? int(std::uint8_t(file[at])) : -1);
    std::printf("errors=%d\n", int(f.dialogs.errors().size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    veltrane::test::MainWindowFixture f;
    veltrane::TForm1& w = f.start();

    const QRect available = w.screen()->availableGeometry();
    auto* scroll = qobject_cast<QScrollArea*>(w.centralWidget());
    bool confirmReachable = false;
    if (scroll) {
        scroll->ensureWidgetVisible(w.Button1, 0, 0);
        QCoreApplication::processEvents();
        const QRect inViewport(w.Button1->mapTo(scroll->viewport(), QPoint(0, 0)),
                               w.Button1->size());
        confirmReachable = scroll->viewport()->rect().contains(inViewport);
    } else {
        confirmReachable =
            w.rect().contains(QRect(w.Button1->mapTo(&w, QPoint(0, 0)), w.Button1->size()));
    }
    const QWidget* client = scroll ? scroll->widget() : w.centralWidget();
    std::printf("available=%dx%d\n", available.width(), available.height());
    std::printf("window=%dx%d\n", w.width(), w.height());
    std::printf("fixed=%d\n", w.minimumSize() == w.maximumSize() ? 1 : 0);
    std::printf("scroll=%d\n", scroll ? 1 : 0);
    std::printf("client=%dx%d\n", client->width(), client->height());
    std::printf("confirm=%d,%d\n", w.Button1->x(), w.Button1->y());
    std::printf("confirmReachable=%d\n", confirmReachable ? 1 : 0);
    std::printf("insideScreen=%d\n", available.contains(w.geometry()) ? 1 : 0);
    std::fflush(stdout);
    if (argc > 1 && QByteArray(argv[1]) == "use") {
        return use(f);
    }
    return 0;
}
