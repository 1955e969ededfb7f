/*
 * Design lengths are multiplied by one shared factor, 1.0 until set: at 1.25 a length of 10 gives
 * 13.
 */
#include "dialogs/UiScale.h"

#include <cmath>

namespace toko {
namespace {
double currentScale = 1.0;
}

double uiScale()
{
    return currentScale;
}

void setUiScale(double scale)
{
    currentScale = scale;
}

int scaled(double designLength)
{
    return static_cast<int>(std::floor(designLength * currentScale + 0.5));
}

} // namespace toko
