#include "dialogs/LoopField.h"

#include "dialogs/UiScale.h"

#include <cmath>

namespace toko {

int loopCurrentDigits(double milliamperes)
{
    // A project file may carry anything; the field can only show 0000 … 9999.
    if (!(milliamperes > 0.0))
        return 0;
    if (milliamperes >= 99.995)
        return 9999;
    return static_cast<int>(std::lround(milliamperes * 100.0));
}

MaskedDigitsEdit *createLoopField(QWidget *parent)
{
    auto *field = new MaskedDigitsEdit(QStringLiteral("99,99"), parent);
    field->setObjectName(QStringLiteral("LoadShS"));
    field->setAccessibleName(QStringLiteral("Общий ток потребления датчиков, мА"));
    field->setFixedWidth(scaled(57));
    return field;
}

} // namespace toko
