// The main window's speed: how much later than a bare Qt window it is on screen, and what one
// refresh (a quantity changed, the budget run, every widget brought up to date) costs with
// 30 rows.

#include "catalogue/DeviceCatalogue.h"
#include "common/Messages.h"
#include "ui/Mainunit.h"
#include "ui/SelectionRowView.h"

#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts a probe and returns the time from just before its start to its window's first paint.
double startupSeconds(const char *probe)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char *argv[] = {const_cast<char *>(probe), nullptr};
    const auto start = Clock::now().time_since_epoch();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, probe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || text.empty())
        return -1;
    const long long painted = std::atoll(text.c_str());
    return static_cast<double>(painted - std::chrono::nanoseconds(start).count()) * 1e-9;
}

void runStartup(benchmark::State &state, const char *probe)
{
    for (auto _ : state) {
        const double seconds = startupSeconds(probe);
        if (seconds < 0) {
            state.SkipWithError("the probe did not paint its window");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartupMainWindow(benchmark::State &state)
{
    runStartup(state, TOKO_PROBE_WINDOW);
}
BENCHMARK(BM_StartupMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartupBareWindow(benchmark::State &state)
{
    runStartup(state, TOKO_PROBE_MINIMAL);
}
BENCHMARK(BM_StartupBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Both programs in turn, so the machine's load hits them alike; "ratio" is the main window's
// start-up time over the bare window's (goal: at most 1.3).
void BM_StartupRatio(benchmark::State &state)
{
    double window = 0;
    double bare = 0;
    for (auto _ : state) {
        const double w = startupSeconds(TOKO_PROBE_WINDOW);
        const double b = startupSeconds(TOKO_PROBE_MINIMAL);
        if (w < 0 || b < 0) {
            state.SkipWithError("a probe did not paint its window");
            return;
        }
        window += w;
        bare += b;
        state.SetIterationTime(w + b);
    }
    state.counters["window_ms"] = window * 1e3 / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = window / bare;
}
BENCHMARK(BM_StartupRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

class QuietMessages : public toko::Messages {
public:
    toko::MessageAnswer show(const toko::Message &) override { return toko::MessageAnswer::Ok; }
};

// The comma and 96 dpi, whatever this machine's locale and screen; the rest as the program has it.
toko::FormOptions benchOptions()
{
    toko::FormOptions options;
    options.decimalSeparator = QLatin1Char(',');
    options.logicalDpi = 96;
    return options;
}

// A shown main window with 30 rows of devices without parameters, added as a user would.
struct ThirtyRows {
    QuietMessages messages;
    toko::TForm1 form{messages, benchOptions()};

    ThirtyRows()
    {
        form.show();
        auto *list = form.findChild<QListWidget *>(QStringLiteral("ListPribor"));
        for (int i = 0; i < toko::DeviceCatalogueSize && form.workspace().project.rowCount() < 30; ++i) {
            if (!toko::isFeedable(i, 12) || toko::catalogueDevice(i).paramKind != toko::DeviceParamKind::None)
                continue;
            list->setCurrentRow(i);
            form.SwAddClick();
        }
        QApplication::processEvents();
    }
};

// One refresh: a quantity changed by the user, the budget run in refresh mode, every widget
// shown afresh.
void BM_Refresh30Rows(benchmark::State &state)
{
    ThirtyRows window;
    if (window.form.workspace().project.rowCount() != 30) {
        state.SkipWithError("could not list 30 rows");
        return;
    }
    toko::QuantitySpinBox *quantity = window.form.selectionRow(15)->quantityBox();
    int next = 2;
    for (auto _ : state) {
        quantity->setValue(next);
        next = next == 2 ? 3 : 2;
    }
    if (window.form.workspace().project.selection.rows[15].quantity != (next == 2 ? 3 : 2))
        state.SkipWithError("the quantity did not reach the project");
}
BENCHMARK(BM_Refresh30Rows)->Unit(benchmark::kMicrosecond);

// The same refresh with the whole window painted afterwards.
void BM_Refresh30RowsPainted(benchmark::State &state)
{
    ThirtyRows window;
    toko::QuantitySpinBox *quantity = window.form.selectionRow(15)->quantityBox();
    int next = 2;
    for (auto _ : state) {
        quantity->setValue(next);
        next = next == 2 ? 3 : 2;
        window.form.repaint();
    }
}
BENCHMARK(BM_Refresh30RowsPainted)->Unit(benchmark::kMicrosecond);

// "Рассчитать" with 30 rows: the budget in full mode and the listing shown.
void BM_FullCalculation30Rows(benchmark::State &state)
{
    ThirtyRows window;
    for (auto _ : state)
        window.form.ToolButton4Click();
}
BENCHMARK(BM_FullCalculation30Rows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The start-up probes inherit this, so both run on the same platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
