// A folder offered to the user by name, as the folder browser's sidebar lists it. The game-folder
// search makes them; the dialogs show them.
#pragma once

#include <QString>

namespace veltrane {

// A folder the folder browser offers in its sidebar, under `name` (empty: the folder's own name).
struct SidebarPlace
{
    QString folder;
    QString name;
};

} // namespace veltrane
