// The open officer file: its records in memory, the copy taken when it was loaded or saved, and
// its path. The main window holds one and asks it; backups, the check for changes made elsewhere,
// undo and the change view belong here too.
#pragma once

#include <QString>

#include "officerfile/OfficerFile.h"

namespace veltrane {

class OfficerDocument
{
public:
    // True once a load succeeded; no later failure closes the file again.
    bool isOpen() const { return open_; }
    const QString& path() const { return path_; }

    const OfficerFile& image() const { return image_; }
    // Where commits write; a change makes hasUnsavedChanges() true until the next save or load.
    OfficerFile& image() { return image_; }

    // Reads the file at `path` and makes it the open one. Throws IoError; a failed read leaves
    // the open file, its records and its path as they were, so a later save can never write one
    // file's records into another.
    void load(const QString& path);
    // load(path()).
    void reload();
    // Writes the records over the open file and takes them as saved. Throws IoError, and the
    // records then still count as unsaved.
    void save();

    // The records as last loaded or saved: what "unsaved" and the change view compare with.
    const OfficerFile& savedImage() const { return saved_; }

    // Commits since the last load or save, as a byte comparison with the copy taken then.
    bool hasUnsavedChanges() const { return open_ && image_ != saved_; }

private:
    OfficerFile image_;
    OfficerFile saved_;
    QString path_;
    bool open_ = false;
};

} // namespace veltrane
