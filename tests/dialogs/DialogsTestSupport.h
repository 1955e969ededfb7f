#pragma once

// What the dialog tests share: a project with rows, a scripted Messages and widget lookup.

#include "common/ScriptedMessages.h"
#include "dialogs/Dialogs.h"
#include "model/Project.h"
#include "model/RowParameters.h"

#include <QDialog>
#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

namespace toko::testing_support {

inline constexpr int FixedDevice = 1;
inline constexpr int TwentyLoop = TwentyLoopPanelIndex;
inline constexpr int TenLoop = TenLoopPanelIndex;
inline constexpr int FourLoop = FourLoopPanelIndex;
inline constexpr int LineController = LineControllerIndex;
inline constexpr int UserDevice = UserDeviceCatalogueIndex;

// A project with one row (row 0) of the given catalogue device.
inline Project projectWithRow(int catalogueIndex, int voltage = 12)
{
    Project project;
    project.settings.supplyVoltage = voltage;
    const AddOutcome outcome = addDevice(project, catalogueIndex, 1);
    EXPECT_EQ(outcome.result, AddResult::Added);
    return project;
}

// The parameter dialog of a row as the window opens it; on "OK" what it hands back is written
// into the project as the session writes it, and accepted (when given) is set.
inline std::unique_ptr<QDialog> dialogFor(
    Project &project, Messages &messages, QWidget *owner, int row = 0, bool *accepted = nullptr)
{
    return createParameterDialog(project.selection.rows.at(static_cast<std::size_t>(row)), QLatin1Char(','), messages,
        owner, [&project, row, accepted](const RowParameters &parameters) {
            if (applyRowParameters(project, row, parameters) && accepted)
                *accepted = true;
        });
}

template <typename T> T *child(const QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Shows a dialog and makes it the active window, so focus moves as under a user.
inline void showActive(QDialog &dialog)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

} // namespace toko::testing_support
