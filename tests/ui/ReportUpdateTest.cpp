// The report and the version check as the window runs them, and the outdated-version reminder.

#include "FormFixture.h"

#include "catalogue/DeviceCatalogue.h"

#include "../update/AnswerFixtures.h"
#include "../update/TestHttpServer.h"
#include "update/UpdateReminder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace toko::testing_support {
namespace {

constexpr int UserDevice = UserDeviceCatalogueIndex;

// Checks the condition about every 5 ms, for roughly ten seconds at most (2000 × 5 ms).
// QTest::qWait() keeps the event loop running, without which neither the test server nor the
// window could go on. The condition is read once more at the end, so the result reflects the last
// state.
template <typename Condition> bool waitFor(Condition condition)
{
    for (int i = 0; i < 2000 && !condition(); ++i)
        QTest::qWait(5);
    return condition();
}

TEST_F(FormTest, ReportIsWrittenUnderTheChosenNameAndCancelWritesNothing)
{
    QTemporaryDir folder;
    clickAdd(1);
    click(widget<QWidget>("BtnCalc"));
    // A copy taken before the export, to compare the display with afterwards.
    const Workspace before = form->workspace();

    fileDialogs.expect({}); // cancelled: nothing written, nothing said
    click(widget<QToolButton>("ToolButton3"));
    const QString path = folder.filePath(QStringLiteral("отчёт.xlsx"));
    fileDialogs.expect(path);
    click(widget<QToolButton>("ToolButton3"));

    // The cancelled request and the accepted one; the details below are those of the second.
    ASSERT_EQ(fileDialogs.asked().size(), 2u);
    const FileDialogRequest &asked = fileDialogs.asked().back();
    EXPECT_EQ(asked.objectName, QStringLiteral("SaveDialog2"));
    EXPECT_EQ(asked.filter, QStringLiteral("Файл Excel (*.xlsx)"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("xlsx"));
    EXPECT_FALSE(asked.initialFolder.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("PK")); // a zip container, as .xlsx files are
    // Exactly one file: the cancelled export left none, and the successful one left nothing beside
    // its report.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(form->workspace().display, before.display); // the export changes nothing shown
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FormTest, ReportThatCannotBeSavedSaysSo)
{
    // The folder does not exist, so the export fails on writing. No device was added first, and
    // the export is tried all the same.
    fileDialogs.expect(QStringLiteral("/nonexistent-folder/report.xlsx"));
    messages.expect(QStringLiteral("Не удалось сохранить файл!"));
    click(widget<QToolButton>("ToolButton3"));
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().caption, QStringLiteral("Сообщение!"));
    EXPECT_EQ(messages.shown().back().icon, MessageIcon::Error);
}

// The window against a service of our own on 127.0.0.1, reached directly.
class UpdateFromWindow : public FormTest {
protected:
    void SetUp() override
    {
        // The server starts first because the service address below needs its port. As in
        // NoteWindowTest, the base SetUp is not called, so the watchdog and the window are made
        // here.
        ASSERT_TRUE(server.start());
        watchdog = std::make_unique<ModalWatchdog>();
        FormOptions o = options(96);
        o.updateSettings.serviceUrl = QStringLiteral("http://127.0.0.1:%1/version/").arg(server.serverPort());
        o.updateSettings.proxyHost.clear();
        form = std::make_unique<TForm1>(messages, o);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Runs one check from the click to the end. Messages the window will show must be queued
    // before this is called, since they are answered while it waits.
    void checkAndWait()
    {
        auto *button = widget<QToolButton>("ToolButtonUpdate");
        click(button);
        EXPECT_FALSE(button->isEnabled()); // one click, one exchange
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        // A disabled button ignores clicks, so the handler is called directly to try a second
        // check during the first. The single request counted below shows that it sent nothing.
        form->PanelCheckUpdateClick();
        // The button is enabled again when the exchange is over, which makes it the sign to wait
        // for.
        ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));
        EXPECT_EQ(server.requests.size(), 1);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    TestHttpServer server;
};

TEST_F(UpdateFromWindow, OfferedUpdateOpensTheFileOnYes)
{
    AnswerFields fields = currentVersion("1.6.2");
    server.answer.body = answerDocument(fields);
    messages.expect(QStringLiteral("Доступно обновление программы!\nТекущая версия: 1.6.1.55\nНовая версия: 1.6.2\n\n"
                                   "Исправления\n\nЗагрузить файл новой версии программы?\n\"Нет\"- открыть страницу "
                                   "скачивания"),
        MessageAnswer::Yes);
    checkAndWait();
    // Opened addresses are recorded in links, so the test can tell that Yes leads to the file's
    // own link and to nothing else.
    ASSERT_EQ(links.opened.size(), 1u);
    EXPECT_EQ(links.opened[0], QUrl(QString::fromLatin1(fields.fileLink)));
    EXPECT_EQ(messages.shown().back().caption, QStringLiteral("Сервис проверки обновлений"));
}

TEST_F(UpdateFromWindow, AddressThatIsNoWebPageIsNeverOpened)
{
    // A version with a single part is also offered as newer than 1.6.1.55.
    AnswerFields fields = currentVersion("2");
    fields.fileLink = "file:///etc/passwd";
    server.answer.body = answerDocument(fields);
    messages.expect(QStringLiteral("Доступно обновление программы!\nТекущая версия: 1.6.1.55\nНовая версия: 2\n\n"
                                   "Исправления\n\nЗагрузить файл новой версии программы?\n\"Нет\"- открыть страницу "
                                   "скачивания"),
        MessageAnswer::Yes);
    // Queued second because it follows the answer Yes: the offer is made as usual, and the link is
    // refused only when it is about to be opened.
    messages.expect(QStringLiteral("Ошибка доступа на file:///etc/passwd"));
    checkAndWait();
    EXPECT_TRUE(links.opened.empty());
}

TEST_F(UpdateFromWindow, ServiceDownIsAnAccessError)
{
    // Built while the server is still listening, because its port is needed both here and in the
    // expected message.
    const QString url = QStringLiteral("http://127.0.0.1:%1/version/").arg(server.serverPort());
    server.close();
    messages.expect(QStringLiteral("Ошибка доступа на ") + url);
    auto *button = widget<QToolButton>("ToolButtonUpdate");
    // checkAndWait() does not fit here, as it expects one request to have reached the server.
    click(button);
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));
}

TEST_F(FormTest, ReminderComesOncePerRunAtTheFirstActivationAfterTheBuildSettingsDate)
{
    const QString reminder = QStringLiteral("Возможно программа устарела. Проверьте наличие обновления.");
    // The fixture's day is the last one without the reminder: the window came up silently.
    EXPECT_EQ(clock.date, reminderDate());
    EXPECT_TRUE(messages.shown().empty());

    // The date is moved before the new window is made, so its first activation already sees the
    // later day.
    clock.date = reminderDate().addDays(1);
    messages.expect(reminder);
    createForm(96);
    EXPECT_TRUE(messages.allAnswered());

    // Focus coming back from one of the program's own windows: no reminder.
    QWidget own;
    own.show();
    QApplication::setActiveWindow(&own);
    // Gives the event loop time to deliver the change of focus, so a wrongly shown reminder would
    // be in the count below.
    QTest::qWait(20);
    activate();
    QTest::qWait(20);

    // The program left for another one and comes back: once per run is enough. The offscreen
    // platform has no other programs, so the test reports the change as a desktop would.
    QApplication::setActiveWindow(&own);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    activate();
    QTest::qWait(20);
    // Counts over all messages since the start of the test, so the one shown by createForm() must
    // be the only one.
    EXPECT_EQ(std::count_if(messages.shown().begin(), messages.shown().end(),
                  [&](const Message &m) { return m.text == reminder; }),
        1);
    own.close();
}

} // namespace
} // namespace toko::testing_support
