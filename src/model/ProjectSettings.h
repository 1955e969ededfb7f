#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace toko {

inline constexpr int StandbyTimeCount = 18;
inline constexpr int AlarmTimeCount = 7;
inline constexpr int MaxExtraLoad = 3000; // mA
inline constexpr int ServiceLifeCount = 6;
inline constexpr int TemperatureCount = 11;

// Standby backup times offered by ChasS, in hours.
inline constexpr std::array<double, StandbyTimeCount> StandbyHours{
    1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 30, 36, 48};

struct ProjectSettings {
    int supplyVoltage = 12; // 12 or 24
    int standbyTimeIndex = 14; // "24 часа"
    int alarmTimeIndex = 2; // "1 час"
    int extraLoadStandby = 0; // mA, 0..3000
    int extraLoadAlarm = 0; // mA, 0..3000
    int serviceLifeIndex = 0; // battery conditions; not stored in project files
    int temperatureIndex = 7; // "t = +25°C"
    QString serviceLifeText; // as last accepted in the conditions dialog, for the report
    QString temperatureText = QStringLiteral("t = +25°C");
    float batteryFactorK = 1.0f;

    bool operator==(const ProjectSettings &) const = default;
};

// Item texts of the settings' lists, in item order.
const QStringList &standbyTimeTexts();
const QStringList &alarmTimeTexts();
const QStringList &serviceLifeTexts();
const QStringList &temperatureTexts();

double standbyHoursAt(int standbyTimeIndex);
double alarmHoursAt(int alarmTimeIndex);

} // namespace toko
