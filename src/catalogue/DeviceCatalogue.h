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
    bool isGroupHeader; // a group title: only name is meaningful
    QStringView name;
    bool supply12V; // may be fed from 12 V
    bool supply24V; // may be fed from 24 V
    double standby12V; // A, per unit
    double standby24V;
    double alarm12V;
    double alarm24V;
    DeviceParamKind paramKind;
};

struct CurrentPair {
    double standby = 0.0; // A
    double alarm = 0.0; // A
};

// Positions 0..84 are part of the project file format and never shift.
inline constexpr int DeviceCatalogueSize = 85;
inline constexpr int UserDeviceCatalogueIndex = 84;
// One entry of each parameter kind and of each voltage restriction, for the samples and tests.
inline constexpr int TwentyLoopPanelIndex = 15;
inline constexpr int TenLoopPanelIndex = 19;
inline constexpr int FourLoopPanelIndex = 20;
inline constexpr int LineControllerIndex = 45;
inline constexpr int Only12VDeviceIndex = 25;
inline constexpr int Only24VDeviceIndex = 77;

// The entry at a catalogue position; the position must be in 0..84.
const CatalogueDevice &catalogueDevice(int index);
bool isValidCatalogueIndex(int index);
// False for group titles, for positions outside the catalogue and for voltages other than 12 and 24.
bool isFeedable(int index, int voltage);
CurrentPair catalogueCurrents(int index, int voltage);

} // namespace toko
