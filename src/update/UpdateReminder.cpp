#include "update/UpdateReminder.h"

namespace toko {

QDate reminderDate()
{
    static const QDate date = QDate::fromString(QStringLiteral(TOKO_REMINDER_DATE), Qt::ISODate);
    return date;
}

bool shouldShowReminder(QDate today)
{
    // A date the build could not read never reminds: a false "outdated" is worse than none.
    return reminderDate().isValid() && today > reminderDate();
}

Message reminderMessage()
{
    return {ProgramTitle, QStringLiteral("Возможно программа устарела. Проверьте наличие обновления."),
        MessageIcon::None, MessageButtons::Ok, false};
}

bool UpdateReminder::applicationActiveChanged(bool active)
{
    if (m_showing || m_shown)
        return false;
    const bool becameActive = active && !m_active;
    m_active = active;
    if (!becameActive || !shouldShowReminder(m_clock.today()))
        return false;
    m_showing = true;
    m_shown = true;
    m_messages.show(reminderMessage());
    m_showing = false;
    // Answering the box needed the program to be active, whatever was reported meanwhile.
    m_active = true;
    return true;
}

} // namespace toko
