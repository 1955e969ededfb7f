/*
 * Times writing the largest workspace's note as a PDF against exporting its report as a
 * spreadsheet, first apart and then in turns. A Fixture built ahead of each timing loop holds the
 * calculated workspace and both target paths, so the loops measure building and writing the
 * documents but not the calculation. A failed write aborts the process, so no figure comes from a
 * file that was not saved.
 */
#include "HeaviestProject.h"
#include "note/NotePages.h"
#include "report/ReportExport.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace toko;

namespace {

const QDateTime MadeAt(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());

// Members initialise in declaration order: dir must stay above the two paths built from it. Its
// destructor removes the directory with the files written there.
struct Fixture {
    Workspace ws = bench::largestLineWorkspace();
    QTemporaryDir dir;
    QString notePath = dir.filePath(QStringLiteral("note.pdf"));
    QString reportPath = dir.filePath(QStringLiteral("report.xlsx"));

    // What the window's "save as PDF" does once the file name is known.
    int writeNote() const
    {
        const NoteInput input{
            ws, QStringLiteral("largest.cnfg"), MadeAt, VersionNumber{1, 6, 1, 55}, {}, std::nullopt, {}};
        const NoteWriteResult result = writeNotePdf(buildCalculationNote(input), notePath);
        if (!result.saved)
            std::abort();
        return result.pages;
    }
    void exportSheet() const
    {
        if (!exportReport(ws, settingsTextsOf(ws.project.settings), reportPath, MadeAt).saved)
            std::abort();
    }
};

} // namespace

static void BM_WriteLargestNote(benchmark::State &state)
{
    const Fixture f;
    int pages = 0;
    for (auto _ : state)
        pages = f.writeNote();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_WriteLargestNote)->Unit(benchmark::kMillisecond);

static void BM_ExportLargestReport(benchmark::State &state)
{
    const Fixture f;
    for (auto _ : state)
        f.exportSheet();
}
BENCHMARK(BM_ExportLargestReport)->Unit(benchmark::kMillisecond);

// Both in turns within one run; "ratio" is the note's time over the spreadsheet export's.
static void BM_NoteToReportRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const Fixture f;
    // The braces matter: a default-initialised duration would hold an indeterminate value, and the
    // loop adds to it.
    Clock::duration note{}, report{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.writeNote();
        const auto t1 = Clock::now();
        f.exportSheet();
        const auto t2 = Clock::now();
        note += t1 - t0;
        report += t2 - t1;
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const double n = static_cast<double>(state.iterations());
    state.counters["note_ms"] = ms(note) / n;
    state.counters["report_ms"] = ms(report) / n;
    // Taken from the totals, so 300 ms of notes against 200 ms of reports gives 1.5; a zero
    // divisor gives 0.
    state.counters["ratio"] = ms(report) > 0 ? ms(note) / ms(report) : 0;
}
BENCHMARK(BM_NoteToReportRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    // Must run before the application object, which picks its platform plugin on construction. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the pages
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
