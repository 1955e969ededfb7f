/*
 * Turns a temperature row and a discharge rate into the usable fraction of a battery's capacity,
 * and stores chosen operating conditions in the project settings. Both public lookups run through
 * one interpolation template, so the plain factor and the recorded working agree. The temperature
 * index is used directly as a table row there, so callers must pass 0 to 10.
 */
#include "calc/BatteryModel.h"

#include <cassert>

namespace toko {

// Columns follow DischargeRateGrid, so the two must change together. Warm rows exceed 1 at the
// slowest rate.
const std::array<std::array<double, DischargeRateCount>, 11> CapacityAvailability{{
    {0.75, 0.67, 0.56, 0.34, 0.22, 0.09}, // -10 °C
    {0.80, 0.71, 0.62, 0.38, 0.26, 0.13}, // -5 °C
    {0.83, 0.75, 0.65, 0.43, 0.30, 0.17}, // 0 °C
    {0.87, 0.79, 0.69, 0.46, 0.34, 0.20}, // +5 °C
    {0.90, 0.83, 0.73, 0.49, 0.37, 0.23}, // +10 °C
    {0.94, 0.86, 0.76, 0.53, 0.40, 0.27}, // +15 °C
    {0.97, 0.89, 0.79, 0.56, 0.43, 0.30}, // +20 °C
    {1.00, 0.93, 0.82, 0.59, 0.46, 0.32}, // +25 °C
    {1.03, 0.95, 0.84, 0.62, 0.49, 0.34}, // +30 °C
    {1.05, 0.97, 0.87, 0.64, 0.52, 0.37}, // +35 °C
    {1.07, 0.99, 0.89, 0.66, 0.54, 0.40}, // +40 °C
}};

float batteryFactorK(int serviceLifeIndex)
{
    assert(serviceLifeIndex >= 0 && serviceLifeIndex < static_cast<int>(ServiceLifePercent.size()));
    const double percent = ServiceLifePercent[static_cast<std::size_t>(serviceLifeIndex)];
    return static_cast<float>(percent * 0.01);
}

OperatingConditions operatingConditionsOf(const ProjectSettings &settings)
{
    return {settings.serviceLifeIndex, settings.temperatureIndex};
}

bool applyBatteryConditions(ProjectSettings &settings, const OperatingConditions &conditions)
{
    const int life = conditions.serviceLifeIndex;
    const int temperature = conditions.temperatureIndex;
    if (life < 0 || life >= ServiceLifeCount || temperature < 0 || temperature >= TemperatureCount)
        return false;
    // Compared before the assignments below, which would make both sides equal. Texts and K are
    // rewritten even when neither index changed.
    const bool changed = life != settings.serviceLifeIndex || temperature != settings.temperatureIndex;
    settings.serviceLifeIndex = life;
    settings.temperatureIndex = temperature;
    settings.serviceLifeText = serviceLifeTexts().at(life);
    settings.temperatureText = temperatureTexts().at(temperature);
    settings.batteryFactorK = batteryFactorK(life);
    return changed;
}

namespace {

// The interpolation, written once; interval receives the grid interval when asked for.
template <bool Record> double interpolate(int temperatureIndex, double rate, int *interval)
{
    const auto &A = CapacityAvailability[static_cast<std::size_t>(temperatureIndex)];
    const auto &G = DischargeRateGrid;
    if (rate <= G[0]) {
        if constexpr (Record)
            *interval = -1;
        return A[0];
    }
    if (rate >= G[5]) {
        if constexpr (Record)
            *interval = 5;
        return A[5];
    }
    std::size_t i = 0;
    // Stopping at 4 keeps i + 1 inside the grid. A NaN rate fails every comparison, ends here at 4
    // and gives a NaN result.
    while (i < 4 && !(G[i] <= rate && rate < G[i + 1]))
        ++i;
    if constexpr (Record)
        *interval = static_cast<int>(i);
    const double dA = A[i + 1] - A[i];
    const double dG = G[i + 1] - G[i];
    // For example, rate 0.5 at +25 °C falls in interval 2: 0.82 + 0.3 * (0.59 - 0.82) / 0.8 =
    // 0.73375.
    return A[i] + (rate - G[i]) * dA / dG;
}

} // namespace

double availabilityFactor(int temperatureIndex, double rate)
{
    // The null pointer is never written through: with Record false those stores are not compiled
    // in.
    return interpolate<false>(temperatureIndex, rate, nullptr);
}

AvailabilityWorking availabilityWorking(int temperatureIndex, double rate)
{
    AvailabilityWorking working;
    working.rate = rate;
    working.factor = interpolate<true>(temperatureIndex, rate, &working.interval);
    return working;
}

} // namespace toko
