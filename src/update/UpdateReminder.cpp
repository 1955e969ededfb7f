#include "update/UpdateReminder.h"

namespace toko {

bool shouldShowReminder(QDate today)
{
    return today > ReminderDate;
}

Message reminderMessage()
{
    return {ProgramTitle, QStringLiteral("Возможно программа устарела. Проверьте наличие обновления."),
        MessageIcon::None, MessageButtons::Ok, false};
}

bool UpdateReminder::applicationActiveChanged(bool active)
{
    if (m_showing)
        return false;
    const bool becameActive = active && !m_active;
    m_active = active;
    if (!becameActive || !shouldShowReminder(m_clock.today()))
        return false;
    m_showing = true;
    m_messages.show(reminderMessage());
    m_showing = false;
    // Answering the box needed the program to be active, whatever was reported meanwhile.
    m_active = true;
    return true;
}

} // namespace toko
