#include "HeaviestProject.h"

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
