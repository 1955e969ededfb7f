/*
 * Builds the main window with scripted dialogs, links and date, then drives it with synthetic
 * mouse and key events. A test queues its answers before the action that needs them; file dialogs
 * take theirs in call order, while a timer hands out those for modal dialogs from inside the
 * dialogs' own event loops. A request with no queued answer fails the test, and so does an answer
 * still queued at TearDown. The click and typing helpers activate the window first, because a
 * closed dialog can leave it inactive.
 */
#include "FormFixture.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/UiScale.h"
#include "ui/SelectionRowView.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace toko::testing_support {

QString ScriptedFileDialogs::openFileName(QWidget *, const FileDialogRequest &request)
{
    return answer(request);
}

QStringList ScriptedFileDialogs::openFileNames(QWidget *, const FileDialogRequest &request)
{
    // expectFiles joins the names with line feeds, so "a\nb" comes back as two files. Skipping
    // empty parts turns a cancelling empty answer into an empty list, not a list holding one empty
    // name.
    return answer(request).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ScriptedFileDialogs::saveFileName(QWidget *, const FileDialogRequest &request)
{
    return answer(request);
}

QString ScriptedFileDialogs::answer(const FileDialogRequest &request)
{
    // Recorded before the queue is checked, so asked() also lists a request that had no answer.
    m_asked.push_back(request);
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected file dialog " << request.objectName.toStdString();
        return {};
    }
    const QString answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

ModalWatchdog::ModalWatchdog()
{
    m_timer.setInterval(5);
    // The timer also fires in the nested event loop of a modal exec(), so check() runs while the
    // test statement that opened the dialog is still blocked.
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    m_timer.start();
}

void ModalWatchdog::expectDialog(Answer answer)
{
    m_answers.push_back(std::move(answer));
}

void ModalWatchdog::check()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
        return;
    // One entry for each tick that finds a visible modal: a dialog its answer leaves open is seen
    // again and takes the next answer, or fails the test.
    m_seen.push_back(QString::fromLatin1(modal->metaObject()->className()));
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected modal dialog " << modal->metaObject()->className();
    } else {
        // Taken off the queue before the call, since the answer may run an event loop in which
        // check() is entered again and must find the next answer.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        if (answer) {
            answer(*modal);
            return;
        }
    }
    // Reached by an unexpected dialog and by an expected one with an empty Answer; both are
    // dismissed as if cancelled.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

void FormTest::SetUp()
{
    // Started before the window, so a modal dialog opened during its creation is caught too.
    watchdog = std::make_unique<ModalWatchdog>();
    createForm(96);
}

void FormTest::createForm(double dpi)
{
    // The old window is destroyed before its successor is built, so a test that calls this again
    // for another dpi never has two at once.
    form.reset();
    form = std::make_unique<TForm1>(messages, options(dpi));
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

FormOptions FormTest::options(double dpi)
{
    FormOptions options;
    options.decimalSeparator = QLatin1Char(',');
    options.logicalDpi = dpi;
    // The window gets pointers to fixture members, so it must be destroyed before they are.
    options.fileDialogs = &fileDialogs;
    options.linkOpener = &links;
    options.clock = &clock;
    options.settingsPath = settingsDir.filePath(QStringLiteral("tokobalans.conf"));
    // A large desktop, not the offscreen platform's 800 × 600 screen: the window starts as designed.
    options.screenArea = QRect(0, 0, 3840, 2100);
    return options;
}

void FormTest::TearDown()
{
    // EXPECT rather than ASSERT, so each leftover queue is reported and the window is still
    // destroyed below.
    EXPECT_TRUE(messages.allAnswered()) << "a message the test expected was not shown";
    EXPECT_TRUE(fileDialogs.allAnswered()) << "a file dialog the test expected was not opened";
    EXPECT_EQ(watchdog->pending(), 0) << "a dialog the test expected was not opened";
    form.reset();
    watchdog.reset();
}

void FormTest::activate()
{
    if (!form->isActiveWindow()) {
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
}

void FormTest::selectCatalogueItem(int index)
{
    activate();
    auto *list = widget<QListWidget>("ListPribor");
    list->setFocus();
    // Scrolling comes first because visualItemRect gives viewport coordinates, which change with
    // the scroll position.
    list->scrollToItem(list->item(index));
    const QRect rect = list->visualItemRect(list->item(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void FormTest::clickAdd(int catalogueIndex)
{
    selectCatalogueItem(catalogueIndex);
    click(widget<QWidget>("SwAdd"));
}

void FormTest::calculateTwentyFourVoltExample()
{
    constexpr int Keyboard = 13;
    click(widget<QRadioButton>("Chk24V"));
    clickAdd(Keyboard);
    widget<QLineEdit>("AdvLoadS")->setText(QStringLiteral("475"));
    widget<QLineEdit>("AdvLoadA")->setText(QStringLiteral("975"));
    click(widget<QToolButton>("BtnCalc"));
}

void FormTest::doubleClickCatalogueItem(int index)
{
    selectCatalogueItem(index);
    auto *list = widget<QListWidget>("ListPribor");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
}

void FormTest::click(QWidget *target)
{
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(target, nullptr);
    activate();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void FormTest::focusRow(int row)
{
    SelectionRowView *view = form->selectionRow(row);
    ASSERT_NE(view, nullptr);
    activate();
    QWidget *name = view->findChild<QWidget *>(QStringLiteral("RowName"));
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(5, name->height() / 2));
}

void FormTest::typeInto(QWidget *target, const QString &text)
{
    // With an empty text this only moves the focus, which some tests rely on.
    activate();
    target->setFocus();
    QTest::keyClicks(target, text);
}

void FormTest::typeText(QWidget *target, const QString &text)
{
    activate();
    target->setFocus();
    // The character travels as the event's text, with no key code to match it.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

std::vector<int> fixedDevices(int voltage)
{
    std::vector<int> found;
    for (int i = 0; i < DeviceCatalogueSize; ++i)
        if (isFeedable(i, voltage) && catalogueDevice(i).paramKind == DeviceParamKind::None)
            found.push_back(i);
    return found;
}

} // namespace toko::testing_support
