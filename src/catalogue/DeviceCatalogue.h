#pragma once

#include <QStringView>
#include <cstdint>

namespace toko {

// What, beyond the catalogue currents, decides a device's consumption.
enum class DeviceParamKind : std::int32_t {
    None = 0,
    TwentyLoopPanel = 1,
    TenLoopPanel = 2,
    FourLoopPanel = 3,
    LineController = 4,
    UserDevice = 5,
};

struct CatalogueDevice {
    std::int32_t isGroupHeader; // 1: a group title, only name is meaningful
    QStringView name;
    std::int32_t supply12V;
    std::int32_t supply24V;
    double standby12V; // A, per unit
    double standby24V;
    double alarm12V;
    double alarm24V;
    DeviceParamKind paramKind;
};

struct CurrentPair {
    double standby = 0.0; // A
    double alarm = 0.0;   // A
};

// Positions 0..84 are part of the project file format and never shift.
inline constexpr int DeviceCatalogueSize = 85;
inline constexpr int UserDeviceCatalogueIndex = 84;

// The entry at a catalogue position; the position must be in 0..84.
const CatalogueDevice &catalogueDevice(int index);
bool isValidCatalogueIndex(int index);
// False for group titles, for positions outside the catalogue and for voltages other than 12 and 24.
bool isFeedable(int index, int voltage);
CurrentPair catalogueCurrents(int index, int voltage);

} // namespace toko
