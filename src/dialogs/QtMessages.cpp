/*
 * Shows a Message as an application-modal QMessageBox over m_parent and waits until the user
 * closes it. Two helpers translate the requested icon and button set into Qt's values before the
 * box is built. The button that closed it is then translated back into a MessageAnswer, so callers
 * deal only with the program's own types.
 */
#include "dialogs/QtMessages.h"

#include <QMessageBox>
#include <QWidget>

namespace toko {
namespace {

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    // Reached for None and for a value outside the enumeration alike.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageAnswer QtMessages::show(const Message &message)
{
    QMessageBox box(iconOf(message.icon), message.caption, QString(), buttonsOf(message.buttons), m_parent);
    // Texts come from files, titles and the update service: a box left to guess the format
    // would render their markup and open its links.
    box.setTextFormat(Qt::PlainText);
    box.setText(message.text);
    if (message.topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    // Escape then counts as No, so dismissing the question is not taken as consent.
    if (message.buttons == MessageButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    box.raise();
    box.activateWindow();
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        break;
    }
    // Reached only when exec() returned none of the four buttons above. The answer is the one that
    // commits to least in the set shown: Cancel, else No, and Ok where nothing else was offered.
    switch (message.buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

} // namespace toko
