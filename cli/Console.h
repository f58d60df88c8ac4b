// Where the tool's words go, and how a command ends early. Data goes to standard output and
// messages to standard error, both UTF-8 whatever the locale, so a script can read either.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace veltrane {
class IoError;
}

namespace veltrane::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFound = 1;   // check found a problem, diff a difference
inline constexpr int kExitFailure = 2; // a usage error, a file that cannot be used, bad input

inline constexpr char kProgram[] = "veltrane-cli";

// Data on standard output. A write that fails is remembered, not thrown: the command goes on
// (an import has written its file by then and says so), and finishOutput reports it.
void writeOut(QByteArrayView utf8);
void writeOut(const QString& text);
// One message line on standard error.
void writeErr(const QString& line);

// Before anything is opened: a standard stream the program was started without gets a stand-in
// that fails every read or write, so no file the program opens can take its place (and receive
// the data meant for standard output). On Windows, the streams also pass their bytes unchanged
// and a console shows them as UTF-8.
void guardStandardStreams();
// Flushes and closes standard output. When any write to it failed, now or before, says
// "标准输出：<reason>" on standard error and returns kExitFailure; `code` otherwise.
int finishOutput(int code);

// A command line the command cannot take: the message and a pointer to its --help.
struct UsageError
{
    QString message;
};

// A command that cannot finish: a file it cannot use or input it refuses. Each line names the
// file and the reason.
struct Failure
{
    QString message;
};

// "path: reason", the form of every message about a file.
QString aboutFile(const QString& path, const QString& reason);
Failure failureOf(const IoError& e);

} // namespace veltrane::cli
