// The version check and the reminder of an outdated version.

#include "ui/Mainunit.h"

namespace toko {

// The version check is not built yet: the button is there and does nothing.
void TForm1::PanelCheckUpdateClick()
{
}

// Runs on every activation of the window; nothing to remind of yet.
void TForm1::FormActivate()
{
}

} // namespace toko
