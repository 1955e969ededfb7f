#pragma once

#include "model/ProjectSettings.h"

#include <array>
#include <cstdint>

namespace toko {

inline constexpr int DischargeRateCount = 6;

// Remaining usable capacity by service life, percent; indexed by serviceLifeIndex.
inline constexpr std::array<std::uint8_t, 6> ServiceLifePercent{100, 95, 90, 85, 78, 73};
// Discharge rates (current / nominal capacity, 1/h) at which availability is tabulated.
inline constexpr std::array<double, DischargeRateCount> DischargeRateGrid{0.05, 0.1, 0.2, 1, 2, 3};
// Available fraction of the nominal capacity: rows by temperatureIndex (-10 °C … +40 °C).
extern const std::array<std::array<double, DischargeRateCount>, 11> CapacityAvailability;

// K: the service-life percent × 0.01, held in single precision.
float batteryFactorK(int serviceLifeIndex);

// The battery's operating conditions as the conditions dialog and the command line choose them.
struct OperatingConditions {
    int serviceLifeIndex = 0; // 0 … 5
    int temperatureIndex = 7; // 0 … 10
    bool operator==(const OperatingConditions &) const = default;
};

OperatingConditions operatingConditionsOf(const ProjectSettings &settings);

// Accepts operating conditions: stores both indices and their item texts, and K from the
// service life. True when an index changed, so the budget is due again; indices outside the
// lists change nothing and answer false.
bool applyBatteryConditions(ProjectSettings &settings, const OperatingConditions &conditions);

// Available fraction at a temperature row and a discharge rate, interpolated linearly
// between grid points and held at the grid's ends.
double availabilityFactor(int temperatureIndex, double rate);

// How availabilityFactor reached its value, for a note that shows the working.
struct AvailabilityWorking {
    double rate = 0.0;
    int interval = -1; // i of the grid interval Gi <= rate < Gi+1; -1 at or below G0, 5 at or above G5
    double factor = 0.0;
};
AvailabilityWorking availabilityWorking(int temperatureIndex, double rate);

} // namespace toko
