// What a commit reports when the form holds something the record cannot take: the guard of the
// main window shows its text in the error box.
#pragma once

#include <stdexcept>

#include <QString>

namespace veltrane {

class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace veltrane
