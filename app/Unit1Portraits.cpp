// The main window's handlers that reach the portrait chooser and the list ordering.
#include "app/Unit1.h"

namespace veltrane {

void TForm1::ListView1ColumnClick(int column)
{
    sortAscending_ = !sortAscending_;
    sortColumn_ = column;
}

void TForm1::Button3Click() {}

} // namespace veltrane
