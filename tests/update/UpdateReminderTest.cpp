#include "update/UpdateReminder.h"

#include "common/QtPrinters.h"
#include "common/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

class FixedClock : public Clock {
public:
    explicit FixedClock(QDate date)
        : m_date(date)
    {
    }
    QDate today() const override { return m_date; }

private:
    QDate m_date;
};

const QString ReminderText = QStringLiteral("Возможно программа устарела. Проверьте наличие обновления.");

} // namespace

TEST(UpdateReminder, DueOnlyAfterTheFirstOfNovember2019)
{
    const struct {
        QDate date;
        bool due;
    } cases[] = {
        {QDate(2019, 10, 31), false},
        {QDate(2019, 11, 1), false},
        {QDate(2019, 11, 2), true},
        {QDate(2026, 1, 1), true},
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

TEST(UpdateReminder, ShownOnActivationFromOutsideOnly)
{
    FixedClock clock(QDate(2019, 11, 2));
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

    // The user went to another program and came back.
    messages.expect(ReminderText);
    reminder.applicationActiveChanged(false);
    EXPECT_TRUE(reminder.applicationActiveChanged(true));
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(messages.allAnswered());
}
