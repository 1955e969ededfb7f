#include "HeaviestProject.h"

#include "catalogue/SupplyCatalogue.h"

#include <benchmark/benchmark.h>

using namespace toko;

// "Рассчитать" on the heaviest project: totals, three passes over the supplies, listing texts.
static void BM_FullCalculation(benchmark::State &state)
{
    Workspace ws = bench::heaviestWorkspace();
    for (auto _ : state) {
        CalculateBudget(ws, true);
        benchmark::DoNotOptimize(ws.result.minBatteryCapacity);
    }
}
BENCHMARK(BM_FullCalculation);

// The same project with a load that the big supplies carry, so the listing is filled.
static void BM_FullCalculationWithListing(benchmark::State &state)
{
    Workspace ws = bench::heaviestWorkspace();
    ws.project.selection.rows.resize(3);
    for (auto &row : ws.project.selection.rows)
        row.quantity = 1;
    ws.project.settings.extraLoadStandby = 0;
    ws.project.settings.extraLoadAlarm = 0;
    for (auto _ : state) {
        CalculateBudget(ws, true);
        benchmark::DoNotOptimize(ws.display.listing[0].supplyIndex);
    }
}
BENCHMARK(BM_FullCalculationWithListing);

// "Рассчитать" on the project with the longest listing (24 supplies), then a click on the first
// listed one: the reserve time of every listed battery set is part of the full calculation.
static void BM_FullCalculationOfTheLongestListing(benchmark::State &state)
{
    Workspace ws = bench::heaviestListingWorkspace();
    CalculateBudget(ws, true);
    state.counters["listed"] = listedSupplyCount(ws.display);
    for (auto _ : state) {
        CalculateBudget(ws, true);
        benchmark::DoNotOptimize(ws.display.listing[0].reserveHours);
    }
}
BENCHMARK(BM_FullCalculationOfTheLongestListing);

static void BM_FullCalculationOfTheLongestListingAndChoice(benchmark::State &state)
{
    Workspace ws = bench::heaviestListingWorkspace();
    for (auto _ : state) {
        CalculateBudget(ws, true);
        ChooseSupply(ws, 0);
        benchmark::DoNotOptimize(ws.result.reserveHours);
    }
}
BENCHMARK(BM_FullCalculationOfTheLongestListingAndChoice);

// The reserve times alone: every supply of the 12 V table with its own battery and with its box,
// for the heaviest project's currents at 12 V (and a light group, where the times run long).
static void BM_ReserveHoursOfEverySupply(benchmark::State &state)
{
    Workspace ws = bench::heaviestWorkspace();
    CalculateBudget(ws, false);
    const BatteryConditions conditions = batteryConditionsOf(ws.project.settings);
    const double scale = state.range(0) ? 1.0 : 0.001;
    const double standby = ws.result.standbyCurrent * scale;
    const double alarm = ws.result.alarmCurrent * scale;
    const auto table = activeSupplyTable(12);
    for (auto _ : state) {
        double sum = 0.0;
        for (const PowerSupplyModel &supply : table) {
            sum += reserveHours(
                conditions, standby + supply.ownCurrent, alarm + supply.ownCurrent, supply.batteryCapacity);
            sum += reserveHours(
                conditions, standby + supply.ownCurrent, alarm + supply.ownCurrent, supply.batteryCapacity + 34);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(2 * table.size()));
}
BENCHMARK(BM_ReserveHoursOfEverySupply)->Arg(0)->Arg(1);

// unitCurrents + refreshRow for all 30 rows, as after a voltage change or an opened file.
static void BM_RefreshAllRows(benchmark::State &state)
{
    Workspace ws = bench::heaviestWorkspace();
    for (auto _ : state) {
        refreshAllRows(ws.project);
        benchmark::DoNotOptimize(ws.project.selection.rows.back().unitAlarm);
    }
}
BENCHMARK(BM_RefreshAllRows);

BENCHMARK_MAIN();
