// Every command of the window from the keyboard, and the focus and choice defects that the
// keyboard and the tool bar brought out.

#include "FormFixture.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/MaskedDigitsEdit.h"
#include "ui/AboutText.h"
#include "ui/ResultRowsView.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"
#include "update/ProductVersion.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace toko::testing_support {
namespace {

constexpr int Panel20 = TwentyLoopPanelIndex;
constexpr int TwelveVoltOnly = Only12VDeviceIndex;
const QString SaveQuestion = QStringLiteral("Сохранить текущую конфигурацию?");
const QString To24
    = QStringLiteral("Приборы, не поддерживающие питание от 24 В, будут удалены из списка выбранных приборов!");

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

class KeyboardTest : public FormTest {
protected:
    // The catalogue item chosen with the arrow keys, as a keyboard user picks one.
    void pickWithKeys(int index)
    {
        activate();
        auto *list = widget<QListWidget>("ListPribor");
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentRow(index > 0 ? index - 1 : 1);
        QTest::keyClick(list, index > 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(list->currentRow(), index);
        ASSERT_TRUE(list->currentItem()->isSelected());
    }

    template <typename Control> void focusInRow(int row, Control *(SelectionRowView::*control)() const)
    {
        activate();
        QWidget *target = (form->selectionRow(row)->*control)();
        target->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(target->hasFocus());
    }

    // Where Tab goes from the given control, as far as the given number of steps.
    QList<QWidget *> tabbing(QWidget *from, int steps, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        from->setFocus(Qt::TabFocusReason);
        QList<QWidget *> visited;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            visited << QApplication::focusWidget();
        }
        return visited;
    }
};

// Each command once, with the focus in the standby load edit: a line edit that would take
// Ctrl+E and Ctrl+U for itself on X11 must leave them to the window, and keep its text.
TEST_F(KeyboardTest, EveryWindowCommandRunsFromItsKeysWhereverTheFocusIs)
{
    clickAdd(1);
    struct Case {
        const char *action;
        QKeySequence keys;
        const char *button; // the tool-bar button that names the keys in its hint
        const char *hint;
        std::function<void()> expect;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"ActionOpen", QKeySequence(Qt::CTRL | Qt::Key_O), "ToolButton1", "Открыть (Ctrl+O)",
            [&] { fileDialogs.expect({}); },
            [&] { EXPECT_EQ(fileDialogs.asked().back().objectName, QStringLiteral("OpenDialog1")); }},
        {"ActionSave", QKeySequence(Qt::CTRL | Qt::Key_S), "button_save_config", "Сохранить (Ctrl+S)",
            [&] { fileDialogs.expect({}); },
            [&] { EXPECT_EQ(fileDialogs.asked().back().objectName, QStringLiteral("SaveDialog1")); }},
        {"ActionReport", QKeySequence(Qt::CTRL | Qt::Key_E), "ToolButton3", "Экспорт в Excel (Ctrl+E)",
            [&] { fileDialogs.expect({}); },
            [&] { EXPECT_EQ(fileDialogs.asked().back().objectName, QStringLiteral("SaveDialog2")); }},
        {"ActionConditions", QKeySequence(Qt::CTRL | Qt::Key_U), "ToolButton6", "Условия эксплуатации (Ctrl+U)",
            [&] { watchdog->expectDialog(); },
            [&] { EXPECT_EQ(watchdog->seen().back(), QStringLiteral("toko::TForm2")); }},
        {"ActionCalculate", QKeySequence(Qt::Key_F9), "ToolButton4", "Расчитать (F9)", [] {},
            [&] {
                EXPECT_GT(listedSupplyCount(display()), 0);
                EXPECT_FALSE(form->supplyListRow(0)->choice()->isHidden());
            }},
        {"ActionAbout", QKeySequence(Qt::Key_F1), "ToolButton5", "О программе (F1)",
            [&] { messages.expect(aboutText(ownProductVersion())); },
            [&] { EXPECT_EQ(messages.shown().back().caption, QStringLiteral("О программе")); }},
        {"ActionClose", QKeySequence(Qt::CTRL | Qt::Key_Q), nullptr, nullptr,
            [&] { messages.expect(SaveQuestion, MessageAnswer::Cancel); },
            [&] {
                EXPECT_EQ(messages.shown().back().text, SaveQuestion);
                EXPECT_TRUE(form->isVisible()); // "Отмена" keeps the window
            }},
    };
    auto *load = widget<QLineEdit>("AdvLoadS");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        auto *action = widget<QAction>(c.action);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->shortcuts().contains(c.keys));
        if (c.button) {
            EXPECT_EQ(widget<QToolButton>(c.button)->toolTip(), QString::fromUtf8(c.hint));
        }
        c.expect();
        typeInto(load, {});
        load->setCursorPosition(1);
        press(c.keys[0].key(), c.keys[0].keyboardModifiers());
        c.check();
        EXPECT_EQ(load->text(), QStringLiteral("0"));
        EXPECT_TRUE(messages.allAnswered());
        EXPECT_TRUE(fileDialogs.allAnswered());
        EXPECT_EQ(watchdog->pending(), 0);
    }
}

TEST_F(KeyboardTest, SaveKeysDoNothingWhileThereIsNothingToSave)
{
    typeInto(widget<QListWidget>("ListPribor"), {});
    press(Qt::Key_S, Qt::ControlModifier); // a file dialog would fail the test
    EXPECT_FALSE(widget<QAction>("ActionSave")->isEnabled());
}

TEST_F(KeyboardTest, EnterAndInsertInTheCatalogueAddAsADoubleClickDoes)
{
    pickWithKeys(1);
    press(Qt::Key_Return);
    ASSERT_EQ(project().rowCount(), 1);
    EXPECT_EQ(project().selection.rows[0].catalogueIndex, 1);
    EXPECT_TRUE(widget<QToolButton>("BtnCalc")->isEnabled());

    pickWithKeys(1);
    press(Qt::Key_Insert);
    EXPECT_EQ(project().rowCount(), 1);
    EXPECT_EQ(project().selection.rows[0].quantity, 2);

    pickWithKeys(2);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(project().rowCount(), 2);

    // A device with parameters asks for them at once.
    watchdog->expectDialog();
    pickWithKeys(Panel20);
    press(Qt::Key_Return);
    EXPECT_EQ(project().rowCount(), 3);
    EXPECT_EQ(watchdog->seen().size(), 1u);
}

TEST_F(KeyboardTest, KeysInARowRemoveCopyAndOpenItsParameters)
{
    watchdog->expectDialog();
    clickAdd(Panel20);
    clickAdd(1);
    clickAdd(2);

    // Ctrl+D copies the focused row, as the copy button does.
    focusInRow(0, &SelectionRowView::alarmField);
    press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(project().rowCount(), 4);
    EXPECT_EQ(project().selection.rows[3].catalogueIndex, Panel20);

    // Enter on "..." and Ctrl+Enter anywhere in the row open the dialog; a row without one
    // opens nothing.
    watchdog->expectDialog();
    focusInRow(0, &SelectionRowView::parameterButton);
    press(Qt::Key_Return);
    watchdog->expectDialog();
    focusInRow(0, &SelectionRowView::quantityBox);
    press(Qt::Key_Return, Qt::ControlModifier);
    focusInRow(1, &SelectionRowView::nameField);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(watchdog->seen().size(), 3u);

    // Delete edits the number in the quantity box; Ctrl+Delete there and Delete elsewhere in a
    // row remove the row.
    focusInRow(2, &SelectionRowView::quantityBox);
    form->selectionRow(2)->quantityBox()->lineEdit()->setCursorPosition(0);
    press(Qt::Key_Delete);
    EXPECT_EQ(project().rowCount(), 4);
    press(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(project().rowCount(), 3);
    EXPECT_EQ(project().selection.rows[2].catalogueIndex, Panel20);

    focusInRow(1, &SelectionRowView::standbyField);
    press(Qt::Key_Delete);
    ASSERT_EQ(project().rowCount(), 2);
    EXPECT_EQ(project().selection.rows[1].catalogueIndex, Panel20);
    // The row that moved up holds the focus, so the next Delete removes it.
    EXPECT_TRUE(form->selectionRow(1)->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(form->selectionRow(1)->isHighlighted());
    press(Qt::Key_Delete);
    ASSERT_EQ(project().rowCount(), 1);
    EXPECT_EQ(project().selection.rows[0].catalogueIndex, Panel20);
    EXPECT_FALSE(widget<QToolButton>("SwDel")->isEnabled());
}

// A row whose "..." button has the focus is removed and a row without one moves up: the
// focus stays in that place, and the highlight and the buttons show where it is.
TEST_F(KeyboardTest, RemovingARowWhoseParameterButtonHasTheFocusKeepsHighlightWithTheFocus)
{
    watchdog->expectDialog();
    clickAdd(Panel20);
    clickAdd(1);
    clickAdd(2);
    focusInRow(0, &SelectionRowView::parameterButton);
    EXPECT_TRUE(widget<QToolButton>("SwCopy")->isEnabled());

    click(widget<QToolButton>("SwDel"));
    ASSERT_EQ(project().rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const bool hasFocus = form->selectionRow(row)->isAncestorOf(QApplication::focusWidget());
        EXPECT_EQ(form->selectionRow(row)->isHighlighted(), hasFocus);
    }
    EXPECT_TRUE(form->selectionRow(0)->nameField()->hasFocus());
    EXPECT_TRUE(widget<QToolButton>("SwDel")->isEnabled());
    EXPECT_FALSE(widget<QToolButton>("SwCopy")->isEnabled()); // the fixed device now in the place

    // The next removal takes the row that holds the focus.
    click(widget<QToolButton>("SwDel"));
    ASSERT_EQ(project().rowCount(), 1);
    EXPECT_EQ(project().selection.rows[0].catalogueIndex, 2);
}

TEST_F(KeyboardTest, VoltageSwitchesFromTheKeysThroughTheSameQuestion)
{
    clickAdd(1);
    clickAdd(TwelveVoltOnly);
    auto *chk12 = widget<QRadioButton>("Chk12V");
    auto *chk24 = widget<QRadioButton>("Chk24V");

    // Tab onto the buttons switches nothing and the focus stays there.
    activate();
    widget<QWidget>("ToolButtonSite")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_TRUE(chk12->hasFocus());
    EXPECT_TRUE(messages.shown().empty());

    messages.expect(To24, MessageAnswer::Cancel);
    press(Qt::Key_Down);
    EXPECT_EQ(project().settings.supplyVoltage, 12);
    EXPECT_TRUE(chk12->isChecked());
    EXPECT_TRUE(chk12->hasFocus());
    EXPECT_EQ(project().rowCount(), 2);

    messages.expect(To24, MessageAnswer::Ok);
    press(Qt::Key_Right);
    EXPECT_EQ(project().settings.supplyVoltage, 24);
    EXPECT_TRUE(chk24->isChecked());
    EXPECT_TRUE(chk24->hasFocus());
    EXPECT_EQ(project().rowCount(), 1);

    // Space on the button in force refreshes; on the other one it switches back.
    press(Qt::Key_Space);
    EXPECT_EQ(project().settings.supplyVoltage, 24);
    chk12->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(project().settings.supplyVoltage, 12);
    EXPECT_TRUE(chk12->isChecked());
    EXPECT_EQ(form->selectionRow(0)->standbyField()->text(), QStringLiteral("0,045"));
}

// A button chosen with the mouse keeps the focus, so the arrow keys switch on from there.
TEST_F(KeyboardTest, AClickedVoltageButtonKeepsTheFocus)
{
    clickAdd(1);
    auto *chk12 = widget<QRadioButton>("Chk12V");
    auto *chk24 = widget<QRadioButton>("Chk24V");
    for (QRadioButton *clicked : {chk12, chk24, chk12}) {
        click(clicked);
        EXPECT_TRUE(clicked->isChecked());
        EXPECT_TRUE(clicked->hasFocus()) << clicked->objectName().toStdString();
        EXPECT_EQ(project().settings.supplyVoltage, clicked == chk12 ? 12 : 24);
    }
    press(Qt::Key_Down);
    EXPECT_EQ(project().settings.supplyVoltage, 24);
    EXPECT_TRUE(chk24->hasFocus());
    EXPECT_TRUE(messages.shown().empty());
}

class ListingTest : public KeyboardTest {
protected:
    // 24 V, the keyboard device with 475 and 975 mA of additional load, calculated in full.
    void SetUp() override
    {
        KeyboardTest::SetUp();
        calculateTwentyFourVoltExample();
    }
    QString heat() const { return form->resultRows()->standbyCell(3)->text(); }
};

// A radio button that keeps the focus over a tool-bar calculation is clicked again.
TEST_F(ListingTest, ClickingTheSameSupplyAgainAfterAToolBarCalculationChoosesIt)
{
    QRadioButton *first = form->supplyListRow(0)->choice();
    click(first);
    ASSERT_EQ(heat(), QStringLiteral("8,985 Вт"));
    ASSERT_TRUE(first->hasFocus());

    click(widget<QToolButton>("ToolButton4"));
    EXPECT_TRUE(heat().isEmpty());
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(first->hasFocus());

    click(first);
    EXPECT_TRUE(first->isChecked());
    EXPECT_TRUE(display().listing[0].choiceChecked);
    EXPECT_EQ(heat(), QStringLiteral("8,985 Вт"));
    EXPECT_EQ(form->resultRows()->standbyCell(5)->text(), QStringLiteral("37,500 ВА"));

    // Space on it after another calculation, this time by F9.
    press(Qt::Key_F9);
    EXPECT_TRUE(heat().isEmpty());
    press(Qt::Key_Space);
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(heat(), QStringLiteral("8,985 Вт"));
}

TEST_F(ListingTest, ArrowKeysMoveTheChoiceAlongTheListedRows)
{
    const int listed = listedSupplyCount(display());
    ASSERT_EQ(listed, 8);
    activate();
    form->supplyListRow(0)->choice()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(heat().isEmpty()); // reaching a row chooses nothing
    press(Qt::Key_Up); // nothing above the first row
    EXPECT_TRUE(heat().isEmpty());

    press(Qt::Key_Down);
    EXPECT_TRUE(form->supplyListRow(1)->choice()->hasFocus());
    EXPECT_TRUE(form->supplyListRow(1)->choice()->isChecked());
    EXPECT_TRUE(display().listing[1].choiceChecked);
    EXPECT_FALSE(heat().isEmpty());

    for (int i = 1; i < listed + 2; ++i)
        press(Qt::Key_Down); // stops at the last listed row
    EXPECT_TRUE(form->supplyListRow(listed - 1)->choice()->isChecked());
    // The capacity for PS24-09 with its box, as the row chosen by a click gives it.
    const QString byKeys = form->resultRows()->standbyCell(1)->text();
    press(Qt::Key_Left);
    EXPECT_TRUE(form->supplyListRow(listed - 2)->choice()->isChecked());
    click(form->supplyListRow(listed - 1)->choice());
    EXPECT_EQ(form->resultRows()->standbyCell(1)->text(), byKeys);

    // The links open their pages from the keyboard too.
    form->supplyListRow(0)->supplyLink()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_EQ(links.opened.size(), 1u);
    EXPECT_EQ(links.opened[0].toString(), display().listing[0].supplyUrl);
}

// Tab visits the window in reading order: the tool bar, the settings, the catalogue, the
// rows left to right and top to bottom, the calculate button when it is on, the results and
// the listing.
TEST_F(KeyboardTest, TabVisitsTheControlsInReadingOrder)
{
    watchdog->expectDialog();
    clickAdd(Panel20);
    clickAdd(1);
    press(Qt::Key_F9); // the listing's controls exist before the next row does
    clickAdd(2);
    press(Qt::Key_F9);
    ASSERT_GT(listedSupplyCount(display()), 0);

    QStringList names;
    const QList<QWidget *> visited = tabbing(widget<QWidget>("ToolButton1"), 60);
    for (QWidget *w : visited)
        names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    const QStringList expected{"button_save_config", "ToolButton3", "ToolButton6", "ToolButton4", "ToolButton2",
        "ToolButton5", "ToolButtonUpdate", "ToolButtonSite", "Chk12V", "AdvLoadS", "AdvLoadA", "ChasS", "ChasA",
        "Image1", "ListPribor", "ProjectTitle", "RowName", "RowParameters", "RowStandby", "RowAlarm", "RowQuantity",
        "RowName", "RowStandby", "RowAlarm", "RowQuantity", "RowName", "RowStandby", "RowAlarm", "RowQuantity",
        "ResultCell0_0"}; // "Рассчитать" is off after the full run
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(names.mid(0, expected.size()), expected) << names.join(u' ').toStdString();
    const int rowControls = static_cast<int>(expected.indexOf(QStringLiteral("RowName")));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(visited[rowControls + (row == 0 ? 0 : 1 + 4 * row)]->parentWidget(), form->selectionRow(row)) << row;
    }
    // The listing follows the results, first row first.
    const int choice = static_cast<int>(names.indexOf(QStringLiteral("choice")));
    ASSERT_GE(choice, 0) << names.join(u' ').toStdString();
    EXPECT_EQ(visited[choice], form->supplyListRow(0)->choice());
    EXPECT_EQ(visited[choice + 1], form->supplyListRow(0)->supplyLink());

    // Shift+Tab goes back the same way.
    const QList<QWidget *> back = tabbing(form->selectionRow(1)->nameField(), 2, Qt::ShiftModifier);
    EXPECT_EQ(back[0], form->selectionRow(0)->quantityBox());
    EXPECT_EQ(back[1], form->selectionRow(0)->alarmField());

    clickAdd(3);
    ASSERT_TRUE(widget<QToolButton>("BtnCalc")->isEnabled());
    EXPECT_EQ(tabbing(form->selectionRow(3)->quantityBox(), 1)[0], widget<QToolButton>("BtnCalc"));
}

} // namespace
} // namespace toko::testing_support
