/*
 * Holds ProjectBaseline to one question: would saving the project now write something else than at
 * the last reset? A table pairs edits, made through the model's functions or directly in a row,
 * with the expected answer, and one loop runs them all. Every edit gets its own sample project and
 * baseline, so no edit sees the effects of another.
 */
#include "project/ProjectBaseline.h"

#include "calc/Calc.h"
#include "project/SampleProjects.h"

#include <functional>
#include <gtest/gtest.h>

using namespace toko;

namespace {

struct Edit {
    const char *what;
    std::function<void(Project &)> apply;
    bool changes;
};

} // namespace

// Whatever a saved file would keep differently is a change; what the window merely shows is not.
TEST(ProjectBaseline, ChangedExactlyWhenTheSavedFileWouldDiffer)
{
    const std::vector<Edit> edits{
        {"quantity", [](Project &p) { setQuantity(p, 0, 5); }, true},
        {"voltage", [](Project &p) { applyVoltage(p, 24); }, true},
        {"standby time", [](Project &p) { setStandbyTimeIndex(p, 3); }, true},
        {"alarm time", [](Project &p) { setAlarmTimeIndex(p, 5); }, true},
        {"standby load", [](Project &p) { setExtraLoadStandby(p, 10); }, true},
        {"alarm load", [](Project &p) { setExtraLoadAlarm(p, 1); }, true},
        {"loop current",
            [](Project &p) {
                applyLoopLoad(p, 1, {20.5, 0});
            },
            true},
        {"relays",
            [](Project &p) {
                applyLoopLoad(p, 2, {10.0, 1});
            },
            true},
        {"user device",
            [](Project &p) {
                applyUserDevice(p, 5, {QStringLiteral("Сирены"), 1, 2, 3, 4});
            },
            true},
        {"addressable line", [](Project &p) { p.selection.rows[3].lineDeviceQty[1] = 99; }, true},
        {"conditions",
            [](Project &p) {
                applyBatteryConditions(p.settings, {3, 1});
            },
            true},
        {"title", [](Project &p) { setProjectTitle(p, QStringLiteral("Склад")); }, true},
        {"row removed", [](Project &p) { removeRow(p, 0); }, true},
        {"row added", [](Project &p) { addDevice(p, samples::TwentyLoopPanel, 1); }, true},
        {"quantity set and set back",
            [](Project &p) {
                // Row 0 of the sample starts with quantity 3, so going to 7 and back leaves
                // nothing new to save; a flag merely raised by the first setter would fail here.
                setQuantity(p, 0, 7);
                setQuantity(p, 0, 3);
            },
            false},
        {"rows shown afresh", [](Project &p) { refreshAllRows(p); }, false},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.what);
        Project project = samples::mixed();
        ProjectBaseline baseline;
        baseline.reset(project);
        // Without this check a baseline that reports every project as modified would pass all the
        // edits marked true.
        EXPECT_FALSE(baseline.isModified(project));
        edit.apply(project);
        // Compared both ways: a real change that goes unseen fails just as a harmless edit that is
        // reported does.
        EXPECT_EQ(baseline.isModified(project), edit.changes);
        // Saved or opened again, the project is the new baseline.
        baseline.reset(project);
        EXPECT_FALSE(baseline.isModified(project));
    }
}
