#pragma once

#include <QString>

namespace toko {

// Everything the program tells or asks the user goes through Messages, so the window shows
// message boxes, the command-line program prints, and tests answer without a modal box.

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    bool topmost = false; // on top of other windows and brought to the foreground
};

class Messages {
public:
    virtual ~Messages() = default;
    // Closing the box without a button answers Cancel where Cancel is offered, else No or Ok.
    virtual MessageAnswer show(const Message &message) = 0;
};

inline const QString ProgramTitle = QStringLiteral("Токобаланс ZEZ Калвер");
inline const QString MessageCaption = QStringLiteral("Сообщение!");

// The program's usual box: caption "Сообщение!", on top, one OK button.
inline Message notice(const QString &text, MessageIcon icon)
{
    return {MessageCaption, text, icon, MessageButtons::Ok, true};
}

} // namespace toko
