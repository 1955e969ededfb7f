/*
 * Measures the heaviest project's way through the project format: encoding and decoding in memory,
 * then saving to and opening from a file in a temporary directory. Input is prepared ahead of each
 * timing loop, so decoding and opening work on data written once by their counterparts. All of
 * them pass the same VersionTag.
 */
#include "HeaviestProject.h"

#include "project/ProjectFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace toko;

namespace {

constexpr double VersionTag = 7.0;

} // namespace

// The heaviest project to bytes and back, without the disk.
static void BM_EncodeHeaviest(benchmark::State &state)
{
    const Project project = bench::heaviestWorkspace().project;
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeProject(project, VersionTag));
    // Encodes once more after timing has ended, just to learn the size; throughput is that size
    // times the iterations.
    state.SetBytesProcessed(state.iterations() * encodeProject(project, VersionTag).size());
}
BENCHMARK(BM_EncodeHeaviest);

static void BM_DecodeHeaviest(benchmark::State &state)
{
    const Project project = bench::heaviestWorkspace().project;
    const QByteArray bytes = encodeProject(project, VersionTag);
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeProject(bytes, VersionTag, project));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeHeaviest);

// "Сохранить": a locked, atomic save of the heaviest project.
static void BM_SaveHeaviest(benchmark::State &state)
{
    const Project project = bench::heaviestWorkspace().project;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("heaviest.cnfg"));
    // The path stays the same, so the first iteration creates the file and later ones save over
    // it.
    for (auto _ : state) {
        if (saveProjectFile(path, project, VersionTag) != ProjectFileStatus::Ok)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveHeaviest);

// "Открыть": locked read, checks, the new project and the refresh calculation that follows.
static void BM_OpenHeaviest(benchmark::State &state)
{
    Workspace ws = bench::heaviestWorkspace();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("heaviest.cnfg"));
    if (saveProjectFile(path, ws.project, VersionTag) != ProjectFileStatus::Ok)
        state.SkipWithError("save failed");
    // An error reported above leaves this loop with no iterations, so a missing file is not
    // opened.
    for (auto _ : state) {
        // The same workspace receives each open, so later iterations start from one that has
        // already been through an open.
        if (openProjectFile(path, VersionTag, ws) != ProjectFileStatus::Ok)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(ws.result.minBatteryCapacity);
    }
}
BENCHMARK(BM_OpenHeaviest);

BENCHMARK_MAIN();
