/*
 * Checks that parameter dialogs change the project only when confirmed, and that a change makes
 * the full calculation due again. Each modal dialog blocks the click that opens it, so the answer
 * is handed to the watchdog first and runs while the dialog is open. The state of the calculation
 * is read from two signs: after a full run the first supply row is shown and BtnCalc is disabled,
 * and after a change it is the other way round.
 */
#include "FormFixture.h"

#include "catalogue/DeviceCatalogue.h"

#include "dialogs/MaskedDigitsEdit.h"
#include "ui/ResultRowsView.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace toko::testing_support {
namespace {

// Adding this device opens the loop-current dialog at once, so an answer must be waiting before
// clickAdd().
constexpr int Panel20 = TwentyLoopPanelIndex;

// Types a loop current (hundredths of a mA) into the loop-current dialog and confirms it.
ModalWatchdog::Answer enterLoopCurrent(int hundredths)
{
    // Captured by value, as the handler runs after this function has returned.
    return [hundredths](QWidget &dialog) {
        auto *field = dialog.findChild<MaskedDigitsEdit *>();
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(ok, nullptr);
        field->setValue(hundredths);
        ok->click();
    };
}

TEST_F(FormTest, AConfirmedParameterDialogRefreshesTheRowAndTheBudget)
{
    watchdog->expectDialog(enterLoopCurrent(1200));
    clickAdd(Panel20);
    SelectionRowView *row = form->selectionRow(0);
    // The field holds hundredths, so 1200 is stored as 12.0.
    EXPECT_EQ(project().selection.rows[0].loopCurrent, 12.0);
    // The loop current is part of the row's own current: 0,440 with 12.0 mA against 0,400 once it
    // is set to 0 below.
    EXPECT_EQ(row->standbyField()->text(), QStringLiteral("0,440"));
    EXPECT_EQ(row->alarmField()->text(), QStringLiteral("0,450"));
    // This is the only device, so the total equals its row.
    EXPECT_EQ(display().results[TotalCurrentRow].standby, QStringLiteral("0,440 А"));

    // Reopened from its "..." button and closed without "OK": nothing is recalculated, so the
    // listing of the full run stays.
    click(widget<QToolButton>("BtnCalc"));
    ASSERT_FALSE(form->supplyListRow(0)->choice()->isHidden());
    // Without a handler the watchdog just closes the dialog, which counts as not confirming it.
    watchdog->expectDialog();
    click(row->parameterButton());
    // One dialog came when the device was added and one from the button.
    EXPECT_EQ(watchdog->seen().size(), 2u);
    EXPECT_EQ(project().selection.rows[0].loopCurrent, 12.0);
    EXPECT_FALSE(form->supplyListRow(0)->choice()->isHidden());
    EXPECT_FALSE(widget<QToolButton>("BtnCalc")->isEnabled());

    // Confirmed with a new current: the row and the budget follow, the full run is due again.
    watchdog->expectDialog(enterLoopCurrent(0));
    click(row->parameterButton());
    EXPECT_EQ(row->standbyField()->text(), QStringLiteral("0,400"));
    EXPECT_TRUE(form->supplyListRow(0)->choice()->isHidden());
    EXPECT_TRUE(widget<QToolButton>("BtnCalc")->isEnabled());
}

TEST_F(FormTest, OperatingConditionsRecalculateOnlyWhenTheyChanged)
{
    clickAdd(1);
    click(widget<QToolButton>("BtnCalc"));
    // Kept to show that the new factor reaches the result; the exact figure is not tested here.
    const QString capacity = display().results[MinCapacityRow].standby;

    watchdog->expectDialog(); // closed without accepting
    click(widget<QToolButton>("ToolButton6"));
    EXPECT_FALSE(form->supplyListRow(0)->choice()->isHidden());
    EXPECT_FLOAT_EQ(project().settings.batteryFactorK, 1.0f);

    watchdog->expectDialog([](QWidget &dialog) {
        auto *life = dialog.findChild<QComboBox *>(QStringLiteral("StrK_AKB"));
        auto *accept = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
        ASSERT_NE(life, nullptr);
        ASSERT_NE(accept, nullptr);
        // The fourth entry of the list stands for the factor 0.85 expected below.
        life->setCurrentIndex(3);
        accept->click();
    });
    click(widget<QToolButton>("ToolButton6"));
    EXPECT_FLOAT_EQ(project().settings.batteryFactorK, 0.85f);
    EXPECT_NE(display().results[MinCapacityRow].standby, capacity);
    EXPECT_TRUE(form->supplyListRow(0)->choice()->isHidden());
    EXPECT_TRUE(widget<QToolButton>("BtnCalc")->isEnabled());
}

} // namespace
} // namespace toko::testing_support
