// A site as large as a big building gives: 200 power groups of 30 rows each, every group with a
// chosen supply. Measured as the user meets it: the file opened and every group fully calculated,
// with the summary and the equipment list the window shows; and the memory a site holds.

#include "HeaviestProject.h"

#include "common/Messages.h"
#include "project/ProjectCodec.h"
#include "site/SiteFile.h"
#include "site/SiteSession.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace toko {
namespace {

const VersionNumber Version{1, 6, 1, 55};

class NoMessages : public Messages {
public:
    MessageAnswer show(const Message &) override { return MessageAnswer::No; }
};

// Groups alternate between the heaviest project (every supply search runs through all
// capacities) and the longest listing, each with the first listed supply chosen.
Site largeSite(int groups)
{
    const Workspace heavy = bench::heaviestWorkspace();
    const Workspace listing = bench::heaviestListingWorkspace();
    Site site;
    site.info = {QStringLiteral("Торговый центр"), QStringLiteral("7-2026-АПС"), QStringLiteral("Иванов")};
    for (int g = 0; g < groups; ++g) {
        SiteGroup group;
        group.name = QStringLiteral("Группа %1").arg(g + 1);
        group.project = (g % 2 ? heavy : listing).project;
        Workspace ws;
        ws.project = group.project;
        CalculateBudget(ws, true);
        if (listedSupplyCount(ws.display) > 0)
            group.supply = {ws.display.listing[0].supplyIndex, ws.display.listing[0].boxIndex};
        site.groups.push_back(std::move(group));
    }
    return site;
}

struct SiteFileOnDisk {
    QTemporaryDir dir;
    QString path;
    explicit SiteFileOnDisk(int groups)
        : path(dir.filePath(QStringLiteral("site.tbsite")))
    {
        if (writeSiteFile(path, largeSite(groups), projectVersionTag(Version)) != SiteFileStatus::Ok)
            std::abort();
    }
};

// Open (read, check, decode), calculate every group, show the first, and build the summary and the
// equipment list: what the window does before the user sees the site.
void BM_OpenAndCalculateSite(benchmark::State &state)
{
    const SiteFileOnDisk file(static_cast<int>(state.range(0)));
    NoMessages messages;
    for (auto _ : state) {
        SiteSession session(messages, Version, QLatin1Char(','));
        const SiteOpenOutcome outcome = session.openSite(file.path);
        if (outcome.read.status != SiteFileStatus::Ok)
            state.SkipWithError("the site did not open");
        const SiteSummary summary = session.summary();
        const EquipmentList equipment = session.equipment();
        benchmark::DoNotOptimize(summary.mainsAlarm);
        benchmark::DoNotOptimize(equipment.lines.size());
    }
    state.counters["groups"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenAndCalculateSite)->Arg(200)->Unit(benchmark::kMillisecond);

// The heap an open site holds, per group: flat when memory grows linearly with the groups.
void BM_SiteMemory(benchmark::State &state)
{
    const int groups = static_cast<int>(state.range(0));
    const SiteFileOnDisk file(groups);
    NoMessages messages;
    double held = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        {
            SiteSession session(messages, Version, QLatin1Char(','));
            session.openSite(file.path);
            benchmark::DoNotOptimize(session.summary());
            held = static_cast<double>(mallinfo2().uordblks - before);
        }
    }
    state.counters["heap_bytes"] = held;
    state.counters["bytes_per_group"] = held / groups;
}
BENCHMARK(BM_SiteMemory)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace toko

BENCHMARK_MAIN();
