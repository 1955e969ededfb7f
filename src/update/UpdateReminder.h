#pragma once

#include "common/Messages.h"

#include <QDate>

namespace toko {

// Today's date, replaceable in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

class SystemClock final : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
};

// The last day without the reminder, a build setting (UpdateReminderDate); by default a year
// after the build.
QDate reminderDate();

// The advisory reminder is due on every day after reminderDate().
bool shouldShowReminder(QDate today);

// "Возможно программа устарела. Проверьте наличие обновления." with an OK button.
Message reminderMessage();

// Shows the reminder once per run, when the program first becomes active from outside once it
// is due. Feed it the application's active state as the platform reports it: focus moving
// between the program's own windows (its dialogs, the reminder itself) does not make the
// program inactive; a report that comes while the reminder is open is ignored.
class UpdateReminder {
public:
    UpdateReminder(const Clock &clock, Messages &messages)
        : m_clock(clock)
        , m_messages(messages)
    {
    }

    // Returns whether the reminder was shown.
    bool applicationActiveChanged(bool active);

private:
    const Clock &m_clock;
    Messages &m_messages;
    bool m_active = false;
    bool m_showing = false;
    bool m_shown = false; // once per run is enough to tell the user
};

} // namespace toko
