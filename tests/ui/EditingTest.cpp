/*
 * Works the main form the way a user would, through clicks, typing, focus changes and wheel
 * events, and then compares three things: the project data, the display texts derived from it and
 * the widgets themselves. A typical test fills the selection with clickAdd, focuses a row if the
 * command acts on one, triggers the command and reads the result back. Message boxes and parameter
 * dialogs open during the triggering click, so their answers are queued with messages.expect or
 * watchdog->expectDialog beforehand. Currents appear in amperes with a decimal comma, while the
 * additional loads are entered in whole milliamperes.
 */
#include "FormFixture.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/UiScale.h"
#include "ui/ResultRowsView.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace toko::testing_support {
namespace {

// Catalogue position 0 holds a heading, not a device, so a double click on it must add no row.
constexpr int TitleIndex = 0;
constexpr int Panel20 = TwentyLoopPanelIndex; // twenty-loop panel
constexpr int TwelveVoltOnly = Only12VDeviceIndex; // fed from 12 V only
const QString TooMany = QStringLiteral("Превышено максимально возможное количество выбранных приборов!");

// Reads the names from the row widgets, not from the project, so a stale view is noticed. There is
// no null check, and selectionRow gives null past the last row, so count must not exceed the rows
// on screen.
QStringList shownNames(TForm1 &form, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << form.selectionRow(i)->nameField()->text();
    return names;
}

TEST_F(FormTest, StartsEmptyWithOnlyAddOffered)
{
    EXPECT_TRUE(widget<QRadioButton>("Chk12V")->isChecked());
    EXPECT_EQ(widget<QLineEdit>("AdvLoadS")->text(), QStringLiteral("0"));
    EXPECT_EQ(widget<QComboBox>("ChasS")->currentText(), QStringLiteral("24 часа"));
    EXPECT_EQ(widget<QComboBox>("ChasA")->currentText(), QStringLiteral("1 час"));
    EXPECT_TRUE(widget<QToolButton>("SwAdd")->isEnabled());
    // These four commands need at least one row to act on; adding is the one action that makes
    // sense on an empty list.
    for (const char *name : {"SwCopy", "SwDel", "BtnCalc", "button_save_config"})
        EXPECT_FALSE(widget<QToolButton>(name)->isEnabled()) << name;
    EXPECT_FLOAT_EQ(project().settings.batteryFactorK, 1.0f);
}

TEST_F(FormTest, DoubleClickOnATitleAddsNothingButStillRecalculates)
{
    // A full run comes first, so that there is a supply listing and an equipment figure to lose.
    // The two assertions below keep the later emptiness checks from passing merely because nothing
    // was ever filled in.
    clickAdd(1);
    click(widget<QToolButton>("BtnCalc"));
    ASSERT_GT(listedSupplyCount(display()), 0);

    ASSERT_FALSE(display().results[EquipmentHeatRow].standby.isEmpty());

    doubleClickCatalogueItem(TitleIndex);
    EXPECT_EQ(project().rowCount(), 1);
    // The refresh run emptied the listing and the equipment figures of the full run.
    EXPECT_TRUE(display().listing[0].supplyLink.isEmpty());
    EXPECT_TRUE(form->supplyListRow(0)->choice()->isHidden());
    EXPECT_TRUE(display().results[EquipmentHeatRow].standby.isEmpty());
    // The total current is also worked out by the refresh run, so this row stays filled while the
    // equipment row is cleared.
    EXPECT_FALSE(display().results[TotalCurrentRow].standby.isEmpty());
}

TEST_F(FormTest, DoubleClickAddsAndEnablesCalculationAndSaving)
{
    doubleClickCatalogueItem(1);
    ASSERT_EQ(project().rowCount(), 1);
    SelectionRowView *row = form->selectionRow(0);
    EXPECT_EQ(row->nameField()->text(), catalogueDevice(1).name.toString());
    EXPECT_EQ(row->standbyField()->text(), QStringLiteral("0,045"));
    EXPECT_EQ(row->alarmField()->text(), QStringLiteral("0,060"));
    EXPECT_EQ(row->quantityBox()->value(), 1);
    // isHidden tells whether the button itself was hidden, whatever the state of its parents. A
    // fixed device has no parameters to edit, so its button is not offered.
    EXPECT_TRUE(row->parameterButton()->isHidden());
    EXPECT_TRUE(widget<QToolButton>("BtnCalc")->isEnabled());
    EXPECT_TRUE(widget<QToolButton>("button_save_config")->isEnabled());
    // One unit with no additional load: the total equals the row's own 0,045, now with the unit
    // appended.
    EXPECT_EQ(display().results[0].standby, QStringLiteral("0,045 А"));
}

TEST_F(FormTest, AFixedDeviceAddedAgainRaisesItsQuantityUpToTwenty)
{
    // The second add finds the device already listed and raises its quantity from 1 to 2 instead
    // of making a second row.
    clickAdd(1);
    clickAdd(1);
    ASSERT_EQ(project().rowCount(), 1);
    EXPECT_EQ(form->selectionRow(0)->quantityBox()->value(), 2);
    // The item stays selected after clickAdd, so the button can be pressed again directly.
    // Starting from 2, 23 more presses would give 25, but the quantity stops at 20 and no second
    // row is opened for the surplus.
    for (int i = 0; i < 23; ++i)
        click(widget<QToolButton>("SwAdd"));
    EXPECT_EQ(project().rowCount(), 1);
    EXPECT_EQ(form->selectionRow(0)->quantityBox()->value(), 20);
}

TEST_F(FormTest, AddingAPanelOpensItsDialogAtOnceAndCancelKeepsCatalogueCurrents)
{
    // The dialog opens inside the click that adds the panel, so the watchdog has to know about it
    // before clickAdd runs.
    watchdog->expectDialog();
    clickAdd(Panel20);
    EXPECT_EQ(watchdog->seen().size(), 1u);
    ASSERT_EQ(project().rowCount(), 1);
    // A zero loop current shows that the cancelled dialog stored nothing; the row itself stays,
    // with the catalogue's 0,400.
    EXPECT_EQ(project().selection.rows[0].loopCurrent, 0.0);
    EXPECT_EQ(form->selectionRow(0)->standbyField()->text(), QStringLiteral("0,400"));
    EXPECT_FALSE(form->selectionRow(0)->parameterButton()->isHidden());
}

TEST_F(FormTest, ThirtyRowsRefuseANewDeviceWhileAListedOneStillMerges)
{
    // The devices must all differ, because a repeated one would merge into its row and the list
    // would never fill. Thirty fill the rows and the one at index 30 is the newcomer to refuse,
    // hence at least 31.
    const std::vector<int> devices = fixedDevices(12);
    ASSERT_GE(devices.size(), 31u);
    for (int i = 0; i < 30; ++i)
        clickAdd(devices[static_cast<std::size_t>(i)]);
    ASSERT_EQ(project().rowCount(), 30);

    messages.expect(TooMany);
    clickAdd(devices[30]);
    EXPECT_EQ(project().rowCount(), 30);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Сообщение!"));
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.shown()[0].topmost);

    // The limit counts rows, not units. devices[4] went into row 4 as the fifth add, so even a
    // full list accepts it and its quantity goes from 1 to 2.
    clickAdd(devices[4]);
    EXPECT_EQ(form->selectionRow(4)->quantityBox()->value(), 2);
}

TEST_F(FormTest, AtTwentyFourVoltsAnUnfeedableDeviceIsRefusedWithItsMessage)
{
    // The list is still empty, so switching the voltage raises no question and the refusal is the
    // one message to expect.
    click(widget<QRadioButton>("Chk24V"));
    messages.expect(QStringLiteral("Этот прибор не может быть запитан от 24 вольт!"));
    clickAdd(TwelveVoltOnly);
    EXPECT_EQ(project().rowCount(), 0);
}

TEST_F(FormTest, VoltageSwitchCancelKeepsEverythingOkRemovesUnfeedableRows)
{
    // The device that cannot take 24 V is placed between two that can, so its removal also has to
    // close the gap in the middle of the list.
    clickAdd(1);
    clickAdd(TwelveVoltOnly);
    clickAdd(2);
    const QString question
        = QStringLiteral("Приборы, не поддерживающие питание от 24 В, будут удалены из списка выбранных приборов!");

    // The click has already moved the radio mark by the time the question appears. Cancel must
    // therefore put the mark back as well as leave the voltage and rows alone, which is why both
    // buttons are checked.
    messages.expect(question, MessageAnswer::Cancel);
    click(widget<QRadioButton>("Chk24V"));
    EXPECT_TRUE(widget<QRadioButton>("Chk12V")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("Chk24V")->isChecked());
    EXPECT_EQ(project().settings.supplyVoltage, 12);
    EXPECT_EQ(shownNames(*form, 3).size(), 3);
    EXPECT_EQ(form->selectionRow(0)->standbyField()->text(), QStringLiteral("0,045"));
    EXPECT_EQ(messages.shown().back().buttons, MessageButtons::OkCancel);

    messages.expect(question, MessageAnswer::Ok);
    click(widget<QRadioButton>("Chk24V"));
    EXPECT_TRUE(widget<QRadioButton>("Chk24V")->isChecked());
    ASSERT_EQ(project().rowCount(), 2);
    // Three rows became two, so the view that showed the third must be gone and not just blank.
    EXPECT_EQ(form->selectionRow(2), nullptr);
    EXPECT_EQ(
        shownNames(*form, 2), QStringList({catalogueDevice(1).name.toString(), catalogueDevice(2).name.toString()}));
    // Currents depend on the voltage: device 1 draws 0,045 at 12 V but 0,025 at 24 V. The total of
    // 0,060 below therefore leaves 0,035 for device 2 and nothing for the removed row.
    EXPECT_EQ(form->selectionRow(0)->standbyField()->text(), QStringLiteral("0,025"));
    EXPECT_EQ(form->selectionRow(1)->alarmField()->text(), QStringLiteral("0,065"));
    EXPECT_EQ(display().results[0].standby, QStringLiteral("0,060 А"));

    // Back to 12 V asks nothing: every remaining device takes both voltages.
    click(widget<QRadioButton>("Chk12V"));
    EXPECT_EQ(form->selectionRow(0)->standbyField()->text(), QStringLiteral("0,045"));
}

TEST_F(FormTest, RemovingAMiddleRowMovesTheHighlightAndTheNextClickRemovesTheNext)
{
    for (int device : {1, 2, 3})
        clickAdd(device);
    // Removal and copying act on the focused row, so the row has to be focused before the buttons
    // are looked at.
    focusRow(1);
    auto *del = widget<QToolButton>("SwDel");
    auto *copy = widget<QToolButton>("SwCopy");
    ASSERT_TRUE(del->isEnabled());
    EXPECT_FALSE(copy->isEnabled()); // a fixed device is not copied
    EXPECT_TRUE(form->selectionRow(1)->isHighlighted());
    // The highlight is a grey base colour on the row's fields; the neighbour is checked too, so
    // that a highlight painted on every row would fail.
    EXPECT_EQ(form->selectionRow(1)->alarmField()->palette().color(QPalette::Base), QColor(228, 228, 228));
    EXPECT_EQ(form->selectionRow(0)->alarmField()->palette().color(QPalette::Base), QColor(Qt::white));

    // Device 3 slides from row 2 to row 1 and takes over the highlight there, so the same button
    // can be pressed again without choosing a row.
    click(del);
    ASSERT_EQ(project().rowCount(), 2);
    EXPECT_EQ(form->selectionRow(1)->nameField()->text(), catalogueDevice(3).name.toString());
    EXPECT_TRUE(form->selectionRow(1)->isHighlighted());
    EXPECT_FALSE(form->selectionRow(0)->isHighlighted());
    EXPECT_TRUE(del->isEnabled());

    // Now row 1 is the end of the list and nothing slides into its place. The highlight does not
    // jump back to row 0, so a further press cannot remove a row the user did not pick.
    click(del);
    ASSERT_EQ(project().rowCount(), 1);
    EXPECT_EQ(form->selectionRow(0)->nameField()->text(), catalogueDevice(1).name.toString());
    EXPECT_FALSE(form->selectionRow(0)->isHighlighted());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
}

TEST_F(FormTest, RemovingTheLastRowDisablesEverythingAndEmptiesTheResults)
{
    clickAdd(1);
    click(widget<QToolButton>("BtnCalc"));
    clickAdd(2);
    focusRow(1);
    click(widget<QToolButton>("SwDel"));
    // Removing the row at the end leaves no row highlighted and the delete button disabled, so the
    // remaining row must be focused before the next press.
    focusRow(0);
    click(widget<QToolButton>("SwDel"));
    EXPECT_EQ(project().rowCount(), 0);
    for (const char *name : {"SwCopy", "SwDel", "BtnCalc", "button_save_config"})
        EXPECT_FALSE(widget<QToolButton>(name)->isEnabled()) << name;
    for (const ResultRowTexts &cells : display().results)
        EXPECT_TRUE(cells.standby.isEmpty() && cells.alarm.isEmpty());
    // The cell on screen is read as well, since empty display data alone would not prove that the
    // view was refreshed.
    EXPECT_TRUE(form->resultRows()->standbyCell(0)->text().isEmpty());
    // The focus went to the selection area, not to some other control.
    EXPECT_EQ(QApplication::focusWidget(), widget<QWidget>("PanelSelPribor"));
}

TEST_F(FormTest, APanelRowIsCopiedWithItsQuantityAndNoDialog)
{
    watchdog->expectDialog();
    clickAdd(Panel20);
    QuantitySpinBox *quantity = form->selectionRow(0)->quantityBox();
    // A quantity other than the initial 1 is needed to tell a true copy from a freshly added row.
    quantity->setValue(3);
    focusRow(0);
    ASSERT_TRUE(widget<QToolButton>("SwCopy")->isEnabled());
    // Unlike a fixed device, a panel gets a second row of its own, because each panel row carries
    // its own parameters.
    click(widget<QToolButton>("SwCopy"));
    ASSERT_EQ(project().rowCount(), 2);
    EXPECT_EQ(form->selectionRow(1)->quantityBox()->value(), 3);
    EXPECT_EQ(form->selectionRow(1)->nameField()->text(), form->selectionRow(0)->nameField()->text());
    EXPECT_FALSE(form->selectionRow(1)->parameterButton()->isHidden());
    // The single dialog is the one from adding the panel; copying must not open another.
    EXPECT_EQ(watchdog->seen().size(), 1u);
}

TEST_F(FormTest, QuantityTypedOutsideOneToTwentyIsHeldInside)
{
    clickAdd(1);
    QuantitySpinBox *box = form->selectionRow(0)->quantityBox();
    struct Case {
        const char *typed;
        int shown;
    };
    // Each text replaces the selected one digit by digit and is held in range while typing: "25"
    // passes through 2 and ends at 20, "0" is raised to 1, and "7" stays as it is.
    for (const Case &c : {Case{"0", 1}, Case{"25", 20}, Case{"7", 7}, Case{"99", 20}}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->value(), c.shown) << c.typed;
        // The project must follow at once, without Enter or a change of focus.
        EXPECT_EQ(project().selection.rows[0].quantity, c.shown) << c.typed;
    }
    // Deleting the digit shows the minimum at once.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    EXPECT_FALSE(box->lineEdit()->hasSelectedText());
}

TEST_F(FormTest, AdditionalLoadTakesOnlyDigitsAndStaysWithinThreeAmperes)
{
    clickAdd(1);
    auto *load = widget<QLineEdit>("AdvLoadS");
    // The selection stays in place while keys are refused: none of the four characters is a digit,
    // so the selected "0" is not replaced.
    load->selectAll();
    typeInto(load, QStringLiteral("ab-,"));
    EXPECT_EQ(load->text(), QStringLiteral("0"));

    load->selectAll();
    typeInto(load, QStringLiteral("5000"));
    EXPECT_EQ(load->text(), QStringLiteral("3000"));
    EXPECT_EQ(project().settings.extraLoadStandby, 3000);
    // The load is added to the device's own draw: 3000 mA plus 45 mA gives 3,045 A.
    EXPECT_EQ(display().results[0].standby, QStringLiteral("3,045 А"));

    load->selectAll();
    // Emptying the field counts as zero, and the field shows that zero instead of staying blank.
    QTest::keyClick(load, Qt::Key_Backspace);
    EXPECT_EQ(load->text(), QStringLiteral("0"));
    EXPECT_EQ(project().settings.extraLoadStandby, 0);

    // Pasted text is not filtered by keys; what is used and shown is still whole mA in range.
    load->selectAll();
    // insert puts the text in without key events, as pasting does. The digits that remain are
    // joined, so "1x2" becomes 12 and "9z99" becomes 999.
    load->insert(QStringLiteral("1x2"));
    EXPECT_EQ(load->text(), QStringLiteral("12"));
    EXPECT_EQ(project().settings.extraLoadStandby, 12);
    load->selectAll();
    load->insert(QStringLiteral("9z99"));
    EXPECT_EQ(load->text(), QStringLiteral("999"));

    auto *alarm = widget<QLineEdit>("AdvLoadA");
    alarm->selectAll();
    typeInto(alarm, QStringLiteral("250"));
    EXPECT_EQ(project().settings.extraLoadAlarm, 250);
    // The alarm load has its own setting and column: 250 mA plus the device's 60 mA gives 0,310 A.
    EXPECT_EQ(display().results[0].alarm, QStringLiteral("0,310 А"));
}

TEST_F(FormTest, ClearAsksWithTheProgramTitleAndOnlyYesClears)
{
    clickAdd(1);
    clickAdd(2);
    click(widget<QToolButton>("BtnCalc"));
    const QString question = QStringLiteral("Очистить список выбраных приборов?");

    // The refusal is tried first, while there are still two rows that a wrong clear would remove.
    messages.expect(question, MessageAnswer::No);
    click(widget<QToolButton>("ToolButton2"));
    EXPECT_EQ(project().rowCount(), 2);
    EXPECT_EQ(messages.shown().back().caption, QStringLiteral("Токобаланс ZEZ Калвер"));
    EXPECT_EQ(messages.shown().back().buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.shown().back().icon, MessageIcon::Question);

    // Yes has to empty the rows, the supply listing from the full run and the results together; a
    // leftover in one of them would describe devices no longer chosen.
    messages.expect(question, MessageAnswer::Yes);
    click(widget<QToolButton>("ToolButton2"));
    EXPECT_EQ(project().rowCount(), 0);
    EXPECT_EQ(form->selectionRow(0), nullptr);
    EXPECT_EQ(listedSupplyCount(display()), 0);
    EXPECT_TRUE(display().results[0].standby.isEmpty());
    EXPECT_FALSE(widget<QToolButton>("button_save_config")->isEnabled());

    // With nothing listed there is nothing to ask.
    click(widget<QToolButton>("ToolButton2"));
}

TEST_F(FormTest, CatalogueSelectionGoesWhenTheListLosesTheFocus)
{
    selectCatalogueItem(1);
    auto *list = widget<QListWidget>("ListPribor");
    ASSERT_EQ(list->selectedItems().size(), 1);
    // Moving the focus to another field is what drops the selection; the add button then finds no
    // item to add and leaves the project empty.
    widget<QLineEdit>("AdvLoadS")->setFocus();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    click(widget<QToolButton>("SwAdd"));
    EXPECT_EQ(project().rowCount(), 0);
}

TEST_F(FormTest, WheelScrollsTheSelectionByFourPixelsAStep)
{
    // Eight different devices give eight rows, enough to overflow the area; repeated ones would
    // merge and leave nothing to scroll.
    const std::vector<int> devices = fixedDevices(12);
    for (int i = 0; i < 8; ++i)
        clickAdd(devices[static_cast<std::size_t>(i)]);
    auto *area = widget<QScrollArea>("PanelSelPribor");
    QScrollBar *bar = area->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum()); // the new row was scrolled into view
    // Starting at 10 leaves room above, so that the upward steps are not cut off at zero.
    bar->setValue(10);

    // Sends the event straight to the viewport and returns once it is handled, so the bar can be
    // read immediately. A delta of 120 is one wheel notch, and a negative delta scrolls down.
    auto wheel = [&](int delta) {
        const QPointF at(20, 20);
        QWheelEvent event(
            at, area->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &event);
    };
    // One notch down moves 10 to 14, two up give 6, and a double notch in a single event moves by
    // 8, back to 14.
    wheel(-120);
    EXPECT_EQ(bar->value(), 14);
    wheel(120);
    wheel(120);
    EXPECT_EQ(bar->value(), 6);
    wheel(-240);
    EXPECT_EQ(bar->value(), 14);
}

TEST_F(FormTest, BackupTimesOfferTheirItemsAndRecalculate)
{
    clickAdd(1);
    auto *standby = widget<QComboBox>("ChasS");
    auto *alarm = widget<QComboBox>("ChasA");
    EXPECT_EQ(standby->count(), 18);
    EXPECT_EQ(alarm->count(), 7);
    // The text is copied before the change, because the display is overwritten by the
    // recalculation that each new choice triggers.
    const QString before = display().results[1].standby;
    // Index 17 is the last of the 18 standby times and index 0 the first of the 7 alarm times, so
    // both ends of the lists are reached.
    standby->setCurrentIndex(17);
    alarm->setCurrentIndex(0);
    EXPECT_EQ(project().settings.standbyTimeIndex, 17);
    EXPECT_EQ(project().settings.alarmTimeIndex, 0);
    EXPECT_NE(display().results[1].standby, before);
}

TEST_F(FormTest, BackupTimeDropDownsShowFixedHeightItemsInTheListsFont)
{
    for (const char *name : {"ChasS", "ChasA"}) {
        auto *list = widget<QComboBox>(name);
        list->showPopup();
        const QAbstractItemView *view = list->view();
        EXPECT_TRUE(view->isVisible()) << name;
        // The row height goes through scaled, so the expectation holds at whatever interface scale
        // the test runs with.
        EXPECT_EQ(view->sizeHintForRow(0), scaled(16)) << name;
        EXPECT_EQ(view->font(), list->font()) << name;
        EXPECT_TRUE(view->font().bold()) << name;
        list->hidePopup();
    }
}

} // namespace
} // namespace toko::testing_support
