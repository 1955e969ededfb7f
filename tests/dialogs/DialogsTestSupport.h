#pragma once

// What the dialog tests share: a project with rows, a scripted Messages and widget lookup.

#include "model/Messages.h"
#include "model/Project.h"

#include <QDialog>
#include <QString>
#include <QTest>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace toko::testing_support {

inline constexpr int FixedDevice = 1;
inline constexpr int TwentyLoop = 15;
inline constexpr int TenLoop = 19;
inline constexpr int FourLoop = 20;
inline constexpr int LineController = 45;
inline constexpr int UserDevice = 84;

// Messages that answer from a script and fail the test on a message nobody expected.
class ScriptedMessages : public Messages {
public:
    void expect(const QString &text) { m_expected.push_back(text); }
    MessageAnswer show(const Message &message) override
    {
        m_shown.push_back(message);
        if (m_expected.empty()) {
            ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
            return MessageAnswer::Ok;
        }
        EXPECT_EQ(message.text.toStdString(), m_expected.front().toStdString());
        m_expected.pop_front();
        return MessageAnswer::Ok;
    }
    const std::vector<Message> &shown() const { return m_shown; }
    bool allAnswered() const { return m_expected.empty(); }

private:
    std::deque<QString> m_expected;
    std::vector<Message> m_shown;
};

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
