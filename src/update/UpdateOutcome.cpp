/*
 * Turns the outcome of an update check into what the user sees and, for an offered update, into an
 * opened link. presentUpdateCheck drives it: updateCheckMessage picks the box, the user's choice
 * picks one of the answer's two links, and isWebLink must accept that link before the opener gets
 * it. A link that is refused or fails to open ends in a second box.
 */
#include "update/UpdateOutcome.h"

#include "update/UpdateSettings.h"

namespace toko {
namespace {

Message updateBox(const QString &text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok)
{
    return {UpdateServiceCaption, text, icon, buttons, false};
}

QString offerText(const UpdateAnswer &answer)
{
    return QStringLiteral("Доступно обновление программы!\n") + QStringLiteral("Текущая версия: ") + answer.userVersion
        + QStringLiteral("\n") + QStringLiteral("Новая версия: ") + answer.currentVersion + QStringLiteral("\n")
        + QStringLiteral("\n") + answer.description + QStringLiteral("\n") + QStringLiteral("\n")
        + QStringLiteral("Загрузить файл новой версии программы?\n")
        + QStringLiteral("\"Нет\"- открыть страницу скачивания");
}

} // namespace

Message updateCheckMessage(UpdateCheckResult result, const UpdateAnswer &answer, const QString &serviceUrl)
{
    switch (result) {
    case UpdateCheckResult::AccessFailed:
        // A refusing proxy is the more exact reason, so it is tested before the general access
        // error.
        if (!answer.proxyRefusal.isEmpty())
            return updateBox(QStringLiteral("Прокси-сервер ") + answer.proxyRefusal
                    + QStringLiteral(" не пропустил запрос на ") + serviceUrl
                    + QStringLiteral(": он требует имя пользователя и пароль"),
                MessageIcon::Error);
        return updateBox(QStringLiteral("Ошибка доступа на ") + serviceUrl, MessageIcon::Error);
    case UpdateCheckResult::AnswerUnreadable:
        return updateBox(QStringLiteral("Ошибка обработки ответа сервера"), MessageIcon::Error);
    case UpdateCheckResult::ServiceError:
        return updateBox(
            QStringLiteral("Сервер обновлений сообщил о ошибке: \n") + answer.errorText, MessageIcon::Error);
    case UpdateCheckResult::UpToDate:
        return updateBox(QStringLiteral("Это актуальная версия программы"), MessageIcon::Information);
    case UpdateCheckResult::UpdateAvailable:
        return updateBox(offerText(answer), MessageIcon::Question, MessageButtons::YesNoCancel);
    }
    // Reached only by a value outside the enumeration, which is shown as an unreadable answer.
    return updateBox(QStringLiteral("Ошибка обработки ответа сервера"), MessageIcon::Error);
}

bool isWebLink(const QString &link)
{
    const QUrl url(link);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

Message linkRefusedMessage(const QString &link)
{
    return updateBox(QStringLiteral("Ошибка доступа на ") + link, MessageIcon::Error);
}

void presentUpdateCheck(
    UpdateCheckResult result, UpdateAnswer &answer, const QString &serviceUrl, Messages &messages, LinkOpener &opener)
{
    // Built before errorText is overwritten below, because the text is joined from the service's
    // own words.
    const Message message = updateCheckMessage(result, answer, serviceUrl);
    // The answer keeps the service's error as the user was shown it.
    if (result == UpdateCheckResult::ServiceError)
        answer.errorText = message.text;
    const MessageAnswer choice = messages.show(message);
    if (result != UpdateCheckResult::UpdateAvailable)
        return;
    QString link;
    if (choice == MessageAnswer::Yes)
        link = answer.fileLink;
    else if (choice == MessageAnswer::No)
        link = answer.pageLink;
    else
        return;
    // The opener is not called for a refused link. A link the answer left empty also ends here, in
    // the refusal box.
    if (!isWebLink(link) || !opener.openLink(QUrl(link)))
        messages.show(linkRefusedMessage(link));
}

} // namespace toko
