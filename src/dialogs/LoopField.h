#pragma once

// The loop-current field shared by the panel dialogs: hundredths of a milliampere, 00,00 … 99,99.

#include "dialogs/MaskedDigitsEdit.h"

namespace toko {

// The field's digits for a stored loop current: mA × 100 rounded, held within 0000 … 9999.
int loopCurrentDigits(double milliamperes);

MaskedDigitsEdit *createLoopField(QWidget *parent);

} // namespace toko
