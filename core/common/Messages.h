// The program's own texts that several readers show, each written once, so the error box says
// the same words whichever file ended early.
#pragma once

#include <QString>
#include <QtGlobal>

namespace veltrane::messages {

// A file ended before the bytes its format promises.
inline QString readBeyondEnd()
{
    return QStringLiteral("文件不完整，读取超出了文件末尾");
}

// A save into an officer file that has been cut short since it was opened.
inline QString fileCut()
{
    return QStringLiteral("文件已被截短，短于新武将档");
}

// Something other than a regular file where the program reads or writes one: a folder, a named
// pipe, a device.
inline QString notRegularFile()
{
    return QStringLiteral("不是普通文件");
}

// A save that cannot open the officer file for writing because another program (the game) keeps
// it open without sharing it (Windows).
inline QString fileInUse()
{
    return QStringLiteral("文件正被其他程序使用，请先关闭游戏后再保存。");
}

// A path whose text cannot name the file it was read from (bytes that are not UTF-8).
inline QString unusablePath()
{
    return QStringLiteral("路径含有无法识别的字符");
}

// A file's size as a player reads it: "812 字节", "111 KB", "16.1 MB", in steps of 1024 and
// rounded up to a tenth, so that a file over a limit never reads as the limit itself.
inline QString readableSize(qint64 bytes)
{
    if (bytes < 1024) {
        return QStringLiteral("%1 字节").arg(bytes);
    }
    const char* unit = "KB";
    qint64 step = 1024;
    if (bytes >= qint64(1) << 30) {
        unit = "GB";
        step = qint64(1) << 30;
    } else if (bytes >= qint64(1) << 20) {
        unit = "MB";
        step = qint64(1) << 20;
    }
    const qint64 tenths = (bytes / step) * 10 + ((bytes % step) * 10 + step - 1) / step;
    const QString number = tenths % 10 == 0
                               ? QString::number(tenths / 10)
                               : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    return number + u' ' + QLatin1String(unit);
}

// A document larger than any import takes, with both sizes in that form.
inline QString tooLargeToImport(qint64 size, qint64 limit)
{
    return QStringLiteral("文件太大（%1），最多只能导入 %2")
        .arg(readableSize(size), readableSize(limit));
}

} // namespace veltrane::messages
