#include "cli/Console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <QDir>

#include "core/common/IoError.h"
#include "core/common/LocalPaths.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <qt_windows.h>

#include <fcntl.h>
#include <io.h>
#endif

namespace veltrane::cli {

namespace {

// The first failure writing standard output (an errno value), 0 while there is none.
int outputError = 0;

void noteOutputError()
{
    if (outputError == 0) {
        outputError = errno != 0 ? errno : EIO;
    }
}

} // namespace

void writeOut(QByteArrayView utf8)
{
    // An empty view may hold no pointer at all, which fwrite must not be given.
    if (utf8.isEmpty()) {
        return;
    }
    errno = 0;
    if (std::fwrite(utf8.data(), 1, std::size_t(utf8.size()), stdout) != std::size_t(utf8.size())) {
        noteOutputError();
    }
}

void writeOut(const QString& text)
{
    writeOut(QByteArrayView(text.toUtf8()));
}

void writeErr(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

void guardStandardStreams()
{
#if defined(Q_OS_UNIX)
    // Opened the other way round (standard input for writing, the outputs for reading), so that
    // using a stream that was closed still fails as it would have.
    const int standIn[] = {O_WRONLY, O_RDONLY, O_RDONLY};
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", standIn[fd]);
            if (opened != fd && opened >= 0) {
                close(opened); // fd was taken meanwhile: nothing left to guard
            }
        }
    }
#elif defined(Q_OS_WIN)
    // Text mode would write every "\n" as CR LF and end standard input at its first Ctrl+Z byte:
    // an officer file piped in and a script piping the output get the same bytes as on Linux.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A console shows the bytes in its output code page; UTF-8 for this program only, the
    // console's own given back at exit.
    static const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit([] { SetConsoleOutputCP(consoleCodePage); });
    }
#endif
}

int finishOutput(int code)
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        noteOutputError();
    }
    errno = 0;
    if (std::fclose(stdout) != 0) {
        noteOutputError();
    }
    if (outputError == 0) {
        return code;
    }
    writeErr(QStringLiteral("%1: 标准输出：%2")
                 .arg(QLatin1String(kProgram), qt_error_string(outputError)));
    return kExitFailure;
}

QString aboutFile(const QString& path, const QString& reason)
{
    return QDir::toNativeSeparators(shownPath(path)) + QStringLiteral(": ") + reason;
}

Failure failureOf(const IoError& e)
{
    return Failure{e.path().isEmpty() ? e.text() : aboutFile(e.path(), e.text())};
}

} // namespace veltrane::cli
