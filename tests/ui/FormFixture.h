#pragma once

// The main window under test: scripted messages that fail the test on anything unexpected,
// a watchdog that answers or fails modal dialogs, and a ',' decimal separator at 96 dpi.

#include "common/Messages.h"
#include "common/QtPrinters.h"
#include "common/ScriptedMessages.h"
#include "ui/Mainunit.h"

#include <QObject>
#include <QPoint>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace toko::testing_support {

// Answers the window's file dialogs from a queue (an empty answer cancels); a dialog nobody
// expected fails the test.
class ScriptedFileDialogs : public FileDialogs {
public:
    void expect(const QString &answer) { m_answers.push_back(answer); }
    // Several files for a dialog that takes several.
    void expectFiles(const QStringList &answer) { m_answers.push_back(answer.join(QLatin1Char('\n'))); }
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override;
    QStringList openFileNames(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override;
    bool allAnswered() const { return m_answers.empty(); }
    const std::vector<FileDialogRequest> &asked() const { return m_asked; }

private:
    QString answer(const FileDialogRequest &request);
    std::deque<QString> m_answers;
    std::vector<FileDialogRequest> m_asked;
};

// Records the addresses the window opens instead of starting a browser.
class RecordingLinkOpener : public LinkOpener {
public:
    bool openLink(const QUrl &url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<QUrl> opened;
};

// A day of the tests' choosing; by default the last day without the outdated-version reminder.
class FixedClock : public Clock {
public:
    QDate today() const override { return date; }
    QDate date = reminderDate();
};

// Looks for modal dialogs while the test runs; expected ones get their answer, any other
// fails the test and is closed so the test cannot hang.
class ModalWatchdog : public QObject {
public:
    using Answer = std::function<void(QWidget &dialog)>;
    ModalWatchdog();
    void expectDialog(Answer answer = {});
    int pending() const { return static_cast<int>(m_answers.size()); }
    const std::vector<QString> &seen() const { return m_seen; }

private:
    void check();
    QTimer m_timer;
    std::deque<Answer> m_answers;
    std::vector<QString> m_seen;
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void createForm(double dpi);

    template <typename T> T *widget(const char *name) const
    {
        T *found = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    const Project &project() const { return form->workspace().project; }
    const BudgetDisplay &display() const { return form->workspace().display; }

    // A user's ways to pick and add catalogue entries.
    void selectCatalogueItem(int index);
    void clickAdd(int catalogueIndex);
    // The worked example at 24 V: the keyboard (0,025 А in both modes) with 475 and 975 mA of
    // additional load, Is = 0,5 А and Ia = 1,0 А, calculated in full from the window.
    void calculateTwentyFourVoltExample();
    void doubleClickCatalogueItem(int index);
    void click(QWidget *widget);
    void focusRow(int row);
    void typeInto(QWidget *widget, const QString &text);
    // Any text, Cyrillic too, key by key as a keyboard layout types it (typeInto knows ASCII).
    void typeText(QWidget *widget, const QString &text);
    // A dialog closed leaves no window active on the offscreen platform; a user's click
    // brings the main window back to the front.
    void activate();

    // What createForm passes to the window besides the messages.
    FormOptions options(double dpi);

    ScriptedMessages messages;
    ScriptedFileDialogs fileDialogs;
    RecordingLinkOpener links;
    FixedClock clock;
    // The window's remembered folder, recent projects and place: the test's own, never the user's.
    QTemporaryDir settingsDir;
    std::unique_ptr<ModalWatchdog> watchdog;
    std::unique_ptr<TForm1> form;
};

// Catalogue entries of devices without parameters that the voltage can feed, in catalogue order.
std::vector<int> fixedDevices(int voltage);

} // namespace toko::testing_support
