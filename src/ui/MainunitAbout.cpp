// The About box and the web links: the logo, the supplies and the battery boxes.

#include "ui/Mainunit.h"

namespace toko {

// The About box is not built yet: the button is there and does nothing.
void TForm1::ToolButton5Click()
{
}

// Opening web pages is not built yet; the links already change their look under the mouse.
void TForm1::Image1Click()
{
}

void TForm1::RIPClick(int)
{
}

void TForm1::BOXClick(int)
{
}

} // namespace toko
