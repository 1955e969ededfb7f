#pragma once

// What the dialog tests share: a project with rows, a scripted Messages and widget lookup.

#include "common/ScriptedMessages.h"
#include "model/Project.h"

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

// A project with one row of the given catalogue device, opened for editing.
inline Project projectWithRow(int catalogueIndex, int voltage = 12)
{
    Project project;
    project.settings.supplyVoltage = voltage;
    const AddOutcome outcome = addDevice(project, catalogueIndex, 1);
    EXPECT_EQ(outcome.result, AddResult::Added);
    project.selection.editedRow = outcome.row;
    project.selection.rowChanged = false;
    project.calculationDue = false;
    return project;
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
