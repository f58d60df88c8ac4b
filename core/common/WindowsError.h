// The system's text for a Windows error code, in the language of the Windows it runs on. Qt's
// qt_error_string reads small codes as errno values, which Windows' own codes are not.
#pragma once

#ifdef _WIN32
#include <QString>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace veltrane {

inline QString windowsErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString out = n > 0 ? QString::fromWCharArray(text, int(n)).trimmed()
                              : QStringLiteral("Windows 错误 %1").arg(error);
    ::LocalFree(text);
    return out;
}

} // namespace veltrane
#endif
