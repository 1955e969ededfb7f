#pragma once

#include <QStringView>
#include <cstdint>
#include <span>

namespace toko {

enum class InterfaceKind : std::int32_t {
    Rs485 = 0,
    Relay = 1,
    OpenCollector = 2,
    NoInterface = 3,
};

struct PowerSupplyModel {
    std::int32_t boxIndex; // BatteryBoxes position, or -1 when no box fits
    QStringView name;
    double outputCurrent; // A
    double ownCurrent; // A, added to the load while the supply is assessed
    double batteryCapacity; // Ah in the supply's own housing
    InterfaceKind interfaceKind;
    double idleMainsPower; // VA at zero output
    double fullMainsPower; // VA at the rated output
    QStringView link;
};

struct BatteryBox {
    QStringView name;
    double capacity; // Ah added to the supply's own batteries
    QStringView link;
};

inline constexpr int PowerSupplies12VCount = 25;
inline constexpr int PowerSupplies24VCount = 13;
inline constexpr int BatteryBoxCount = 4;
inline constexpr int InterfaceKindCount = 4;

// The supply table of a voltage: 25 models at 12 V, 13 at 24 V (any other voltage: the 24 V table).
std::span<const PowerSupplyModel> activeSupplyTable(int voltage);
std::span<const PowerSupplyModel> powerSupplies12V();
std::span<const PowerSupplyModel> powerSupplies24V();
const BatteryBox &batteryBox(int position);
QStringView interfaceKindName(InterfaceKind kind);

} // namespace toko
