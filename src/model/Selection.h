#pragma once

#include "catalogue/DeviceCatalogue.h"

#include <QString>
#include <array>
#include <vector>

namespace toko {

inline constexpr int MaxSelectedRows = 30;
inline constexpr int MaxLineEntries = 40;
inline constexpr int MinQuantity = 1;
inline constexpr int MaxQuantity = 20;
inline constexpr int MaxDisplayNameLength = 140;

// One row of the selection: a catalogue device, its quantity and the parameters that refine it.
struct SelectedDevice {
    int catalogueIndex = 0;
    QString displayName; // catalogue name, or the user's own name for a UserDevice row
    // Per-unit currents, A, as the row shows them (shownValue, 3 decimals): the budget adds up
    // exactly the figures the user sees.
    double unitStandby = 0.0;
    double unitAlarm = 0.0;
    int quantity = MinQuantity;
    int lineCount = 0; // used entries of the two arrays below
    std::array<int, MaxLineEntries> lineDeviceType{}; // addressable-device positions
    std::array<int, MaxLineEntries> lineDeviceQty{};
    double loopCurrent = 0.0; // mA drawn by the loop detectors
    int relayIndex = 0; // switched-on relays of a four-loop panel: 0, 1 or 2
    double userStandby12V = 0.0; // mA, per unit
    double userAlarm12V = 0.0;
    double userStandby24V = 0.0;
    double userAlarm24V = 0.0;

    bool operator==(const SelectedDevice &) const = default;
};

// The ordered rows of one power group, at most 30.
struct Selection {
    std::vector<SelectedDevice> rows;

    bool operator==(const Selection &) const = default;
};

} // namespace toko
