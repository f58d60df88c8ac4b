// The GBK boundary of the windows: every text the windows show or take passes through here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace veltrane {

// Decodes GBK bytes (code page 936, user-defined areas included) for display.
QString fromGbk(QByteArrayView bytes);

struct GbkEncoding
{
    QByteArray bytes;
    QString unencodable; // the characters GBK cannot hold, each once, in order of appearance
    bool ok() const { return unencodable.isEmpty(); }
};

// Encodes text for storing; reports what GBK cannot hold instead of silently replacing it.
GbkEncoding toGbk(const QString& text);

} // namespace veltrane
