/*
 * Drives the calculator form through its own widgets and reads back the supply listing, the result
 * rows and the caption above the listing. Data goes one way: selected devices and settings, then
 * BtnCalc, which fills the listing, then a pick in the listing, which fills the rows that depend
 * on a supply. The tests on TwentyFourVoltExample start with that calculation done; the others add
 * their devices themselves and also check what a later edit clears.
 */
#include "FormFixture.h"

#include "catalogue/DeviceCatalogue.h"

#include "catalogue/SupplyCatalogue.h"
#include "ui/ResultRowsView.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"
#include "ui/UiLook.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace toko::testing_support {
namespace {

constexpr int Panel20 = TwentyLoopPanelIndex;

// Reads the colour from the palette, not from drawn pixels, so the role must match the widget:
// Text for a line edit, WindowText for a label.
QColor textColour(const QWidget &widget, QPalette::ColorRole role)
{
    return widget.palette().color(role);
}

// 24 V, Is = 0.5 A and Ia = 1.0 A: the keyboard plus 475 and 975 mA of additional load.
class TwentyFourVoltExample : public FormTest {
protected:
    void SetUp() override
    {
        // The base must come first, since the calculation works on the form it prepares;
        // GoogleTest does not chain an overridden SetUp.
        FormTest::SetUp();
        calculateTwentyFourVoltExample();
    }
};

TEST_F(TwentyFourVoltExample, ListsTheSuitableSuppliesWithTheirBoxesInInterfaceOrder)
{
    // Each pair is an index into powerSupplies24V() and a battery box index, with -1 for a supply
    // listed without a box. The position in the list is the row on screen: {6, 3} is row 3, the
    // one examined as withBox below.
    const std::vector<std::pair<int, int>> expected{
        {5, -1}, {9, -1}, {11, -1}, {6, 3}, {7, 2}, {10, -1}, {12, -1}, {8, 3}};
    // A wrong count ends the test here, because the loop pairs rows with expectations by position.
    ASSERT_EQ(listedSupplyCount(display()), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SupplyListRowView *row = form->supplyListRow(static_cast<int>(i));
        const PowerSupplyModel &supply = powerSupplies24V()[static_cast<std::size_t>(expected[i].first)];
        EXPECT_EQ(row->supplyLink()->text(), supply.name.toString()) << i;
        EXPECT_FALSE(row->choice()->isHidden()) << i;
        EXPECT_FALSE(row->choice()->isChecked()) << i;
        if (expected[i].second >= 0) {
            EXPECT_EQ(row->boxLink()->text(), batteryBox(expected[i].second).name.toString()) << i;
        } else {
            EXPECT_TRUE(row->boxLink()->isHidden()) << i;
        }
    }
    // Eight supplies take rows 0 to 7, so row 8 exists but must stay hidden.
    EXPECT_TRUE(form->supplyListRow(8)->choice()->isHidden());
    EXPECT_EQ(widget<QLineEdit>("CapRIP")->text(),
        QStringLiteral("Возможно использовать следующие источники резервированного питания:"));
    EXPECT_EQ(textColour(*widget<QLineEdit>("CapRIP"), QPalette::Text), QColor(Qt::black));

    // " + " and the box follow the supply's name at once.
    SupplyListRowView *withBox = form->supplyListRow(3);
    EXPECT_EQ(withBox->plusText()->text(), QStringLiteral(" + "));
    EXPECT_EQ(withBox->plusText()->x(), withBox->supplyLink()->x() + withBox->supplyLink()->width());
    EXPECT_EQ(withBox->boxLink()->x(), withBox->plusText()->x() + withBox->plusText()->width());
    EXPECT_EQ(withBox->capacityCell()->text(), QStringLiteral(" АКБ = 24,0 А*ч"));
    EXPECT_EQ(withBox->outputCell()->text(), QStringLiteral("Iout = 3,0 А"));
    EXPECT_EQ(withBox->interfaceCell()->text(), QStringLiteral(" Реле"));
    // Nothing has changed since the calculation, so there is nothing to run again; an edit enables
    // the button.
    EXPECT_FALSE(widget<QToolButton>("BtnCalc")->isEnabled());
}

TEST_F(TwentyFourVoltExample, ChoosingASupplyShowsItsHeatAndMainsPower)
{
    ResultRowsView *results = form->resultRows();
    // Row 2 needs no chosen supply: 24 V × 0.5 A = 12 W on standby and 24 V × 1.0 A = 24 W in
    // alarm. Row 3 stays empty until a pick.
    EXPECT_EQ(results->standbyCell(2)->text(), QStringLiteral("12,000 Вт"));
    EXPECT_EQ(results->alarmCell(2)->text(), QStringLiteral("24,000 Вт"));
    EXPECT_TRUE(results->standbyCell(3)->text().isEmpty());

    click(form->supplyListRow(0)->choice());
    EXPECT_TRUE(form->supplyListRow(0)->choice()->isChecked());
    EXPECT_EQ(results->standbyCell(3)->text(), QStringLiteral("8,985 Вт"));
    EXPECT_EQ(results->alarmCell(3)->text(), QStringLiteral("15,510 Вт"));
    // Row 4 is the sum of rows 2 and 3: 24.000 + 15.510 = 39.510 W.
    EXPECT_EQ(results->alarmCell(4)->text(), QStringLiteral("39,510 Вт"));
    EXPECT_EQ(results->standbyCell(5)->text(), QStringLiteral("37,500 ВА"));
    EXPECT_EQ(results->alarmCell(5)->text(), QStringLiteral("65,000 ВА"));

    // Another pick recomputes the figures and the capacity for that supply and its box.
    click(form->supplyListRow(3)->choice());
    EXPECT_TRUE(form->supplyListRow(3)->choice()->isChecked());
    EXPECT_FALSE(form->supplyListRow(0)->choice()->isChecked());
    EXPECT_EQ(results->standbyCell(1)->text(), QStringLiteral("13,750 А*ч"));
}

TEST_F(TwentyFourVoltExample, LinksTurnBlueAndUnderlinedOnlyUnderTheMouse)
{
    QLabel *first = form->supplyListRow(0)->supplyLink();
    QLabel *box = form->supplyListRow(3)->boxLink();
    // Colour and underline must change together. The two checks are not opposites: a blue link
    // without an underline fails both.
    auto isActive = [](const QLabel *link) {
        return link->palette().color(QPalette::WindowText) == QColor(Qt::blue) && link->font().underline();
    };
    auto isPlain = [](const QLabel *link) {
        return link->palette().color(QPalette::WindowText) == QColor(Qt::black) && !link->font().underline();
    };
    EXPECT_TRUE(isPlain(first));
    QTest::mouseMove(first, first->rect().center());
    EXPECT_TRUE(isActive(first));
    // Moving straight to another link must also restore the first one.
    QTest::mouseMove(box, box->rect().center());
    EXPECT_TRUE(isPlain(first));
    EXPECT_TRUE(isActive(box));
}

TEST_F(FormTest, AnyChangeAfterAFullRunLeavesOnlyTheFirstTwoRowsAndNoListing)
{
    watchdog->expectDialog();
    clickAdd(Panel20);
    clickAdd(1);
    // The changes run in this order on one form, each on top of the last. Two devices plus the
    // added one and the copy make four rows, so "removed row" can focus row 3 only after those two
    // steps.
    const std::vector<std::pair<const char *, std::function<void()>>> changes{
        {"quantity", [&] { form->selectionRow(1)->quantityBox()->setValue(2); }},
        {"additional load", [&] { widget<QLineEdit>("AdvLoadA")->setText(QStringLiteral("100")); }},
        {"standby time", [&] { widget<QComboBox>("ChasS")->setCurrentIndex(3); }},
        {"alarm time", [&] { widget<QComboBox>("ChasA")->setCurrentIndex(4); }},
        {"added device", [&] { clickAdd(2); }},
        {"copied row",
            [&] {
                focusRow(0);
                click(widget<QToolButton>("SwCopy"));
            }},
        {"removed row",
            [&] {
                focusRow(3);
                click(widget<QToolButton>("SwDel"));
            }},
        {"voltage", [&] { click(widget<QRadioButton>("Chk24V")); }},
    };
    for (const auto &[name, change] : changes) {
        click(widget<QToolButton>("BtnCalc"));
        // Without a filled listing and a picked supply, the emptiness checks after the change
        // would pass while proving nothing.
        ASSERT_GT(listedSupplyCount(display()), 0) << name;
        click(form->supplyListRow(0)->choice());
        ASSERT_FALSE(form->resultRows()->standbyCell(5)->text().isEmpty()) << name;

        change();
        ResultRowsView *results = form->resultRows();
        // Each change gives other figures, so these two rows are checked for being filled, not for
        // a value.
        EXPECT_FALSE(results->standbyCell(0)->text().isEmpty()) << name;
        EXPECT_FALSE(results->standbyCell(1)->text().isEmpty()) << name;
        for (int row = 2; row < ResultRowCount; ++row)
            EXPECT_TRUE(results->standbyCell(row)->text().isEmpty() && results->alarmCell(row)->text().isEmpty())
                << name << " row " << row;
        // Goes over every row the form has, not just those listed before the change.
        for (int i = 0; i < SupplyListRowCount; ++i) {
            EXPECT_TRUE(form->supplyListRow(i)->choice()->isHidden()) << name;
            EXPECT_TRUE(form->supplyListRow(i)->supplyLink()->text().isEmpty()) << name;
        }
        EXPECT_TRUE(widget<QToolButton>("BtnCalc")->isEnabled()) << name;
    }
}

TEST_F(FormTest, WithNoSuitableSupplyTheCaptionTurnsRedInBothModes)
{
    clickAdd(1);
    widget<QComboBox>("ChasS")->setCurrentIndex(17); // 48 h
    widget<QComboBox>("ChasA")->setCurrentIndex(6); // 3 h
    // The additional load alone takes 2.955 A × 48 h = 141.84 A·h on standby and 3 A × 3 h = 9 A·h
    // in alarm.
    widget<QLineEdit>("AdvLoadS")->setText(QStringLiteral("2955"));
    widget<QLineEdit>("AdvLoadA")->setText(QStringLiteral("3000"));
    auto *caption = widget<QLineEdit>("CapRIP");
    const QString recommendation
        = QStringLiteral("Для увеличения надежности системы рекомендуется распределить приборы на меньшие группы");
    // The caption is already red from the edits alone; the full run below must keep it and list
    // nothing.
    EXPECT_EQ(caption->text(), recommendation);
    EXPECT_EQ(textColour(*caption, QPalette::Text), AlertTextColour);

    click(widget<QToolButton>("BtnCalc"));
    EXPECT_EQ(caption->text(), recommendation);
    EXPECT_EQ(listedSupplyCount(display()), 0);
    EXPECT_TRUE(form->supplyListRow(0)->choice()->isHidden());

    // Lowering the loads brings black back without another press of BtnCalc.
    widget<QLineEdit>("AdvLoadS")->setText(QStringLiteral("0"));
    widget<QLineEdit>("AdvLoadA")->setText(QStringLiteral("0"));
    EXPECT_EQ(textColour(*caption, QPalette::Text), QColor(Qt::black));
}

} // namespace
} // namespace toko::testing_support
