// Program start: the application object, then the three windows in their fixed order, then the
// message loop until the main window closes.
#include <string_view>

#include <QApplication>
#include <QCommandLineParser>

#include "core/common/LocalPaths.h"
#include "gui/about/Unit2.h"
#include "gui/dialogs/Dialogs.h"
#include "gui/dialogs/Guard.h"
#include "gui/form/GroupFrameStyle.h"
#include "gui/mainwindow/QtTranslation.h"
#include "gui/mainwindow/ShownProbe.h"
#include "gui/mainwindow/Unit1.h"
#include "gui/portraits/Unit3.h"
#include "resources/Version.h"

namespace {

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(veltrane::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(veltrane::kVersion));
}

void describeOptions(QCommandLineParser& options)
{
    options.setApplicationDescription(QStringLiteral("三国志11新武将档编辑器"));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("file"),
                                  QStringLiteral("启动后打开的新武将档 (MakeData.s11)"),
                                  QStringLiteral("[file]"));
}

bool asksOnlyForText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "--version" ||
            arg == "-v") {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // --help and --version answer in a terminal without a display (over ssh, in a package
    // check), so they are answered before the window system is opened; process() ends there.
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication core(argc, argv);
        veltrane::installQtChinese(core);
        nameTheProgram();
        QCommandLineParser options;
        describeOptions(options);
        options.process(core);
    }

    QApplication app(argc, argv);
    veltrane::drawGroupFramesInBands();
    veltrane::installQtChinese(app);
    nameTheProgram();
    // The application id: the desktop file, the icons and the metainfo carry the same name. The
    // window gives the application its icon, read while it builds its form.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(veltrane::kDesktopFileName));

    QCommandLineParser options;
    describeOptions(options);
#if defined(Q_OS_WIN)
    // argv holds the ANSI code page's bytes, which lose every character it lacks; Qt reads the
    // UTF-16 command line itself.
    options.process(app);
#else
    // From the bytes, so a file in a folder whose name is not UTF-8 still opens.
    options.process(veltrane::argumentsOfLocalBytes(argc, argv));
#endif

    veltrane::QtDialogs dialogs;
    veltrane::TForm1 form1(dialogs, veltrane::Places::ofThisProgram());
    if (!form1.startUpCompleted()) {
        return 0;
    }
    // Made when first opened: neither is in the first frame.
    form1.makeWindowsOnDemand(
        [&form1, &dialogs] {
            return new veltrane::TForm2(&form1, [&dialogs](const QUrl& url) {
                veltrane::guarded(dialogs, QApplication::activeModalWidget(),
                                  [&] { dialogs.openUrl(url); });
            });
        },
        [&form1, &dialogs] {
            return new veltrane::TForm3(
                form1.portraitIndex(), [&form1] { return form1.archivePath(); },
                form1.placeholder(),
                [&dialogs](const std::function<void()>& handler) {
                    veltrane::guarded(dialogs, QApplication::activeModalWidget(), handler);
                },
                &form1);
        });

    form1.show();
    veltrane::ShownProbe::watch(form1);
    if (!options.positionalArguments().isEmpty()) {
        form1.openFile(options.positionalArguments().front());
    }
    return QApplication::exec();
}
