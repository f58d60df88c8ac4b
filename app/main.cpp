// Program start: the application object, then the three windows in their fixed order, then the
// message loop until the main window closes.
#include <QApplication>

#include "app/Dialogs.h"
#include "app/Unit1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrane"));

    veltrane::QtDialogs dialogs;
    veltrane::TForm1 form1(dialogs, QCoreApplication::applicationDirPath());
    if (!form1.startUpCompleted()) {
        return 0;
    }
    form1.show();
    return QApplication::exec();
}
