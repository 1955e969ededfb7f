// Texts the window hands on as they stand: the captions of its boxes and dialogs, and the
// settings lines of the report.

#include "FormFixture.h"

#include "../report/SheetReadBack.h"
#include "catalogue/DeviceCatalogue.h"
#include "dialogs/Dialogs.h"
#include "dialogs/QtMessages.h"
#include "ui/AboutText.h"
#include "ui/Startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <qpa/qplatformwindow.h>

namespace toko::testing_support {
namespace {

// The title the window system is given for a window of this title (what X11 shows).
QString platformTitle(const QString &title)
{
    // formatWindowTitle is a protected static member of QPlatformWindow, and the using-declaration
    // makes it callable from here. No object of this struct is ever created.
    struct TitleRule : QPlatformWindow {
        using QPlatformWindow::formatWindowTitle;
    };
    // Qt adds the separator and the application's display name when such a name is set and the
    // title does not already end with it. Callers compare the result with what they passed in:
    // equal strings mean nothing was appended.
    return TitleRule::formatWindowTitle(title, QStringLiteral(" \u2014 "));
}

// The program's own start-up, undone afterwards so the other tests keep Qt's defaults.
class PreparedApplication {
public:
    // The initialisers copy the font and the name before the body calls prepareApplication, so the
    // members hold the values from before the start-up.
    PreparedApplication()
        : m_font(QApplication::font())
        , m_name(QApplication::applicationName())
    {
        prepareApplication(*qApp);
    }
    ~PreparedApplication()
    {
        // This reaches the translators parented to the application object, whoever installed them.
        // findChildren returns a list of its own, so deleting a child inside the loop does not
        // disturb the iteration.
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            QApplication::removeTranslator(translator);
            delete translator;
        }
        QApplication::setFont(m_font);
        QApplication::setApplicationName(m_name);
    }

private:
    QFont m_font;
    QString m_name;
};

// The caption of the box a Messages shows, read while it is open.
QString shownCaption(const Message &message)
{
    // Stays empty if no modal widget was seen, so a comparison with a real caption then fails.
    QString caption;
    QTimer poll;
    poll.setInterval(5);
    // The show call below blocks while its box is open, so the caption has to be read from inside
    // the box's own event loop. The timer fires there every 5 ms; a tick that finds no modal
    // widget yet does nothing and leaves the work to the next one.
    QObject::connect(&poll, &QTimer::timeout, [&caption] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            caption = box->windowTitle();
            EXPECT_EQ(platformTitle(caption), caption);
            // Closing the box is what lets the blocked show call return; the answer it gives is
            // not looked at.
            box->close();
        }
    });
    poll.start();
    QtMessages messages;
    messages.show(message);
    return caption;
}

TEST(Captions, EveryBoxAndDialogIsTitledExactlyByItsText)
{
    // Has to live until the end of the test, because the titles are checked under the program's
    // own start-up settings and the destructor takes these back.
    PreparedApplication app;
    for (const Message &message :
        {notice(QStringLiteral("Этот прибор не может быть запитан от 12 вольт!"), MessageIcon::Warning),
            Message{ProgramTitle, QStringLiteral("Очистить список выбраных приборов?"), MessageIcon::Question,
                MessageButtons::YesNo, false},
            Message{AboutCaption, aboutText({}), MessageIcon::Question, MessageButtons::Ok, false}})
        EXPECT_EQ(shownCaption(message), message.caption);

    testing_support::ScriptedMessages scripted;
    // Each device index is paired with the caption its parameter dialog must carry.
    const std::pair<int, const char16_t *> parameterDialogs[] = {
        {TwentyLoopPanelIndex, u"Токопотребляющие датчики"},
        {FourLoopPanelIndex, u"Выберите параметры прибора"},
        {LineControllerIndex, u"Выбирете устройства подключенные к \"Ремиз\""},
        {UserDeviceCatalogueIndex, u"Введите параметры прибора"},
    };
    for (const auto &[device, caption] : parameterDialogs) {
        // A fresh project for each device keeps the rows of the earlier ones out of the selection;
        // added.row then finds the row just made, and at() throws if that index is out of range.
        Project project;
        const AddOutcome added = addDevice(project, device, 1);
        const std::unique_ptr<QDialog> dialog
            = createParameterDialog(project.selection.rows.at(static_cast<std::size_t>(added.row)), u',', scripted,
                nullptr, [](const auto &) {});
        // An assertion rather than an expectation, since the next lines dereference the dialog.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf16(caption));
        EXPECT_EQ(platformTitle(dialog->windowTitle()), dialog->windowTitle());
    }
    const std::unique_ptr<QDialog> conditions
        = createConditionsDialog(OperatingConditions{}, nullptr, [](const OperatingConditions &) {});
    EXPECT_EQ(conditions->windowTitle(), QStringLiteral("Дополнительные параметры"));
    EXPECT_EQ(platformTitle(conditions->windowTitle()), conditions->windowTitle());
}

// The settings lines carry what the edits and lists show, a typed "0012" as it stands.
TEST_F(FormTest, ReportSettingsLinesCarryTheTextsTheControlsShow)
{
    clickAdd(1);
    auto *standby = widget<QLineEdit>("AdvLoadS");
    auto *alarm = widget<QLineEdit>("AdvLoadA");
    // The field is emptied first and then typed into key by key, so the leading zeros arrive as a
    // user would enter them.
    for (auto [edit, typed] : {std::pair{standby, "0012"}, {alarm, "0300"}}) {
        typeInto(edit, {});
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
    }
    ASSERT_EQ(standby->text(), QStringLiteral("0012"));
    // The project keeps the number 12 while the field still shows 0012. The report line expected
    // below can therefore not be rebuilt from the number alone.
    EXPECT_EQ(project().settings.extraLoadStandby, 12);
    auto *standbyTime = widget<QComboBox>("ChasS");
    // Picks the last entry, whatever it reads; the expected line further down takes its wording
    // from the same box.
    standbyTime->setCurrentIndex(standbyTime->count() - 1);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.xlsx"));
    // The path must be queued before the click, which asks for it while the export runs.
    fileDialogs.expect(path);
    click(widget<QWidget>("ToolButton3"));
    const std::optional<ReadSheet> sheet = readBack(path);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->text(2, 1), QStringLiteral("Напряжение питания = 12 В"));
    EXPECT_EQ(sheet->text(3, 1),
        QStringLiteral("Время резервирования = ") + standbyTime->currentText() + QStringLiteral(" в дежурном режиме + ")
            + widget<QComboBox>("ChasA")->currentText() + QStringLiteral(" в режиме тревоги"));
    EXPECT_EQ(sheet->text(4, 1), QStringLiteral("Доп. нагрузка в дежурном режиме = 0012 мА"));
    EXPECT_EQ(sheet->text(5, 1), QStringLiteral("Доп. нагрузка в режиме тревоги = 0300 мА"));
}

} // namespace
} // namespace toko::testing_support
