// The spreadsheet report.

#include "ui/Mainunit.h"

namespace toko {

// The report is not built yet: the button is there and does nothing.
void TForm1::ToolButton3Click()
{
}

} // namespace toko
