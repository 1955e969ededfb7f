// The site's workbook against the reports of its groups one by one: writing the site's report
// should cost no more than 1.2 times writing each group's report on its own.

#include "HeaviestProject.h"
#include "report/ReportExport.h"
#include "report/SiteReport.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

using namespace toko;

namespace {

const QDateTime ReportTime(QDate(2026, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
constexpr int Groups = 30;

// 30 groups of 30 rows: the largest report's project (line controllers with 40 addressable
// types each) in every other group, the longest listing's in the others, each with the first
// listed supply chosen.
struct Fixture {
    Site site;
    std::vector<CalculatedGroup> groups;
    QTemporaryDir dir;
    QString sitePath = dir.filePath(QStringLiteral("site.xlsx"));
    QString groupPath = dir.filePath(QStringLiteral("group.xlsx"));

    Fixture()
    {
        site.info = {QStringLiteral("Бизнес-центр"), QStringLiteral("1-2026-АПС"), QStringLiteral("Инженер")};
        const Workspace lines = bench::largestLineWorkspace();
        Workspace listing = bench::heaviestListingWorkspace();
        CalculateBudget(listing, true);
        ChooseSupply(listing, 0);
        for (int g = 0; g < Groups; ++g) {
            const Workspace &ws = g % 2 ? listing : lines;
            site.groups.push_back({QStringLiteral("Группа %1").arg(g + 1), ws.project, chosenSupplyOf(ws)});
        }
        groups = calculateSite(site, u',');
    }

    void siteReport() const
    {
        if (!exportSiteReport(site, groups, sitePath, ReportTime).saved)
            std::abort();
    }

    void groupReports() const
    {
        for (const CalculatedGroup &group : groups) {
            const Workspace &ws = group.workspace;
            if (!exportReport(ws, settingsTextsOf(ws.project.settings), groupPath, ReportTime).saved)
                std::abort();
        }
    }
};

} // namespace

static void BM_SiteReport(benchmark::State &state)
{
    const Fixture f;
    for (auto _ : state)
        f.siteReport();
}
BENCHMARK(BM_SiteReport)->Unit(benchmark::kMillisecond);

namespace {

// Processor time of this process, in ms: what the writing costs apart from waiting for the disk
// and for other programs on a busy machine.
double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

// Both in turns within one run; "ratio" is the site's report over the sum of its groups' own
// reports (goal: at most 1.2), "cpu_ratio" the same in processor time.
static void BM_SiteToGroupReportsRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const Fixture f;
    Clock::duration site{}, groups{};
    double siteCpu = 0.0;
    double groupsCpu = 0.0;
    for (auto _ : state) {
        const double c0 = processorMs();
        const auto t0 = Clock::now();
        f.siteReport();
        const auto t1 = Clock::now();
        const double c1 = processorMs();
        f.groupReports();
        const auto t2 = Clock::now();
        const double c2 = processorMs();
        site += t1 - t0;
        groups += t2 - t1;
        siteCpu += c1 - c0;
        groupsCpu += c2 - c1;
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const double n = static_cast<double>(state.iterations());
    state.counters["site_ms"] = ms(site) / n;
    state.counters["groups_ms"] = ms(groups) / n;
    state.counters["ratio"] = ms(groups) > 0 ? ms(site) / ms(groups) : 0;
    state.counters["cpu_ratio"] = groupsCpu > 0 ? siteCpu / groupsCpu : 0;
}
BENCHMARK(BM_SiteToGroupReportsRatio)->Unit(benchmark::kMillisecond)->MinTime(5.0);

BENCHMARK_MAIN();
