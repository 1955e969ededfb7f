#pragma once

#include "calc/Calc.h"
#include "catalogue/AddressableCatalogue.h"

namespace toko::bench {

// The heaviest project a user can build: 30 rows, most of them line controllers with a
// full list of 40 addressable types, the rest panels with loop currents and user devices,
// all at the largest quantity, so every supply search runs through all capacities.
inline Workspace heaviestWorkspace()
{
    Workspace ws;
    Project &p = ws.project;
    p.settings.standbyTimeIndex = 17;
    p.settings.alarmTimeIndex = 6;
    p.settings.extraLoadStandby = 3000;
    p.settings.extraLoadAlarm = 3000;
    for (int i = 0; i < 24; ++i) {
        const AddOutcome added = addDevice(p, i % 2 ? 45 : 46, 20);
        SelectedDevice &row = p.selection.rows[static_cast<std::size_t>(added.row)];
        row.lineCount = 40;
        for (int j = 0; j < 40; ++j) {
            row.lineDeviceType[static_cast<std::size_t>(j)] = (i + j) % 58;
            row.lineDeviceQty[static_cast<std::size_t>(j)] = 3;
        }
    }
    for (int index : {15, 19, 20}) {
        const AddOutcome added = addDevice(p, index, 20);
        p.selection.rows[static_cast<std::size_t>(added.row)].loopCurrent = 12.0;
        p.selection.rows[static_cast<std::size_t>(added.row)].relayIndex = index == 20 ? 2 : 0;
    }
    for (int i = 0; i < 3; ++i) {
        const AddOutcome added = addDevice(p, 84, 20);
        p.selection.rows[static_cast<std::size_t>(added.row)].userStandby12V = 1234 + i;
        p.selection.rows[static_cast<std::size_t>(added.row)].userAlarm12V = 2345 + i;
    }
    refreshAllRows(p);
    return ws;
}

// The longest listing: 30 rows (user devices of 5 mA standby and 15 mA alarm) at 12 V, a load
// that 24 of the 25 supplies carry, so the listing, its texts and its reserve times are all there.
inline Workspace heaviestListingWorkspace()
{
    Workspace ws;
    Project &p = ws.project;
    for (int i = 0; i < 30; ++i) {
        const AddOutcome added = addDevice(p, 84, 1);
        SelectedDevice &row = p.selection.rows[static_cast<std::size_t>(added.row)];
        row.userStandby12V = 5;
        row.userAlarm12V = 15;
    }
    refreshAllRows(p);
    return ws;
}

// The longest note and the largest report: 30 line controllers with 40 addressable types each
// (1230 device-table lines over many pages), calculated, the first supply of a full listing chosen.
inline Workspace largestLineWorkspace()
{
    Workspace ws = heaviestWorkspace();
    Project &p = ws.project;
    clearSelection(p);
    p.settings.extraLoadStandby = 0;
    p.settings.extraLoadAlarm = 0;
    for (int i = 0; i < MaxSelectedRows; ++i) {
        const AddOutcome added = addDevice(p, i % 2 ? 45 : 46, 1);
        SelectedDevice &row = p.selection.rows[static_cast<std::size_t>(added.row)];
        row.lineCount = MaxLineEntries;
        for (std::size_t j = 0; j < MaxLineEntries; ++j) {
            row.lineDeviceType[j] = static_cast<int>((static_cast<std::size_t>(i) + j) % AddressableDeviceCount);
            row.lineDeviceQty[j] = 1;
        }
    }
    refreshAllRows(p);
    CalculateBudget(ws, true);
    ChooseSupply(ws, 0);
    return ws;
}

} // namespace toko::bench
