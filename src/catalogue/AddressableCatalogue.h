#pragma once

#include <QStringView>

namespace toko {

// A device hanging on a two-wire addressable line.
struct AddressableDevice {
    QStringView name;
    double current; // A drawn from the line, scaled by the line factor
    double extraCurrent; // A added without the line factor
};

// Positions 0..57 are stored in project files and never shift.
inline constexpr int AddressableDeviceCount = 58;

const AddressableDevice &addressableDevice(int position);
bool isValidAddressablePosition(int position);

} // namespace toko
