// The main window's handlers of the editor form: showing the selected officer and committing it.
#include <QTreeWidget>

#include "app/Unit1.h"

namespace veltrane {

void TForm1::ListView1Click() {}

void TForm1::ListView1Change()
{
    ListView1Click();
}

void TForm1::Button1Click() {}

void TForm1::Button2Click()
{
    ListView1Click();
}

} // namespace veltrane
