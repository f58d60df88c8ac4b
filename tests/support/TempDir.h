// Small file helpers for fixtures.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace veltrane::test {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    // Replaces any earlier content; a failed open or short write aborts through qFatal, so callers
    // get no result to check.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        qFatal("cannot write fixture %s", qPrintable(path));
    }
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file aborts, while an empty one gives an empty array.
    if (!f.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return f.readAll();
}

} // namespace veltrane::test
