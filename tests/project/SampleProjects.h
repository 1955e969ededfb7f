#pragma once

// Projects that the sample files under data/ were saved from, built as a user would build them.

#include "calc/Calc.h"
#include "model/Project.h"

#include <QString>
#include <functional>
#include <vector>

namespace toko::samples {

inline constexpr double VersionTag = 7.0; // product version 1.6.1.55
inline constexpr int FixedDevice = 1; // a dual-voltage device without parameters
inline constexpr int Only12VDevice = 9;
inline constexpr int TwentyLoopPanel = 15;
inline constexpr int FourLoopPanel = 20;
inline constexpr int LineController = 45;
inline constexpr int UserDevice = 84;

inline SelectedDevice &added(Project &p, int catalogueIndex, int quantity)
{
    const AddOutcome outcome = addDevice(p, catalogueIndex, quantity);
    return p.selection.rows.at(static_cast<std::size_t>(outcome.row));
}

// One user device of four units, per unit standbyMilli / alarmMilli at both voltages.
inline Project userDeviceProject(int voltage, double standbyMilli, double alarmMilli, const QString &name)
{
    Project p;
    p.settings.supplyVoltage = voltage;
    SelectedDevice &row = added(p, UserDevice, 4);
    row.displayName = name;
    row.userStandby12V = row.userStandby24V = standbyMilli;
    row.userAlarm12V = row.userAlarm24V = alarmMilli;
    refreshAllRows(p);
    return p;
}

// 12 V, 4 × 50 / 150 mA: Is 0.2 A, Ia 0.6 A.
inline Project worked12V()
{
    return userDeviceProject(12, 50, 150, QStringLiteral("Извещатели"));
}

// 24 V, 4 × 125 / 250 mA: Is 0.5 A, Ia 1.0 A.
inline Project worked24V()
{
    return userDeviceProject(24, 125, 250, QStringLiteral("Оповещатели"));
}

// Every kind of row: a fixed device, panels with loop currents and relays, two line controllers
// with different lists, a user device with an empty name; loads at both ends of their range.
inline Project mixed()
{
    Project p;
    p.settings.standbyTimeIndex = 17;
    p.settings.alarmTimeIndex = 0;
    p.settings.extraLoadStandby = 0;
    p.settings.extraLoadAlarm = 3000;
    added(p, FixedDevice, 3);
    added(p, TwentyLoopPanel, 2).loopCurrent = 12.34;
    SelectedDevice &four = added(p, FourLoopPanel, 1);
    four.loopCurrent = 10.0;
    four.relayIndex = 2;
    SelectedDevice &first = added(p, LineController, 1);
    first.lineCount = 2;
    first.lineDeviceType[0] = 3;
    first.lineDeviceQty[0] = 10;
    first.lineDeviceType[1] = 57;
    first.lineDeviceQty[1] = 100;
    SelectedDevice &second = added(p, LineController, 2);
    second.lineCount = 1;
    second.lineDeviceType[0] = 0;
    second.lineDeviceQty[0] = 1;
    SelectedDevice &user = added(p, UserDevice, 20);
    user.displayName.clear();
    user.userStandby12V = 0.5;
    user.userAlarm12V = 9999;
    refreshAllRows(p);
    return p;
}

// The 12 V worked example with a title and the conditions of an old battery in the cold
// (2 years, 0 °C): both travel in the file's extension.
inline Project titledCold()
{
    Project p = worked12V();
    setProjectTitle(p, QStringLiteral("Склад № 2, группа «Север»"));
    applyBatteryConditions(p.settings, {2, 2});
    return p;
}

struct Sample {
    const char *fileName;
    std::function<Project()> build;
};

inline const std::vector<Sample> &allSamples()
{
    static const std::vector<Sample> samples{
        {"worked-12v.cnfg", worked12V},
        {"worked-24v.cnfg", worked24V},
        {"mixed.cnfg", mixed},
        {"titled-cold.cnfg", titledCold},
    };
    return samples;
}

} // namespace toko::samples
