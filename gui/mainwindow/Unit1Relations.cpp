// 查看 → 关系图…: the relations window beside the main window. A click on an officer's box
// selects that officer as a click on its row would; the box of the officer the form shows is
// highlighted, and the graph is drawn anew when the records change.
#include <QLineEdit>
#include <QTreeWidget>

#include "core/officerfile/OfficerNames.h"
#include "gui/list/OfficerList.h"
#include "gui/mainwindow/ShownOfficer.h"
#include "gui/mainwindow/Unit1.h"
#include "gui/relations/RelationsWindow.h"

namespace veltrane {

void TForm1::RelationsActionClick()
{
    handle([&] {
        if (!relations_) {
            relations_ =
                new RelationsWindow(dialogs_,
                                    {[this]() -> const OfficerFile& { return document_.image(); },
                                     codeTables_, [this] { return archivePath(); }, portraitIndex_},
                                    this);
            connect(relations_, &RelationsWindow::officerClicked, this, [this](int number) {
                handle([&] {
                    if (!isCustomOfficer(number)) {
                        statusLine_->showNote(
                            QStringLiteral("%1 是游戏自带的武将，不在新武将档中").arg(number));
                        return;
                    }
                    QTreeWidgetItem* row = rowOfSlot(ListView1, slotOfOfficer(number));
                    if (!row) {
                        return;
                    }
                    // An officer the search hides is still the one the user asked for.
                    if (row->isHidden()) {
                        FilterEdit->clear();
                    }
                    // Through the selection change, so unconfirmed typing is asked about as for
                    // a click on the row.
                    ListView1->setCurrentItem(row);
                    ListView1->scrollToItem(row);
                });
            });
            connect(&document_, &OfficerDocument::recordsChanged, relations_,
                    [this] { refreshRelations(); });
        }
        relations_->rebuild();
        const std::optional<int> shown = officer_->shownSlot();
        relations_->setShownOfficer(shown ? std::optional(officerOfSlot(*shown)) : std::nullopt);
        relations_->show();
        relations_->raise();
        relations_->activateWindow();
    });
}

void TForm1::refreshRelations()
{
    if (relations_ && relations_->isVisible()) {
        relations_->rebuild();
    }
}

} // namespace veltrane
