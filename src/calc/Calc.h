#pragma once

// The power budget of one power group: totals, minimum battery capacity, the listing of
// suitable supplies and the figures of a chosen supply. Everything a window or a report
// shows of a calculation is held here as text, so both show exactly the same.

#include "calc/BatteryModel.h"
#include "catalogue/SupplyCatalogue.h"
#include "model/Project.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace toko {

inline constexpr int StandardCapacityCount = 9;
// Battery capacities the search tries, Ah, in this order; no supply holds 500 Ah.
inline constexpr std::array<double, StandardCapacityCount> StandardCapacities{4.5, 7, 17, 26, 40, 51, 52, 80, 500};

inline constexpr int ResultRowCount = 6;
inline constexpr int SupplyListRowCount = 25;

enum ResultRow {
    TotalCurrentRow = 0,
    MinCapacityRow = 1, // one value cell spanning both columns: the standby text
    EquipmentHeatRow = 2,
    SupplyHeatRow = 3,
    TotalHeatRow = 4,
    MainsPowerRow = 5,
};

QStringView resultCaption(int row);
QStringView normalListingCaption();
QStringView recommendationCaption();
// The line under the result rows that tells how long the chosen supply's battery lasts.
QStringView reserveCaption();

// What the required-capacity formula reads of the project.
struct BatteryConditions {
    double standbyHours = 0.0;
    double alarmHours = 0.0;
    float batteryFactorK = 1.0f;
    int temperatureIndex = 7;
};

BatteryConditions batteryConditionsOf(const ProjectSettings &settings);

// Capacity needed to carry Is for Ts hours, then Ia for Ta hours, judged against nominal C.
double requiredCapacity(
    const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent, double nominalCapacity);

struct CapacitySearch {
    int position = -1; // in StandardCapacities; -1: none suffices
    double lastRequired = 0.0; // the requiredCapacity computed last
};
CapacitySearch findStandardCapacity(const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent);

inline constexpr double MaxReserveHours = 999.9;

// Standby hours a battery of nominal capacity C carries the currents for, the alarm time as set:
// the largest t of 0.1, 0.2, ... 999.9 h for which requiredCapacity with the standby time t does
// not exceed C; 0 when no t does. The currents include the supply's own current.
double reserveHours(
    const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent, double nominalCapacity);

// Every intermediate value of one requiredCapacity, as the formula computes it: a calculation
// note shows these, so it never works a figure out a second time.
struct CapacityWorking {
    double standbyCurrent = 0.0; // Is'
    double alarmCurrent = 0.0; // Ia'
    double nominalCapacity = 0.0; // C
    double K = 0.0;
    AvailabilityWorking standbyAvailability; // at the rate Is' / C
    AvailabilityWorking alarmAvailability; // at the rate Ia' / C
    double kS = 0.0;
    double kA = 0.0;
    double T = 0.0;
    double wS = 0.0;
    double wA = 0.0;
    double required = 0.0;
};
CapacityWorking requiredCapacityWorking(
    const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent, double nominalCapacity);
// The capacities findStandardCapacity tries, in order, up to the first that suffices (or all).
std::vector<CapacityWorking> standardCapacityTrials(
    const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent);

struct BudgetResult {
    double voltage = 0.0;
    double standbyHours = 0.0;
    double alarmHours = 0.0;
    double standbyCurrent = 0.0;
    double alarmCurrent = 0.0;
    double standbyPower = 0.0;
    double alarmPower = 0.0;
    double minBatteryCapacity = 0.0;
    double supplyHeatStandby = 0.0;
    double supplyHeatAlarm = 0.0;
    double totalHeatStandby = 0.0;
    double totalHeatAlarm = 0.0;
    double mainsPowerStandby = 0.0;
    double mainsPowerAlarm = 0.0;
    double reserveHours = 0.0; // standby hours the chosen supply's battery set carries
};

struct ResultRowTexts {
    QString standby;
    QString alarm;
    bool operator==(const ResultRowTexts &) const = default;
};

// One line of the supply listing, as shown.
struct SupplyListRow {
    int supplyIndex = -1; // in the active supply table; -1: the row lists nothing
    int boxIndex = 0; // battery box listed with the supply, -1 for the supply alone
    bool choiceVisible = false;
    bool choiceChecked = false;
    QString supplyLink;
    QString plusText;
    QString boxLink;
    QString outputCell;
    QString capacityCell;
    QString interfaceCell;
    QString supplyUrl;
    QString boxUrl;
    double reserveHours = 0.0; // standby hours the listed battery set carries (full mode)
    bool operator==(const SupplyListRow &) const = default;
};

struct BudgetDisplay {
    std::array<ResultRowTexts, ResultRowCount> results;
    QString caption = normalListingCaption().toString();
    bool captionIsRecommendation = false; // drawn in red
    std::array<SupplyListRow, SupplyListRowCount> listing;
    int scannedRowCount = 0; // size of the supply table of the last calculation with rows
    int chosenRow = -1;
    QString reserveLine; // reserveCaption() and the chosen supply's reserve time; empty until one is chosen
    bool operator==(const BudgetDisplay &) const = default;
};

// The project with the figures and texts of its last calculation.
struct Workspace {
    Project project;
    BudgetResult result;
    BudgetDisplay display;
    QChar decimalSeparator = QLatin1Char(','); // of the display's texts
};

// Empties the result cells and the listing.
void ClearResults(Workspace &workspace);
// Full mode: totals, equipment power and the listing; refresh mode: totals, capacity and caption.
void CalculateBudget(Workspace &workspace, bool fullMode);
// Fills supplyIndex / boxIndex of the listing rows in listing order.
void AssessSupplies(Workspace &workspace);
void UpdateMinimumCapacity(Workspace &workspace, int listingPosition);
void ShowListing(Workspace &workspace);
void ShowListingCaption(Workspace &workspace);
// The user picked listing row k: heat, total heat, mains power, capacity and reserve time for
// that supply.
void ChooseSupply(Workspace &workspace, int listingPosition);

// Number of listed supplies (rows with a supply, from the top).
int listedSupplyCount(const BudgetDisplay &display);

// A row's share of the totals: the shown per-unit currents times the quantity, A.
CurrentPair rowCurrents(const SelectedDevice &row);
// The additional loads in amperes.
CurrentPair extraLoadCurrents(const ProjectSettings &settings);

// The requiredCapacity behind UpdateMinimumCapacity for a listing row; none for an empty row.
std::optional<CapacityWorking> listingCapacityWorking(const Workspace &workspace, int listingPosition);

// What ChooseSupply works out for a supply, in its order.
struct SupplyFigures {
    double mainsStandbyByLoad = 0.0; // interpolated on the load, before the 1.2 floor
    double mainsAlarmByLoad = 0.0;
    double heatStandby = 0.0;
    double heatAlarm = 0.0;
    double totalHeatStandby = 0.0;
    double totalHeatAlarm = 0.0;
    double mainsStandby = 0.0; // after the floor
    double mainsAlarm = 0.0;
};
SupplyFigures supplyFigures(const PowerSupplyModel &supply, const BudgetResult &result);

} // namespace toko
