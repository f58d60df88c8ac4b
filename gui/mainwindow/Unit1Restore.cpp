// The main window's restore from a backup: the dialog lists the open file's backups, and the
// chosen one's records replace those in memory as unsaved changes. Only a later save writes the
// file, and it backs the file up first like any save.
#include <QFileInfo>

#include "core/document/Backups.h"
#include "gui/dialogs/RestoreDialog.h"
#include "gui/mainwindow/Unit1.h"

namespace veltrane {

void TForm1::RestoreActionClick()
{
    handle([&] {
        // The restore shows the selected officer again, which would drop typing never confirmed.
        if (!document_.isOpen() || !settleUnconfirmedEdits()) {
            return;
        }
        const QString folder = document_.backupFolder();
        RestoreDialog dialog(folder, listBackupsOf(folder, document_.path()), document_.image(),
                             codeTables_, this);
        if (dialogs_.exec(dialog) != QDialog::Accepted) {
            return;
        }
        const std::optional<Backup> backup = dialog.chosen();
        const std::optional<OfficerFile> records = dialog.chosenRecords();
        if (!backup || !records) {
            return; // a damaged backup can never be chosen
        }
        // One undoable step; a backup equal to the records in memory changes nothing.
        applyRecords(QStringLiteral("从备份恢复 %1").arg(QFileInfo(backup->path).fileName()),
                     *records);
    });
}

} // namespace veltrane
