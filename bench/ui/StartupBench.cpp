// Start-up against Qt's own floor, each pair measured in the same run, in turns, so the
// machine's load hits both alike:
// - the main window until it is completely painted (see StartupProbe.cpp) against a bare Qt
//   Widgets window until its first paint; goal: ratio at most 1.5 (its texts alone cost about 1.2);
// - the peak memory (RSS) of the two; goal: at most 1.4;
// - "tokobalans-cli budget FILE --json" until it exits against a bare QtCore program printing
//   one line; goal: at most 1.15.
// Each benchmark reports the medians of both sides, their spread (the 25th to 75th percentile,
// in "_p25"/"_p75") and the ratio of the medians ("ratio"; "pair_ratio" is the median of the
// pairs' ratios), and the same for the processor time the children used ("cpu_ratio"). Times are from just before the
// child is spawned; the window runs on the platform Qt picks (xcb under a display, else offscreen).
//
//   bench_startup --benchmark_repetitions=1            # the defaults: 40 pairs each
//   xvfb-run -a bench_startup                          # as on a desktop, with a real X server

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    bool ok = false;
    double seconds = 0; // from the spawn to the probe's printed moment, or to the exit
    double peakMiB = 0;
    double cpuSeconds = 0; // user and system time of all its threads, to its exit
};

// Runs a program to its end. With untilPrinted the time is up to the steady-clock moment the
// program prints first on its output, else up to its exit.
Run runChild(const std::vector<std::string> &command, bool untilPrinted)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> argv;
    for (const std::string &arg : command)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid)
        return {};
    const auto end = Clock::now();
    Run run;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto seconds
        = [](const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (untilPrinted) {
        const long long printed = std::atoll(text.c_str());
        run.seconds = static_cast<double>(printed - std::chrono::nanoseconds(start.time_since_epoch()).count()) * 1e-9;
    } else {
        run.seconds = std::chrono::duration<double>(end - start).count();
    }
    return run;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const double position = p * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
}

void report(benchmark::State &state, const char *name, const std::vector<double> &values, double scale)
{
    const std::string n(name);
    state.counters[n + "_med"] = percentile(values, 0.5) * scale;
    state.counters[n + "_p25"] = percentile(values, 0.25) * scale;
    state.counters[n + "_p75"] = percentile(values, 0.75) * scale;
}

// Runs the program and its yardstick in turns (which goes first alternates) and reports both
// times, the ratio of the medians and the median of the pairs' ratios; with memory, the same
// for the peak RSS.
void comparePair(benchmark::State &state, const std::vector<std::string> &program,
    const std::vector<std::string> &yardstick, bool untilPrinted, bool memory)
{
    std::vector<double> times, bareTimes, ratios, peaks, barePeaks, cpu, bareCpu;
    bool programFirst = true;
    for (auto _ : state) {
        Run a, b;
        if (programFirst) {
            a = runChild(program, untilPrinted);
            b = runChild(yardstick, untilPrinted);
        } else {
            b = runChild(yardstick, untilPrinted);
            a = runChild(program, untilPrinted);
        }
        programFirst = !programFirst;
        if (!a.ok || !b.ok || a.seconds <= 0 || b.seconds <= 0) {
            state.SkipWithError("a program failed or printed nothing");
            return;
        }
        times.push_back(a.seconds);
        bareTimes.push_back(b.seconds);
        ratios.push_back(a.seconds / b.seconds);
        peaks.push_back(a.peakMiB);
        barePeaks.push_back(b.peakMiB);
        cpu.push_back(a.cpuSeconds);
        bareCpu.push_back(b.cpuSeconds);
        state.SetIterationTime(a.seconds);
    }
    report(state, "ms", times, 1e3);
    report(state, "bare_ms", bareTimes, 1e3);
    state.counters["ratio"] = percentile(times, 0.5) / percentile(bareTimes, 0.5);
    report(state, "pair_ratio", ratios, 1);
    // Processor time is less at the mercy of other load than the wall clock; for the window it
    // includes the quiet time the probe waits after the last paint, which costs next to nothing.
    report(state, "cpu_ms", cpu, 1e3);
    report(state, "bare_cpu_ms", bareCpu, 1e3);
    state.counters["cpu_ratio"] = percentile(cpu, 0.5) / percentile(bareCpu, 0.5);
    if (memory) {
        report(state, "MiB", peaks, 1);
        report(state, "bare_MiB", barePeaks, 1);
        state.counters["rss_ratio"] = percentile(peaks, 0.5) / percentile(barePeaks, 0.5);
    }
}

void BM_StartupWindow(benchmark::State &state)
{
    comparePair(state, {TOKO_PROBE_WINDOW}, {TOKO_PROBE_MINIMAL}, true, true);
}
BENCHMARK(BM_StartupWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_StartupCliBudget(benchmark::State &state)
{
    comparePair(state, {TOKO_CLI, "budget", TOKO_BUDGET_PROJECT, "--json"}, {TOKO_PROBE_CORE}, false, true);
}
BENCHMARK(BM_StartupCliBudget)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char **argv)
{
    // Without a display the probes draw offscreen; with one, they use it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::AddCustomContext("qpa_platform",
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
            ? "xcb (DISPLAY " + qEnvironmentVariable("DISPLAY").toStdString() + ")"
            : qEnvironmentVariable("QT_QPA_PLATFORM").toStdString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
