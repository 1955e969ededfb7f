#pragma once

#include "common/Messages.h"
#include "update/UpdateAnswer.h"

#include <QString>
#include <QUrl>

namespace toko {

// Opens a web address in the user's browser (the window passes the desktop's, tests a recorder).
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual bool openLink(const QUrl &url) = 0;
};

// The one box of an outcome, caption "Сервис проверки обновлений"; serviceUrl is the address the
// exchange went to. It only reads the answer.
Message updateCheckMessage(UpdateCheckResult result, const UpdateAnswer &answer, const QString &serviceUrl);

// The addresses of an answer come from outside: only an absolute http or https address with a
// host may be opened, never a file: address, a local path or another scheme.
bool isWebLink(const QString &link);

// The box shown when an address of the answer is refused or cannot be opened.
Message linkRefusedMessage(const QString &link);

// The whole user-visible end of a check: shows the outcome's box and, for an offered update,
// opens fileLink on "Да", pageLink on "Нет" and nothing on "Отмена". For ServiceError the
// joined text of the box is also kept in answer.errorText.
void presentUpdateCheck(
    UpdateCheckResult result, UpdateAnswer &answer, const QString &serviceUrl, Messages &messages, LinkOpener &opener);

} // namespace toko
