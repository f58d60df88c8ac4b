// The program's own texts that several readers show, each written once, so the error box says
// the same words whichever file ended early.
#pragma once

#include <QString>

namespace veltrane::messages {

// A file ended before the bytes its format promises.
inline QString readBeyondEnd()
{
    return QStringLiteral("Read beyond end of file");
}

// A save into an officer file that has been cut short since it was opened.
inline QString fileCut()
{
    return QStringLiteral("File is shorter than an officer file");
}

// Something other than a regular file where the program reads or writes one: a folder, a named
// pipe, a device.
inline QString notRegularFile()
{
    return QStringLiteral("不是普通文件");
}

// A path whose text cannot name the file it was read from (bytes that are not UTF-8).
inline QString unusablePath()
{
    return QStringLiteral("路径含有无法识别的字符");
}

} // namespace veltrane::messages
