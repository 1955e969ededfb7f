#pragma once

namespace toko {

// Screen scale of the layout: design lengths are for 96 dpi. Set once when the main window
// is built; the selection rows and the dialogs read the same value.
double uiScale();
void setUiScale(double scale);

// A design length scaled and rounded half up: floor(n × uiScale + 0.5).
int scaled(double designLength);

} // namespace toko
