/*
 * Checks the power budget from device currents to the listed supplies and the figures of a chosen
 * one. Each test builds a workspace with known totals and lets CalculateBudget fill ws.result with
 * numbers and ws.display with texts and listing rows; ChooseSupply then works on a row of that
 * listing, so it needs a calculation first. The flag of CalculateBudget decides between the full
 * display and a refresh that leaves most of it blank. Numbers and texts are checked separately,
 * because the texts are rounded.
 */
#include "calc/Calc.h"
#include "catalogue/SupplyCatalogue.h"
#include "model/NumberFormat.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toko;

namespace {

constexpr int UserDevice = UserDeviceCatalogueIndex;

// A project whose totals are exactly the given currents: one user device of four units.
Workspace workspaceWith(int voltage, double standbyAmperes, double alarmAmperes)
{
    // The currents go in as milliamperes per unit: 0.2 A in standby becomes 0.2 * 1000 / 4 = 50 mA
    // for each of the four units.
    Workspace ws;
    Project &p = ws.project;
    p.settings.supplyVoltage = voltage;
    const AddOutcome added = addDevice(p, UserDevice, 4);
    EXPECT_EQ(added.result, AddResult::Added);
    SelectedDevice &row = p.selection.rows[0];
    const double standbyMilli = standbyAmperes * 1000 / 4;
    const double alarmMilli = alarmAmperes * 1000 / 4;
    // Both voltage variants get the same current, so the totals don't depend on the voltage a test
    // asks for.
    row.userStandby12V = row.userStandby24V = standbyMilli;
    row.userAlarm12V = row.userAlarm24V = alarmMilli;
    // Brings the row's unit currents up to date with the fields just set; the calculation works
    // from those rounded unit values.
    refreshRow(p, 0);
    return ws;
}

struct Listed {
    int supply; // 1-based label number
    int box; // 1-based box label, 0: none
    bool operator==(const Listed &) const = default;
};

// The listing in label numbers. The array has a fixed length, and the first negative supplyIndex
// ends the used part. A boxIndex of -1 becomes box 0, meaning none.
std::vector<Listed> listing(const Workspace &ws)
{
    std::vector<Listed> out;
    for (const auto &row : ws.display.listing) {
        if (row.supplyIndex < 0)
            break;
        out.push_back({row.supplyIndex + 1, row.boxIndex + 1});
    }
    return out;
}

std::vector<Listed> unboxed(std::initializer_list<int> labels)
{
    std::vector<Listed> out;
    for (int l : labels)
        out.push_back({l, 0});
    return out;
}

// Each listed row shows its own supply's output current and battery set, whatever figures other
// rows share with it.
void expectOwnFigures(const Workspace &ws)
{
    // supplyIndex counts within the table of the project's voltage, so the same index means
    // another supply at 12 V than at 24 V.
    const auto table = activeSupplyTable(ws.project.settings.supplyVoltage);
    // QString::number writes a point whatever the locale; the cells use a comma.
    const auto shown = [](double value) { return QString::number(value, 'f', 1).replace(u'.', u','); };
    for (int k = 0; k < listedSupplyCount(ws.display); ++k) {
        const SupplyListRow &row = ws.display.listing[static_cast<std::size_t>(k)];
        const PowerSupplyModel &supply = table[static_cast<std::size_t>(row.supplyIndex)];
        // The battery set shown is the supply's own capacity plus that of the box, when the row
        // has one.
        const double capacity = supply.batteryCapacity + (row.boxIndex >= 0 ? batteryBox(row.boxIndex).capacity : 0.0);
        EXPECT_EQ(row.outputCell, QStringLiteral("Iout = ") + shown(supply.outputCurrent) + QStringLiteral(" А")) << k;
        EXPECT_EQ(row.capacityCell, QStringLiteral(" АКБ = ") + shown(capacity) + QStringLiteral(" А*ч")) << k;
    }
}

} // namespace

TEST(Budget, WorkedExampleAtTwelveVolts)
{
    Workspace ws = workspaceWith(12, 0.2, 0.6);
    ASSERT_EQ(formatCurrent(ws.project.selection.rows[0].unitStandby, u','), QStringLiteral("0,050"));
    ASSERT_EQ(formatCurrent(ws.project.selection.rows[0].unitAlarm, u','), QStringLiteral("0,150"));
    CalculateBudget(ws, true);

    EXPECT_NEAR(ws.result.standbyCurrent, 0.2, 1e-15);
    EXPECT_NEAR(ws.result.alarmCurrent, 0.6, 1e-15);
    // The charge is 0.23 A * 24 h + 0.63 A * 1 h = 6.15 Ah, each current including 0.03 A for the
    // supply itself. It is divided by the time-weighted availability at 7 Ah: 0.23 / 7 is below
    // 0.05 and gives 1.00, 0.63 / 7 = 0.09 gives 0.944, so (24 + 0.944) / 25. The result is 6.164
    // Ah.
    EXPECT_NEAR(ws.result.minBatteryCapacity, 25 * (0.23 * 24 + 0.63) / (24 + 0.944), 1e-12);
    const auto &r = ws.display.results;
    EXPECT_EQ(r[TotalCurrentRow].standby, QStringLiteral("0,200 А"));
    EXPECT_EQ(r[TotalCurrentRow].alarm, QStringLiteral("0,600 А"));
    EXPECT_EQ(r[MinCapacityRow].standby, QStringLiteral("6,164 А*ч"));
    EXPECT_TRUE(r[MinCapacityRow].alarm.isEmpty());
    // Equipment heat is current times voltage: 0.2 A * 12 V = 2.4 W and 0.6 A * 12 V = 7.2 W.
    EXPECT_EQ(r[EquipmentHeatRow].standby, QStringLiteral("2,400 Вт"));
    EXPECT_EQ(r[EquipmentHeatRow].alarm, QStringLiteral("7,200 Вт"));
    // These rows depend on a particular supply and stay empty until one is chosen.
    for (int row : {SupplyHeatRow, TotalHeatRow, MainsPowerRow})
        EXPECT_EQ(r[row], ResultRowTexts{});

    // 24 of 25, grouped RS-485, relay, open collector / none; PS12-05 (4.5 Ah, no box) is missing.
    EXPECT_EQ(
        listing(ws), unboxed({10, 11, 12, 17, 18, 19, 20, 22, 3, 8, 9, 13, 14, 21, 23, 24, 1, 2, 4, 6, 7, 15, 16, 25}));
    EXPECT_EQ(ws.display.caption, normalListingCaption());
    EXPECT_FALSE(ws.display.captionIsRecommendation);
    EXPECT_EQ(ws.display.scannedRowCount, 25);

    const SupplyListRow &first = ws.display.listing[0];
    // Label 10 is index 9 in the supply table.
    EXPECT_EQ(first.supplyLink, powerSupplies12V()[9].name);
    EXPECT_EQ(first.supplyUrl, powerSupplies12V()[9].link);
    EXPECT_EQ(first.outputCell, QStringLiteral("Iout = 2,0 А"));
    EXPECT_EQ(first.capacityCell, QStringLiteral(" АКБ = 7,0 А*ч"));
    EXPECT_EQ(first.interfaceCell, QStringLiteral(" RS-485"));
    EXPECT_TRUE(first.plusText.isEmpty());
    EXPECT_TRUE(first.choiceVisible);
    EXPECT_FALSE(first.choiceChecked);
    // With 24 supplies listed, index 24 is the first unused row and offers no choice.
    EXPECT_FALSE(ws.display.listing[24].choiceVisible);
    expectOwnFigures(ws);
}

TEST(Budget, SearchForPs1205StopsAtSevenAmpereHours)
{
    Workspace ws = workspaceWith(12, 0.2, 0.6);
    CalculateBudget(ws, true);
    // The totals 0.2 and 0.6 A plus 0.04 A for the supply itself. The charge alone is 0.24 * 24 +
    // 0.64 = 6.4 Ah, so 4.5 Ah fails and the search moves on to 7 Ah, at position 1. A supply
    // holding 4.5 Ah without a box therefore drops out of the listing.
    const CapacitySearch search = findStandardCapacity(batteryConditionsOf(ws.project.settings), 0.24, 0.64);
    EXPECT_EQ(search.position, 1);

    // The trials a calculation note lists: 4.5 Ah too small, 7 Ah enough, nothing after.
    const std::vector<CapacityWorking> trials
        = standardCapacityTrials(batteryConditionsOf(ws.project.settings), 0.24, 0.64);
    ASSERT_EQ(trials.size(), 2u);
    EXPECT_EQ(trials[0].nominalCapacity, 4.5);
    EXPECT_GT(trials[0].required, 4.5);
    EXPECT_EQ(trials[1].nominalCapacity, 7.0);
    // The trials and the search must agree exactly, or a calculation note would contradict the
    // listing.
    EXPECT_EQ(trials[1].required, search.lastRequired);
    EXPECT_DOUBLE_EQ(trials[1].standbyAvailability.rate, 0.24 / 7);
    EXPECT_EQ(trials[1].alarmAvailability.interval, 0); // 0.64 / 7 lies between 0.05 and 0.1
}

TEST(Budget, TwentyFourVoltsWithBoxesAndChosenSupply)
{
    Workspace ws = workspaceWith(24, 0.5, 1.0);
    CalculateBudget(ws, true);
    // Supplies without a box and supplies with one share a single listing; {7, 4} is supply 7 with
    // box 4.
    const std::vector<Listed> expected{{6, 0}, {10, 0}, {12, 0}, {7, 4}, {8, 3}, {11, 0}, {13, 0}, {9, 4}};
    EXPECT_EQ(listing(ws), expected);
    EXPECT_EQ(ws.display.scannedRowCount, 13);

    const SupplyListRow &boxed = ws.display.listing[3];
    EXPECT_EQ(boxed.plusText, QStringLiteral(" + "));
    EXPECT_EQ(boxed.boxLink, batteryBox(3).name);
    EXPECT_EQ(boxed.boxUrl, batteryBox(3).link);
    EXPECT_EQ(boxed.capacityCell, QStringLiteral(" АКБ = 24,0 А*ч"));
    expectOwnFigures(ws);

    // The argument is a row of the listing, not a supply index: row 3 is supply 7 with its box.
    ChooseSupply(ws, 3);
    EXPECT_NEAR(ws.result.minBatteryCapacity, 13.75, 1e-12);
    EXPECT_EQ(ws.display.results[MinCapacityRow].standby, QStringLiteral("13,750 А*ч"));
    EXPECT_TRUE(ws.display.listing[3].choiceChecked);

    // A second choice replaces the first: the old mark goes and every figure that depends on the
    // supply is computed anew.
    ChooseSupply(ws, 0); // PS24-06
    EXPECT_FALSE(ws.display.listing[3].choiceChecked);
    EXPECT_EQ(ws.display.chosenRow, 0);
    const BudgetResult &r = ws.result;
    // Here the floor of 1.2 times the total heat has no effect: 1.2 * 20.985 = 25.2 is below 37.5,
    // and 1.2 * 39.51 = 47.4 is below 65.
    EXPECT_NEAR(r.mainsPowerStandby, 37.5, 1e-12);
    EXPECT_NEAR(r.mainsPowerAlarm, 65.0, 1e-12);
    EXPECT_NEAR(r.supplyHeatStandby, 8.985, 1e-12);
    EXPECT_NEAR(r.supplyHeatAlarm, 15.51, 1e-12);
    // Equipment heat plus supply heat: 0.5 A * 24 V + 8.985 = 20.985 W, and 1.0 A * 24 V + 15.51 =
    // 39.51 W.
    EXPECT_NEAR(r.totalHeatStandby, 20.985, 1e-12);
    EXPECT_NEAR(r.totalHeatAlarm, 39.51, 1e-12);
    const auto &t = ws.display.results;
    EXPECT_EQ(t[SupplyHeatRow].standby, QStringLiteral("8,985 Вт"));
    EXPECT_EQ(t[SupplyHeatRow].alarm, QStringLiteral("15,510 Вт"));
    // 12 + 8.985 is a hair below 20.985 in binary, so four digits give 20.98.
    EXPECT_EQ(t[TotalHeatRow].standby, QStringLiteral("20,980 Вт"));
    EXPECT_EQ(t[TotalHeatRow].alarm, QStringLiteral("39,510 Вт"));
    EXPECT_EQ(t[MainsPowerRow].standby, QStringLiteral("37,500 ВА"));
    EXPECT_EQ(t[MainsPowerRow].alarm, QStringLiteral("65,000 ВА"));
    EXPECT_EQ(t[EquipmentHeatRow].standby, QStringLiteral("12,000 Вт")); // left as it was
}

TEST(Budget, MainsPowerFloorAppliesForALightlyLoadedBigSupply)
{
    Workspace ws = workspaceWith(12, 2.0, 2.0);
    // A short standby time keeps the battery requirement small, so that some supply is listed and
    // can be chosen.
    ws.project.settings.standbyTimeIndex = 0; // 1 h
    CalculateBudget(ws, true);
    ASSERT_GT(listedSupplyCount(ws.display), 0);
    ChooseSupply(ws, 0);
    const BudgetResult &r = ws.result;
    // Mains power may never fall below 1.2 times the heat given off, in standby or in alarm.
    EXPECT_GE(r.mainsPowerStandby, 1.2 * r.totalHeatStandby);
    EXPECT_GE(r.mainsPowerAlarm, 1.2 * r.totalHeatAlarm);
}

TEST(Budget, AlarmAboveOneAmpereDropsTheSmallModels)
{
    Workspace ws = workspaceWith(12, 0.1, 1.5);
    CalculateBudget(ws, true);
    const auto listed = listing(ws);
    EXPECT_EQ(listed.size(), 20u);
    for (const Listed &l : listed) {
        EXPECT_NE(l.supply, 1); // 1 A without interface
        EXPECT_NE(l.supply, 5);
        // Compared with the alarm total alone, without the supply's own current.
        EXPECT_GE(powerSupplies12V()[static_cast<std::size_t>(l.supply - 1)].outputCurrent, 1.5);
    }
}

TEST(Budget, OutputEqualToTheAlarmTotalQualifies)
{
    Workspace ws = workspaceWith(12, 0.1, 1.0);
    // Short times keep the battery requirement low, leaving the output current to decide.
    ws.project.settings.standbyTimeIndex = 0;
    ws.project.settings.alarmTimeIndex = 0;
    CalculateBudget(ws, true);
    bool oneAmpListed = false;
    // Exactly 1.0 A against a total of 1.0 A: the limit is inclusive, and adding the supply's own
    // current to the load would lose these models.
    for (const Listed &l : listing(ws))
        oneAmpListed |= powerSupplies12V()[static_cast<std::size_t>(l.supply - 1)].outputCurrent == 1.0;
    EXPECT_TRUE(oneAmpListed);
}

TEST(Budget, NothingSuitableShowsTheRecommendation)
{
    Workspace ws = workspaceWith(12, 3.0, 5.0);
    // The load alone needs 3.0 A * 48 h + 5.0 A * 3 h = 159 Ah, before the supply's own current
    // and the availability factors are counted.
    ws.project.settings.standbyTimeIndex = 17; // 48 h
    ws.project.settings.alarmTimeIndex = 6; // 3 h
    CalculateBudget(ws, true);
    EXPECT_TRUE(listing(ws).empty());
    EXPECT_EQ(ws.display.caption, recommendationCaption());
    EXPECT_TRUE(ws.display.captionIsRecommendation);
    EXPECT_FALSE(ws.display.listing[0].choiceVisible);
    // The capacity shown is the last search's: the last supply of the third pass at 500 Ah.
    const PowerSupplyModel &last = powerSupplies12V()[24];
    const double expected
        = requiredCapacity(batteryConditionsOf(ws.project.settings), 3.0 + last.ownCurrent, 5.0 + last.ownCurrent, 500);
    EXPECT_EQ(ws.result.minBatteryCapacity, expected);
    EXPECT_FALSE(ws.display.results[MinCapacityRow].standby.isEmpty());

    ChooseSupply(ws, 0); // nothing listed: nothing happens
    EXPECT_TRUE(ws.display.results[SupplyHeatRow].standby.isEmpty());
}

TEST(Budget, RefreshShowsTwoRowsAndOnlyTheCaption)
{
    Workspace ws = workspaceWith(12, 0.2, 0.6);
    CalculateBudget(ws, true);
    ChooseSupply(ws, 2);
    // A refresh discards the choice made before it, along with the figures that came from it.
    CalculateBudget(ws, false);
    const auto &r = ws.display.results;
    EXPECT_EQ(r[TotalCurrentRow].standby, QStringLiteral("0,200 А"));
    EXPECT_EQ(r[MinCapacityRow].standby, QStringLiteral("6,164 А*ч"));
    for (int row = EquipmentHeatRow; row < ResultRowCount; ++row)
        EXPECT_EQ(r[row], ResultRowTexts{}) << row;
    for (const auto &row : ws.display.listing) {
        EXPECT_FALSE(row.choiceVisible);
        EXPECT_FALSE(row.choiceChecked);
        EXPECT_TRUE(row.supplyLink.isEmpty());
    }
    // The indices remain although the texts are blank, so a valid supplyIndex doesn't prove that
    // the row is visible.
    EXPECT_EQ(ws.display.listing[0].supplyIndex, 9); // assessed, not shown
    EXPECT_EQ(ws.display.caption, normalListingCaption());

    Workspace none = workspaceWith(12, 3.0, 5.0);
    none.project.settings.standbyTimeIndex = 17;
    none.project.settings.alarmTimeIndex = 6;
    // The caption follows the assessment even in a refresh: no suitable supply still brings up the
    // recommendation.
    CalculateBudget(none, false);
    EXPECT_TRUE(none.display.captionIsRecommendation);
}

TEST(Budget, EmptySelectionLeavesEverythingEmpty)
{
    // A full calculation comes first, so that the empty selection has old results to clear.
    Workspace ws = workspaceWith(12, 0.2, 0.6);
    CalculateBudget(ws, true);
    removeRow(ws.project, 0);
    for (bool full : {true, false}) {
        CalculateBudget(ws, full);
        for (const auto &cells : ws.display.results)
            EXPECT_EQ(cells, ResultRowTexts{});
        EXPECT_EQ(listedSupplyCount(ws.display), 0);
        // No devices is not the same as no suitable supply: the recommendation stays away.
        EXPECT_EQ(ws.display.caption, normalListingCaption());
    }
    EXPECT_EQ(ws.display.scannedRowCount, 25); // kept from the last calculation with rows
}

TEST(Budget, ShownCurrentsAreWhatCounts)
{
    Workspace ws = workspaceWith(12, 0.2, 0.6);
    // 12.6 mA is 0.0126 A and rounds to 0.013 A. The total must use the rounded figure, so that a
    // reader adding up the shown currents gets the same sum.
    ws.project.selection.rows[0].userStandby12V = 12.6; // shown as 0,013
    refreshRow(ws.project, 0);
    // Set after the refresh: the calculation reads the quantity itself, otherwise the total would
    // still count four units.
    ws.project.selection.rows[0].quantity = 1;
    CalculateBudget(ws, false);
    EXPECT_EQ(ws.result.standbyCurrent, 0.013);
}

TEST(RequiredCapacity, NoAlarmTimeLeavesTheStandbyTerm)
{
    // 24 h of standby, no alarm time, no ageing, temperature row 7. The alarm current of 5.0 A
    // then has no influence: 0.23 * 24 / 1.00 = 5.52 Ah.
    BatteryConditions c{24, 0, 1.0f, 7};
    const double is = 0.23;
    EXPECT_NEAR(requiredCapacity(c, is, 5.0, 7), is * 24 / availabilityFactor(7, is / 7), 1e-12);
    c.batteryFactorK = batteryFactorK(5);
    // Ageing divides the result by 0.73, giving about 7.56 Ah. The float is widened as it stands,
    // since a double 0.73 would miss the 1e-12 tolerance.
    EXPECT_NEAR(requiredCapacity(c, is, 5.0, 7), is * 24 / (double(0.73f) * availabilityFactor(7, is / 7)), 1e-12);
}

TEST(Budget, ExtraLoadsAddWholeMilliamperes)
{
    Workspace ws = workspaceWith(12, 0.2, 0.6);
    // Extra loads are added once to the totals, not per unit: 0.2 A + 3000 mA = 3.2 A and 0.6 A +
    // 1 mA = 0.601 A.
    ws.project.settings.extraLoadStandby = 3000;
    ws.project.settings.extraLoadAlarm = 1;
    CalculateBudget(ws, false);
    EXPECT_NEAR(ws.result.standbyCurrent, 3.2, 1e-12);
    EXPECT_NEAR(ws.result.alarmCurrent, 0.601, 1e-12);
}
