#pragma once

// The loop-current field shared by the panel dialogs: hundredths of a milliampere, 00,00 … 99,99.

#include "dialogs/MaskedDigitsEdit.h"

namespace toko {

inline constexpr int TwentyLoopLimit = 6000; // 60,00 mA
inline constexpr int TenLoopLimit = 3000; // 30,00 mA
inline constexpr int FourLoopLimit = 1200; // 12,00 mA

// The field's digits for a stored loop current: mA × 100 rounded, held within 0000 … 9999.
int loopCurrentDigits(double milliamperes);

MaskedDigitsEdit *createLoopField(QWidget *parent);

} // namespace toko
