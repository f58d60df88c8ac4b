// The main window's choice boxes: the shared officer roster, how every box completes typed text,
// and filling the boxes with their lists when the window is built.
#pragma once

#include <span>

#include <QAbstractListModel>
#include <QStringList>

#include "core/officerfile/Vocabularies.h"
#include "gui/form/FormControls.h"

class QComboBox;
class QWidget;

namespace veltrane {

// Which list each choice box of the main window holds. The five growth-type boxes and the six
// aptitude boxes hold equal lists; the officer-reference boxes (kOfficerBoxes) hold the roster.
struct ChoiceBox
{
    QComboBox* FormControls::*box;
    ItemList items;
};

inline constexpr ChoiceBox kChoiceBoxes[] = {
    {&FormControls::ComboBox1, kSexes},
    {&FormControls::ComboBox2, kSkills},
    {&FormControls::ComboBox3, kGrowthTypes}, // 统率
    {&FormControls::ComboBox4, kGrowthTypes}, // 武力
    {&FormControls::ComboBox5, kGrowthTypes}, // 智力
    {&FormControls::ComboBox6, kGrowthTypes}, // 政治
    {&FormControls::ComboBox7, kGrowthTypes}, // 魅力
    {&FormControls::ComboBox8, kDebateTopics},
    {&FormControls::ComboBox9, kRighteousness},
    {&FormControls::ComboBox10, kAmbition},
    {&FormControls::ComboBox11, kRecruiting},
    {&FormControls::ComboBox12, kStrategies},
    {&FormControls::ComboBox13, kAptitudes}, // 枪兵
    {&FormControls::ComboBox14, kAptitudes}, // 戟兵
    {&FormControls::ComboBox15, kAptitudes}, // 弩兵
    {&FormControls::ComboBox16, kAptitudes}, // 骑兵
    {&FormControls::ComboBox17, kAptitudes}, // 器械
    {&FormControls::ComboBox18, kAptitudes}, // 水军
    {&FormControls::ComboBox19, kPersonalities},
    {&FormControls::ComboBox20, kVoices},
    {&FormControls::ComboBox21, kTones},
    {&FormControls::ComboBox22, kHanAttitudes},
    {&FormControls::ComboBox23, kHomeAttachments},
};

// The 1001 officer names behind all sixteen officer-reference boxes. The boxes share this one
// model, so a rename reaches all of them at once, while each box keeps its own current index.
class OfficerRoster final : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit OfficerRoster(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QString name(int officerNumber) const;

    // Renames custom officer `officerNumber` (850..999); other entries are fixed.
    void rename(int officerNumber, const QString& name);

    // Renames custom officers 850..999 in one go, as a load does: one change notice for the
    // block instead of one per entry.
    void renameCustomOfficers(std::span<const QString, kSlotCount> names);

private:
    QStringList names_;
};

// The first item of `box` whose text begins with `text`, or -1: what typing `text` selects.
int firstItemStartingWith(const QComboBox& box, const QString& text);

// What `box` shows while it has no focus: its text, or the start of it and "…" when the whole
// does not fit, so that no character is cut. The box keeps its size; the tooltip has the text.
QString closedChoiceText(const QComboBox& box);

// Makes `box` an editable drop-down of 8 visible rows that completes typed text to the first
// item beginning with it and selects that item; text that begins no item leaves the box with no
// selection but keeps the text. Items are never sorted and typed text is never added. While the
// box has no focus it shows the start of its text (closedChoiceText); a focus change puts the
// cursor at the start again.
// A box set up once, so calling it again does nothing.
void setUpChoiceBox(QComboBox* box);

// A new box already set up so; it makes its drop-down list when it first opens, which keeps the
// main window's forty boxes cheap to create.
QComboBox* newChoiceBox(QWidget* parent);

// Gives every choice box of the main window its list and its behaviour: the lists of
// kChoiceBoxes, and `roster` for the sixteen officer-reference boxes. ComboBox1 ends with "男"
// selected; every other box with no selection and empty text.
void fillChoiceBoxes(FormControls& controls, OfficerRoster& roster);

// The same in two halves, for a window that shows before it is filled: the boxes' first frame
// shows only ComboBox1's "男", so the first half gives ComboBox1 its list and selection, and the
// second the other boxes their lists and every box its drop-down width. The second half changes
// no box's text, so the window looks the same before and after it.
void fillShownChoiceBoxes(FormControls& controls);
void fillRemainingChoiceBoxes(FormControls& controls, OfficerRoster& roster);

} // namespace veltrane
