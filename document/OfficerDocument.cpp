#include "document/OfficerDocument.h"

#include <utility>

namespace veltrane {

void OfficerDocument::load(const QString& path)
{
    // Read into a scratch image first: only a complete read replaces what is open.
    OfficerFile image = readOfficerFile(path);
    image_ = image;
    saved_ = std::move(image);
    path_ = path;
    open_ = true;
}

void OfficerDocument::reload()
{
    // A copy: load() replaces path_ only after the read succeeded.
    const QString path = path_;
    load(path);
}

void OfficerDocument::save()
{
    writeOfficerFile(path_, image_);
    saved_ = image_;
}

} // namespace veltrane
