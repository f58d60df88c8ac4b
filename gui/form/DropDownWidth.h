// Choice boxes whose texts are wider than the boxes: the drop-down list opens as wide as the
// widest item, and a box whose text is cut shows it in full in its tooltip. The boxes keep their
// size and place.
#pragma once

#include <QRect>
#include <QString>

class QComboBox;
class QLineEdit;

namespace veltrane {

// Keeps the drop-down of `box` at least as wide as its widest item, also when the items change
// (a load renames the roster), and its tooltip up to date with the text. Call once the box has
// its model.
void fitDropDown(QComboBox* box);

// For a box that makes its list when it first opens: fitDropDown() then only follows the
// tooltip, and the box calls fitDropDownBeforeOpening() from showPopup(), which measures the
// items the first time and keeps the width up to date from then on. Measuring the roster's 1001
// names is most of what building the main window would otherwise cost.
void fitDropDownOnOpen(QComboBox* box);
void fitDropDownBeforeOpening(QComboBox* box);

// Where the edit field of a choice box draws its text: inside the margin QLineEdit keeps on
// each side. A text wider than this is cut, and the tooltip shows it whole.
QRect choiceTextRect(const QLineEdit* edit);

// The box's explanation, shown in its tooltip, under the full text when that is cut.
void setChoiceBoxHint(QComboBox* box, const QString& hint);

// A note shown in the tooltip while the box shows no item (a stored value outside its list);
// empty for none. The cut text, the note and the hint share the one tooltip.
void setChoiceBoxNote(QComboBox* box, const QString& note);

} // namespace veltrane
