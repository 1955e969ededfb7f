// Switching groups of a large site in the window: a click on another group until the window
// has painted what it shows. The goal is one frame (16 ms) at 200 groups of 30 rows each; the
// median and the worst switch are reported as counters.

#include "HeaviestProject.h"

#include "common/Messages.h"
#include "site/SiteFile.h"
#include "ui/Mainunit.h"
#include "update/ProductVersion.h"

#include "project/ProjectCodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int Groups = 200;
constexpr double FrameMs = 16.0;

class QuietMessages : public toko::Messages {
public:
    toko::MessageAnswer show(const toko::Message &) override { return toko::MessageAnswer::Ok; }
};

// Counts the paints of any widget of the application.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// 200 groups of the heaviest 30-row project, each with another additional load, so that no two
// listings are alike.
toko::Site largeSite()
{
    toko::Site site;
    site.info.name = QStringLiteral("Бизнес-центр");
    const toko::Project heaviest = toko::bench::heaviestWorkspace().project;
    for (int i = 0; i < Groups; ++i) {
        toko::SiteGroup group{QStringLiteral("Группа %1").arg(i + 1), heaviest, {}};
        group.project.settings.extraLoadStandby = 100 + 10 * i;
        group.project.settings.supplyVoltage = i % 2 ? 24 : 12;
        toko::refreshAllRows(group.project);
        site.groups.push_back(std::move(group));
    }
    return site;
}

void BM_SwitchGroupPainted(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.tbsite"));
    const double tag = toko::projectVersionTag(toko::ownProductVersion());
    if (toko::writeSiteFile(path, largeSite(), tag) != toko::SiteFileStatus::Ok) {
        state.SkipWithError("could not write the site");
        return;
    }
    QuietMessages messages;
    toko::FormOptions options;
    options.decimalSeparator = QLatin1Char(',');
    options.logicalDpi = 96;
    toko::TForm1 form(messages, options);
    form.resize(1600, 1000);
    form.show();
    form.openConfiguration(path);
    auto *list = form.findChild<QListWidget *>(QStringLiteral("SiteGroups"));
    if (!list || list->count() != Groups || form.workspace().project.rowCount() != 30) {
        state.SkipWithError("the site did not open with 200 groups of 30 rows");
        return;
    }
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    // The window on screen (an X server maps it some time after show()) and its first paint
    // done, so that the first switch is timed alone; every group is calculated once by then, as
    // the list's marks have it after the open.
    QElapsedTimer settling;
    settling.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && settling.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    settling.restart();
    while (settling.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    std::vector<double> times;
    int next = 1;
    int unpainted = 0;
    for (auto _ : state) {
        const int paintsBefore = counter.paints;
        QElapsedTimer timer;
        timer.start();
        list->setCurrentRow(next);
        // The switch is done once the posted updates are painted.
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        if (counter.paints == paintsBefore)
            ++unpainted;
        next = (next + 37) % Groups; // far apart, so no group follows its neighbour
    }
    if (form.site().currentGroup() != list->currentRow()) {
        state.SkipWithError("the window did not follow the list");
        return;
    }
    if (unpainted > 0) {
        state.SkipWithError("a switch painted nothing");
        return;
    }
    // The first switch after the open also builds what the window had not shown yet.
    state.counters["first_ms"] = times.front();
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
    state.counters["within_frame"] = std::count_if(times.begin(), times.end(), [](double t) { return t <= FrameMs; })
        / static_cast<double>(times.size());
}
BENCHMARK(BM_SwitchGroupPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
