// The main window's client area: every control of the editor form at its designed place.
#pragma once

#include "gui/form/FormControls.h"

class QWidget;

namespace veltrane {

// Creates the controls of the 836 x 602 client area as children of `client`, in tab order, and
// stores them in `c`. Each control's objectName is its form name ("Edit15", "GroupBox8"); a
// label is named after the control it stands before ("Edit15Label"; the second line before
// ComboBox23 is "ComboBox23Label2"). The client gets the form font, so labels size to it.
void buildMainForm(QWidget* client, FormControls& c);

} // namespace veltrane
