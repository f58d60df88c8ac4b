// veltrane-cli: the custom-officer file from a terminal and from scripts.
#include <QCoreApplication>

#include "cli/Commands.h"
#include "cli/Console.h"
#include "core/common/LocalPaths.h"

int main(int argc, char** argv)
{
    veltrane::cli::guardStandardStreams();
#if defined(Q_OS_WIN)
    QCoreApplication app(argc, argv);
    // argv holds the ANSI code page's bytes, which lose every character it lacks; Qt reads the
    // UTF-16 command line itself.
    const QStringList arguments = QCoreApplication::arguments();
#else
    // Read from the bytes, so a path that is not UTF-8 still names its file.
    const QStringList arguments = veltrane::argumentsOfLocalBytes(argc, argv);
    QCoreApplication app(argc, argv);
#endif
    // The editor's name, so both keep their backups in the same folder and read the same
    // settings (how many backups to keep).
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    return veltrane::cli::finishOutput(veltrane::cli::runCommandLine(arguments));
}
