/*
 * Checks how the result of an update check becomes message boxes and opened links.
 * updateCheckMessage is tested as a plain mapping from result, answer and service address to
 * caption, text, icon and buttons. presentUpdateCheck acts on that message, so its tests queue the
 * expected texts and replies in ScriptedMessages first, make the call, and then compare the shown
 * boxes with the addresses a RecordingOpener collected. isWebLink has a table of accepted and
 * rejected addresses.
 */
#include "update/UpdateOutcome.h"

#include "UpdatePrinters.h"
#include "common/QtPrinters.h"
#include "common/ScriptedMessages.h"

#include <QList>
#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;
using namespace Qt::StringLiterals;

namespace {

const QString Url = QStringLiteral("http://update.veltan.example/version/");

// Stands in for the desktop: openLink only notes the address, so a test can check which link was
// chosen without starting a browser.
class RecordingOpener : public LinkOpener {
public:
    // Returned by openLink. The address is recorded even when this is false, so opened lists
    // attempts, not successes.
    bool succeeds = true;
    QList<QUrl> opened;

    bool openLink(const QUrl &url) override
    {
        opened << url;
        return succeeds;
    }
};

// An answer with two different links, so a test can tell from the opened address whether the file
// or the page was picked. It is returned by value, and each case can change its own copy.
UpdateAnswer offeredAnswer()
{
    UpdateAnswer a;
    a.userVersion = QStringLiteral("1.6.1.55");
    a.currentVersion = QStringLiteral("1.6.2.3");
    a.description = QStringLiteral("Новые блоки питания");
    a.pageLink = QStringLiteral("https://veltan.example/download/");
    a.fileLink = QStringLiteral("http://veltan.example/files/tokobalans.exe");
    return a;
}

} // namespace

TEST(UpdateCheckMessage, OneBoxPerOutcome)
{
    // Each row uses the same answer, so the differences in text, icon and buttons come from the
    // result alone.
    const struct {
        UpdateCheckResult result;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    } cases[] = {
        {UpdateCheckResult::AccessFailed, u"Ошибка доступа на http://update.veltan.example/version/"_s,
            MessageIcon::Error, MessageButtons::Ok},
        {UpdateCheckResult::AnswerUnreadable, u"Ошибка обработки ответа сервера"_s, MessageIcon::Error,
            MessageButtons::Ok},
        {UpdateCheckResult::ServiceError, u"Сервер обновлений сообщил о ошибке: \nНет доступа"_s, MessageIcon::Error,
            MessageButtons::Ok},
        {UpdateCheckResult::UpToDate, u"Это актуальная версия программы"_s, MessageIcon::Information,
            MessageButtons::Ok},
        {UpdateCheckResult::UpdateAvailable,
            u"Доступно обновление программы!\nТекущая версия: 1.6.1.55\nНовая версия: 1.6.2.3\n\nНовые блоки "
            u"питания\n\n"
            u"Загрузить файл новой версии программы?\n\"Нет\"- открыть страницу скачивания"_s,
            MessageIcon::Question, MessageButtons::YesNoCancel},
    };
    for (const auto &c : cases) {
        UpdateAnswer answer = offeredAnswer();
        // Set for each result, though only the ServiceError text may contain it; a message that
        // showed it elsewhere would fail the comparison.
        answer.errorText = QStringLiteral("Нет доступа");
        const Message m = updateCheckMessage(c.result, answer, Url);
        // The checks on caption, text, icon and buttons carry no message of their own; the trace
        // tells which result failed.
        SCOPED_TRACE(updateCheckResultName(c.result).toStdString());
        EXPECT_EQ(m.caption, QStringLiteral("Сервис проверки обновлений"));
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.icon, c.icon);
        EXPECT_EQ(m.buttons, c.buttons);
        // presentUpdateCheck differs here: for a service error it writes the joined text back into
        // the answer.
        EXPECT_EQ(answer.errorText, QStringLiteral("Нет доступа")) << "the message only reads the answer";
    }
}

TEST(UpdateCheckMessage, AProxyThatWantsCredentialsIsNamed)
{
    UpdateAnswer answer;
    // A filled proxyRefusal changes the AccessFailed text from the general access error to one
    // that names the proxy. Caption and icon stay the same.
    answer.proxyRefusal = QStringLiteral("proxy.veltan.example:3128");
    const Message refused = updateCheckMessage(UpdateCheckResult::AccessFailed, answer, Url);
    EXPECT_EQ(refused.text,
        u"Прокси-сервер proxy.veltan.example:3128 не пропустил запрос на http://update.veltan.example/version/: он "
        u"требует имя пользователя и пароль"_s);
    EXPECT_EQ(refused.icon, MessageIcon::Error);
    EXPECT_EQ(refused.caption, QStringLiteral("Сервис проверки обновлений"));
}

TEST(PresentUpdateCheck, KeepsTheJoinedTextOfAServiceError)
{
    UpdateAnswer answer;
    answer.errorText = QStringLiteral("Нет доступа");
    ScriptedMessages messages;
    messages.expect(u"Сервер обновлений сообщил о ошибке: \nНет доступа"_s);
    RecordingOpener opener;
    presentUpdateCheck(UpdateCheckResult::ServiceError, answer, Url, messages, opener);
    // An assertion that ends the test, because the next lines index the first box.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, u"Сервер обновлений сообщил о ошибке: \nНет доступа"_s);
    EXPECT_EQ(answer.errorText, messages.shown()[0].text) << "the joined text is kept";
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(IsWebLink, OnlyHttpAndHttpsAddresses)
{
    const struct {
        const char *link;
        bool web;
    } cases[] = {
        {"https://veltan.example/download/", true},
        {"http://veltan.example/f.exe", true},
        {"HTTPS://veltan.example/", true},
        {"https://veltan.example/файлы/Токобаланс 1.7.exe", true},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://veltan.example/f.exe", false},
        {"http://", false},
        {"http:/etc/passwd", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWebLink(QString::fromUtf8(c.link)), c.web) << c.link;
}

TEST(PresentUpdateCheck, TheAnswerToTheOfferPicksTheLink)
{
    // Yes picks the file link, No the page link, and Cancel neither. boxes is 1 for the offer
    // alone and 2 when an access error follows it.
    const struct {
        MessageAnswer reply;
        QString fileLink;
        QList<QUrl> opened;
        std::size_t boxes;
    } cases[] = {
        {MessageAnswer::Yes, u"http://veltan.example/files/tokobalans.exe"_s,
            {QUrl(u"http://veltan.example/files/tokobalans.exe"_s)}, 1},
        {MessageAnswer::No, u"http://veltan.example/files/tokobalans.exe"_s,
            {QUrl(u"https://veltan.example/download/"_s)}, 1},
        {MessageAnswer::Cancel, u"http://veltan.example/files/tokobalans.exe"_s, {}, 1},
        // An address from outside naming a local file is not opened; the access error says so.
        {MessageAnswer::Yes, u"file:///etc/passwd"_s, {}, 2},
        {MessageAnswer::Yes, u"/usr/bin/xterm"_s, {}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileLink.toStdString());
        RecordingOpener opener;
        UpdateAnswer answer = offeredAnswer();
        answer.fileLink = c.fileLink;
        ScriptedMessages messages;
        // The text comes from updateCheckMessage itself, so this test depends only on the choice
        // of link; OneBoxPerOutcome checks the wording.
        messages.expect(updateCheckMessage(UpdateCheckResult::UpdateAvailable, answer, Url).text, c.reply);
        if (c.boxes == 2)
            messages.expect(QStringLiteral("Ошибка доступа на ") + c.fileLink);
        presentUpdateCheck(UpdateCheckResult::UpdateAvailable, answer, Url, messages, opener);
        EXPECT_EQ(opener.opened, c.opened);
        ASSERT_EQ(messages.shown().size(), c.boxes);
        EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::YesNoCancel);
        if (c.boxes == 2) {
            EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Ошибка доступа на ") + c.fileLink);
            EXPECT_EQ(messages.shown()[1].icon, MessageIcon::Error);
        }
    }
}

TEST(PresentUpdateCheck, OtherOutcomesOpenNothingAndFailedOpeningIsReported)
{
    // The answer carries both links and the box replies Yes, which would open the file for an
    // offer. For these results the reply must have no effect.
    for (const auto result : {UpdateCheckResult::AccessFailed, UpdateCheckResult::AnswerUnreadable,
             UpdateCheckResult::ServiceError, UpdateCheckResult::UpToDate}) {
        RecordingOpener opener;
        UpdateAnswer answer = offeredAnswer();
        ScriptedMessages messages;
        // whatever the box answers
        messages.expect(updateCheckMessage(result, answer, Url).text, MessageAnswer::Yes);
        presentUpdateCheck(result, answer, Url, messages, opener);
        EXPECT_EQ(messages.shown().size(), 1u) << updateCheckResultName(result).toStdString();
        EXPECT_TRUE(opener.opened.isEmpty());
    }

    RecordingOpener opener;
    // The page link is a proper web address, so the second box can only come from openLink
    // returning false. It names the page rather than the file because the reply is No.
    opener.succeeds = false;
    UpdateAnswer answer = offeredAnswer();
    ScriptedMessages messages;
    messages.expect(updateCheckMessage(UpdateCheckResult::UpdateAvailable, answer, Url).text, MessageAnswer::No);
    messages.expect(QStringLiteral("Ошибка доступа на https://veltan.example/download/"));
    presentUpdateCheck(UpdateCheckResult::UpdateAvailable, answer, Url, messages, opener);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Ошибка доступа на https://veltan.example/download/"));
}
