#include "cli/Console.h"

#include <cstdio>

#include <QDir>

#include "common/IoError.h"

namespace veltrane::cli {

void writeOut(QByteArrayView utf8)
{
    // An empty view may hold no pointer at all, which fwrite must not be given.
    if (!utf8.isEmpty()) {
        std::fwrite(utf8.data(), 1, std::size_t(utf8.size()), stdout);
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

QString aboutFile(const QString& path, const QString& reason)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

Failure failureOf(const IoError& e)
{
    return Failure{e.path().isEmpty() ? e.text() : aboutFile(e.path(), e.text())};
}

} // namespace veltrane::cli
