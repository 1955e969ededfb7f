#pragma once

#include "catalogue/DeviceCatalogue.h"
#include "model/ProjectSettings.h"
#include "model/Selection.h"

#include <QChar>
#include <QString>
#include <QStringView>

namespace toko {

inline constexpr int MaxTitleLength = 200; // UTF-16 code units

// The project being edited: the selection, its settings and its title, all a project file
// keeps. The operations below change it; the project session (session/ProjectSession.h) runs
// them for the window and the command line.
struct Project {
    Selection selection;
    ProjectSettings settings;
    QString title; // the object or group the project is for; may be empty

    bool operator==(const Project &) const = default;
    int rowCount() const { return static_cast<int>(selection.rows.size()); }
    bool canSave() const { return !selection.rows.empty(); }
};

enum class AddResult { Refused = 0, Added = 1, Merged = 2 };

// Why an operation refused; every reason but Silent has a message for the user.
enum class Refusal { None, Silent, NotFeedable12V, NotFeedable24V, TooManyRows };

struct AddOutcome {
    AddResult result = AddResult::Refused;
    int row = -1; // the added or merged row
    Refusal reason = Refusal::None;
};

struct CopyOutcome {
    bool copied = false;
    int row = -1;
    Refusal reason = Refusal::None;
};

// The warning text of a refusal; empty for None and Silent.
QString refusalMessage(Refusal reason);

// Per-unit currents of a row at 12 or 24 V, in amperes, by its device's parameter kind.
CurrentPair unitCurrents(const SelectedDevice &row, int voltage);

// Writes the row's unitCurrents at the project's voltage as the row shows them.
void refreshRow(Project &project, int position);
void refreshAllRows(Project &project);

AddOutcome addDevice(Project &project, int catalogueIndex, int quantity);
CopyOutcome copyRow(Project &project, int position);
void removeRow(Project &project, int position);
void clearSelection(Project &project);

// Voltage switch in two steps, so the caller can ask the user between them:
// the first row that the target voltage cannot feed (-1: none, nothing to ask) ...
int firstUnfeedableRow(const Project &project, int targetVoltage);
QString voltageSwitchQuestion(int targetVoltage);
// ... then the switch itself: unfeedable rows go, the others show the new voltage's currents.
void applyVoltage(Project &project, int targetVoltage);

// What the parameter dialogs edit of a row. Each dialog shows a value taken from the row and
// hands it back; the apply operation writes it.
struct LoopLoad {
    double loopCurrent = 0.0; // mA drawn by the loop detectors
    int relayIndex = 0; // switched-on relays of a four-loop panel
    bool operator==(const LoopLoad &) const = default;
};

struct UserDeviceParams {
    QString name; // at most 140 characters are kept
    double standby12V = 0; // mA, per unit
    double alarm12V = 0;
    double standby24V = 0;
    double alarm24V = 0;
    bool operator==(const UserDeviceParams &) const = default;
};

LoopLoad loopLoadOf(const SelectedDevice &row);
void applyLoopLoad(Project &project, int position, const LoopLoad &load);
UserDeviceParams userDeviceOf(const SelectedDevice &row);
void applyUserDevice(Project &project, int position, const UserDeviceParams &params);

// Upper limit of a panel's loop current, in hundredths of a mA (6000 = 60,00 mA); 0 for a
// device without loops.
int loopCurrentLimit(DeviceParamKind kind);

// Setting changes; each value is held within its range.
void setQuantity(Project &project, int position, int quantity);
void setStandbyTimeIndex(Project &project, int index);
void setAlarmTimeIndex(Project &project, int index);
void setExtraLoadStandby(Project &project, int milliamperes);
void setExtraLoadAlarm(Project &project, int milliamperes);

// The title as typed, cut to MaxTitleLength code units (never between the halves of a pair).
// It names the project only: the calculation does not depend on it.
void setProjectTitle(Project &project, QStringView title);

int clampQuantity(int quantity);

} // namespace toko
