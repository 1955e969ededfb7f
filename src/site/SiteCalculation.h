#pragma once

// A site's groups calculated as the window calculates one project ("Рассчитать", then the
// chosen supply picked in the listing), and what the site's documents show of them: one summary
// line per group with the site's totals, and the equipment list.

#include "calc/Calc.h"
#include "site/Site.h"

#include <QString>
#include <vector>

namespace toko {

// One group after its full calculation. The workspace is what the window shows for the group;
// full holds the figures before a supply is chosen (what "budget --json" reports as such).
struct CalculatedGroup {
    Workspace workspace;
    BudgetResult full;
};

// The listing row that lists this supply with this box; -1 when the listing does not hold it.
int listingRowOf(const BudgetDisplay &display, const SupplyChoice &choice);
// The supply the workspace shows chosen; none when no listing row is chosen.
SupplyChoice chosenSupplyOf(const Workspace &workspace);

// Runs the full calculation of the group's project and picks its chosen supply when the listing
// still holds it. Without rows, the group is calculated as an empty project is.
CalculatedGroup calculateGroup(const SiteGroup &group, QChar decimalSeparator);
std::vector<CalculatedGroup> calculateSite(const Site &site, QChar decimalSeparator);

enum class GroupState {
    Ready, // a supply is chosen and carries the group
    NoRows, // nothing to calculate
    NoSupplyFits, // no listed supply can carry the group
    NoSupplyChosen, // supplies are listed, none chosen (or the chosen one no longer fits)
};

// A battery set: count batteries of one nominal voltage and capacity.
struct BatterySet {
    int count = 0;
    int nominalVoltage = 12; // V
    double capacity = 0.0; // Ah of one battery

    bool operator==(const BatterySet &) const = default;
};

// The batteries a supply holds at a voltage (12 V batteries, in series for 24 V, in parallel
// strings where one battery does not give the capacity), and those of a battery box.
BatterySet supplyBatteries(const PowerSupplyModel &supply, int voltage);
BatterySet boxBatteries(const BatteryBox &box, int voltage);
// "2 × 12 В 17 А*ч"
QString batterySetText(const BatterySet &set, QChar decimalSeparator);

struct GroupSummary {
    QString name;
    int voltage = 12;
    GroupState state = GroupState::NoRows;
    double standbyCurrent = 0.0; // A, the devices and additional loads
    double alarmCurrent = 0.0;
    double minCapacity = 0.0; // Ah, the least battery capacity the group needs
    QString supplyName; // empty unless Ready
    QString batteriesText; // the supply's set, and the box with its set when one is listed
    double reserveHours = 0.0; // standby hours the chosen set carries
    double heatStandby = 0.0; // W, equipment and supply
    double heatAlarm = 0.0;
    double mainsStandby = 0.0; // VA
    double mainsAlarm = 0.0;
};

struct SiteSummary {
    std::vector<GroupSummary> groups;
    // Currents of groups of one voltage add up; heat and mains power of the whole site do.
    double standbyCurrent12V = 0.0;
    double alarmCurrent12V = 0.0;
    double standbyCurrent24V = 0.0;
    double alarmCurrent24V = 0.0;
    double heatStandby = 0.0;
    double heatAlarm = 0.0;
    double mainsStandby = 0.0;
    double mainsAlarm = 0.0;
    int readyGroups = 0;
};

SiteSummary summarizeSite(const Site &site, const std::vector<CalculatedGroup> &groups);
// The mark a group list shows for a state; empty for Ready.
QString groupStateText(GroupState state);

// The equipment list of the whole site, in the columns Russian design documents list equipment in.
enum class EquipmentSection { Supplies, Batteries, Boxes, Devices };

struct EquipmentLine {
    EquipmentSection section = EquipmentSection::Devices;
    int position = 0; // 1, 2, ... over the whole equipment list
    QString name; // name and technical data
    QString type; // type, mark
    QString supplier;
    QString unit; // "шт."
    int quantity = 0;
    QString note; // the groups it is used in

    bool operator==(const EquipmentLine &) const = default;
};

struct EquipmentList {
    std::vector<EquipmentLine> lines; // supplies, batteries, boxes, devices, in this order
    QStringList warnings; // one line per group whose supply is not in the equipment list
};

EquipmentList listSiteEquipment(const Site &site, const std::vector<CalculatedGroup> &groups);

// The column titles of the equipment list, in order.
QStringList equipmentColumnTitles();
QString equipmentSectionTitle(EquipmentSection section);

} // namespace toko
