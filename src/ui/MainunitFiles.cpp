// Project files: opening, saving and the save prompt on closing.

#include "ui/Mainunit.h"

#include <QCloseEvent>

namespace toko {

// Opening a project file is not built yet: the button is there and does nothing.
void TForm1::ToolButton1Click()
{
}

void TForm1::button_save_configClick()
{
    SaveConfiguration();
}

// Saving is not built yet: nothing is written.
bool TForm1::SaveConfiguration()
{
    return false;
}

// Until saving exists there is nothing to ask: the window just closes.
void TForm1::FormClose(QCloseEvent *event)
{
    event->accept();
}

} // namespace toko
