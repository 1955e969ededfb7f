/*
 * Holds the item texts of the settings' lists and turns a stored time index into hours. An index
 * kept in ProjectSettings is a position in these lists, so their order ties texts, hours and
 * defaults together.
 */
#include "model/ProjectSettings.h"

namespace toko {

const QStringList &standbyTimeTexts()
{
    // Runs in step with StandbyHours: item 14, "24 часа", pairs with StandbyHours[14] = 24. An
    // item added or moved here needs the same change there.
    static const QStringList texts{
        QStringLiteral("1 час"),
        QStringLiteral("2 часа"),
        QStringLiteral("3 часа"),
        QStringLiteral("4 часа"),
        QStringLiteral("5 часов"),
        QStringLiteral("6 часов"),
        QStringLiteral("8 часов"),
        QStringLiteral("10 часов"),
        QStringLiteral("12 часов"),
        QStringLiteral("14 часов"),
        QStringLiteral("16 часов"),
        QStringLiteral("18 часов"),
        QStringLiteral("20 часов"),
        QStringLiteral("22 часа"),
        QStringLiteral("24 часа"),
        QStringLiteral("30 часов"),
        QStringLiteral("36 часов"),
        QStringLiteral("48 часов"),
    };
    return texts;
}

const QStringList &alarmTimeTexts()
{
    static const QStringList texts{
        QStringLiteral("0 часов"),
        QStringLiteral("30 минут"),
        QStringLiteral("1 час"),
        QStringLiteral("1,5 часа"),
        QStringLiteral("2 часа"),
        QStringLiteral("2,5 часа"),
        QStringLiteral("3 часа"),
    };
    return texts;
}

const QStringList &serviceLifeTexts()
{
    static const QStringList texts{
        QStringLiteral("------"),
        QStringLiteral("1 год"),
        QStringLiteral("2 года"),
        QStringLiteral("3 года"),
        QStringLiteral("4 года"),
        QStringLiteral("5 лет"),
    };
    return texts;
}

const QStringList &temperatureTexts()
{
    // The calculation note cuts the first four characters, "t = ", off these texts, so new items
    // need that prefix.
    static const QStringList texts{
        QStringLiteral("t = -10°C"),
        QStringLiteral("t = -5°C"),
        QStringLiteral("t = 0°C"),
        QStringLiteral("t = +5°C"),
        QStringLiteral("t = +10°C"),
        QStringLiteral("t = +15°C"),
        QStringLiteral("t = +20°C"),
        QStringLiteral("t = +25°C"),
        QStringLiteral("t = +30°C"),
        QStringLiteral("t = +35°C"),
        QStringLiteral("t = +40°C"),
    };
    return texts;
}

double standbyHoursAt(int standbyTimeIndex)
{
    // Unchecked: the index must be 0 to 17.
    return StandbyHours[static_cast<std::size_t>(standbyTimeIndex)];
}

double alarmHoursAt(int alarmTimeIndex)
{
    // Items are half an hour apart from zero: index 3 gives 1.5, "1,5 часа".
    return alarmTimeIndex * 0.5;
}

} // namespace toko
