#include "update/UpdateReminder.h"

#include "common/QtPrinters.h"
#include "common/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

class FixedClock : public Clock {
public:
    explicit FixedClock(QDate day)
        : date(day)
    {
    }
    QDate today() const override { return date; }
    QDate date;
};

const QString ReminderText = QStringLiteral("Возможно программа устарела. Проверьте наличие обновления.");

} // namespace

TEST(UpdateReminder, DueOnlyAfterTheBuildSettingsDate)
{
    const QDate last = reminderDate();
    ASSERT_TRUE(last.isValid());
    // Without a date given to the build, it is a year after the build: not yet due today.
    EXPECT_GT(last, QDate(2025, 1, 1));
    const struct {
        QDate date;
        bool due;
    } cases[] = {
        {last.addDays(-1), false}, {last, false}, {last.addDays(1), true}, {last.addYears(5), true},
        {QDate(2019, 11, 2), false}, // the old fixed date no longer decides
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shouldShowReminder(c.date), c.due) << c.date.toString(Qt::ISODate).toStdString();
        FixedClock clock(c.date);
        ScriptedMessages messages;
        if (c.due)
            messages.expect(ReminderText);
        UpdateReminder reminder(clock, messages);
        EXPECT_EQ(reminder.applicationActiveChanged(true), c.due);
        EXPECT_EQ(messages.shown().size(), c.due ? 1u : 0u);
        EXPECT_TRUE(messages.allAnswered());
    }
}

TEST(UpdateReminder, ShownOncePerRunAtTheFirstActivationFromOutside)
{
    FixedClock clock(reminderDate().addDays(1));
    ScriptedMessages messages;
    messages.expect(ReminderText);
    UpdateReminder reminder(clock, messages);
    // Closing the box may report the program inactive and active again: not a new activation.
    messages.whileOpen = [&] {
        reminder.applicationActiveChanged(false);
        reminder.applicationActiveChanged(true);
    };

    EXPECT_TRUE(reminder.applicationActiveChanged(true));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().text, ReminderText);
    EXPECT_EQ(messages.shown().back().buttons, MessageButtons::Ok);

    // Focus coming back from one of the program's own dialogs.
    EXPECT_FALSE(reminder.applicationActiveChanged(true));
    EXPECT_EQ(messages.shown().size(), 1u);
    // The user went to another program and came back, twice: told once is enough.
    for (int i = 0; i < 2; ++i) {
        reminder.applicationActiveChanged(false);
        EXPECT_FALSE(reminder.applicationActiveChanged(true));
    }
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.allAnswered());
}

TEST(UpdateReminder, NotDueAtStartIsStillShownWhenTheDayPassesDuringTheRun)
{
    FixedClock clock(reminderDate());
    ScriptedMessages messages;
    UpdateReminder reminder(clock, messages);
    EXPECT_FALSE(reminder.applicationActiveChanged(true));
    reminder.applicationActiveChanged(false);
    clock.date = reminderDate().addDays(1);
    messages.expect(ReminderText);
    EXPECT_TRUE(reminder.applicationActiveChanged(true));
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.allAnswered());
}
