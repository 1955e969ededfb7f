#include "update/UpdateReminder.h"

#include "common/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace toko;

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

class CountingMessages : public Messages {
public:
    int shown = 0;
    Message last;
    std::function<void()> whileOpen; // what the platform reports while the box is open

    MessageAnswer show(const Message &message) override
    {
        ++shown;
        last = message;
        if (whileOpen)
            whileOpen();
        return MessageAnswer::Ok;
    }
};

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
        CountingMessages messages;
        UpdateReminder reminder(clock, messages);
        EXPECT_EQ(reminder.applicationActiveChanged(true), c.due);
        EXPECT_EQ(messages.shown, c.due ? 1 : 0);
    }
}

TEST(UpdateReminder, ShownOnActivationFromOutsideOnly)
{
    FixedClock clock(QDate(2019, 11, 2));
    CountingMessages messages;
    UpdateReminder reminder(clock, messages);
    // Closing the box may report the program inactive and active again: not a new activation.
    messages.whileOpen = [&] {
        reminder.applicationActiveChanged(false);
        reminder.applicationActiveChanged(true);
    };

    EXPECT_TRUE(reminder.applicationActiveChanged(true));
    EXPECT_EQ(messages.shown, 1);
    EXPECT_EQ(messages.last.text, QStringLiteral("Возможно программа устарела. Проверьте наличие обновления."));
    EXPECT_EQ(messages.last.buttons, MessageButtons::Ok);

    // Focus coming back from one of the program's own dialogs.
    EXPECT_FALSE(reminder.applicationActiveChanged(true));
    EXPECT_EQ(messages.shown, 1);

    // The user went to another program and came back.
    reminder.applicationActiveChanged(false);
    EXPECT_TRUE(reminder.applicationActiveChanged(true));
    EXPECT_EQ(messages.shown, 2);
}
