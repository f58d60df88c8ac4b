// The one error type of file access. It sits at the bottom of the library graph because every
// layer (code tables, officer file, portrait archive, settings) reads files.
#pragma once

#include <stdexcept>

#include <QDir>
#include <QString>

namespace veltrane {

class IoError : public std::runtime_error
{
public:
    // text: the platform's description of the failure; path: the file it concerns.
    IoError(const QString& text, const QString& path)
        : std::runtime_error(compose(text, path).toStdString()), text_(text), path_(path)
    {
    }

    const QString& text() const { return text_; }
    const QString& path() const { return path_; }
    // What the error box shows.
    QString message() const { return compose(text_, path_); }

private:
    static QString compose(const QString& text, const QString& path)
    {
        return path.isEmpty() ? text
                              : QStringLiteral("%1\n%2").arg(text, QDir::toNativeSeparators(path));
    }

    QString text_;
    QString path_;
};

} // namespace veltrane
