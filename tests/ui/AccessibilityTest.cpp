// What a screen reader reads of the window, through the accessibility interfaces it uses.

#include "FormFixture.h"

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/SupplyCatalogue.h"
#include "dialogs/MaskedDigitsEdit.h"
#include "ui/ResultRowsView.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace toko::testing_support {
namespace {

constexpr int Panel20 = TwentyLoopPanelIndex;

QAccessibleInterface *accessibleOf(QObject *object)
{
    // A null interface is reported but still returned, because a fatal assertion cannot be used in
    // a function that returns a value. Callers have to check the result themselves.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr) << object->objectName().toStdString();
    return iface;
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = accessibleOf(object);
    // Falls back to an empty string, so a missing interface shows up as a failed comparison and
    // not as a crash.
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString accessibleValue(QObject *object)
{
    QAccessibleInterface *iface = accessibleOf(object);
    return iface ? iface->text(QAccessible::Value) : QString();
}

// The text a screen reader reads of a text field: its value and its text interface alike.
void expectReadAs(QLineEdit *field, const QString &shown)
{
    // A fatal assertion leaves this helper but not the test that called it, so the remaining
    // fields are still checked.
    ASSERT_NE(field, nullptr);
    QAccessibleInterface *iface = accessibleOf(field);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Value), shown) << field->objectName().toStdString();
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    // The end offset is the interface's own character count, so a count that is too short fails
    // here even when the value above is right.
    EXPECT_EQ(text->text(0, text->characterCount()), shown) << field->objectName().toStdString();
}

class ListedWindow : public FormTest {
protected:
    // 24 V, Is = 0.5 A and Ia = 1.0 A: eight supplies listed, three of them with a box.
    void SetUp() override
    {
        // The base set-up comes first because the steps after it already use the form.
        FormTest::SetUp();
        calculateTwentyFourVoltExample();
        // Choosing a supply fills the result cells that the tests of this fixture read.
        click(form->supplyListRow(0)->choice());
    }
};

TEST_F(ListedWindow, ListingLinksAreNamedByTheProductTheyOpen)
{
    // Each pair holds the catalogue index of a supply and the index of its box, with -1 for no
    // box, in the order of the rows. Rows 3 and 7 share box 3, so a box name need not be unique in
    // the listing.
    const std::vector<std::pair<int, int>> listed{
        {5, -1}, {9, -1}, {11, -1}, {6, 3}, {7, 2}, {10, -1}, {12, -1}, {8, 3}};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        SupplyListRowView *row = form->supplyListRow(static_cast<int>(i));
        const QString supply = powerSupplies24V()[static_cast<std::size_t>(listed[i].first)].name.toString();
        EXPECT_EQ(accessibleName(row->supplyLink()), supply);
        const QString number = QString::number(i + 1);
        // Descriptions end with the row's number counted from one: row index 3 ends with 4. This
        // tells apart links that have the same name.
        EXPECT_TRUE(accessibleOf(row->supplyLink())->text(QAccessible::Description).endsWith(number));
        // A row without a box has no product name to compare, and -1 must not reach the box
        // catalogue.
        if (listed[i].second >= 0) {
            EXPECT_EQ(accessibleName(row->boxLink()), batteryBox(listed[i].second).name.toString());
        }
        for (QLineEdit *cell : {row->outputCell(), row->capacityCell(), row->interfaceCell()})
            expectReadAs(cell, cell->text());
    }
}

TEST_F(ListedWindow, EveryResultCellAndCaptionReadsAsShown)
{
    ResultRowsView *results = form->resultRows();
    int filled = 0;
    // The search covers nested children too, so a cell added to the results later is checked
    // without being listed here.
    for (QLineEdit *cell : results->findChildren<QLineEdit *>()) {
        if (cell->isHidden())
            continue;
        expectReadAs(cell, cell->text());
        // A cell needs a name even while its value is empty, otherwise a listener could not tell
        // which figure is missing.
        EXPECT_FALSE(accessibleName(cell).isEmpty()) << cell->objectName().toStdString();
        filled += cell->text().isEmpty() ? 0 : 1;
    }
    // Guards against a loop that passes because everything was hidden or blank: at least 16 cells
    // must carry text.
    EXPECT_GE(filled, 6 + 10); // six captions and the figures of the chosen supply

    for (const char *name :
        {"CapRIP", "NameCalcPar", "CapModeS", "CapModeA", "NameCalcRIP", "IoutCalcRIP", "AKBCalcRIP", "TypeCalcRIP"})
        expectReadAs(widget<QLineEdit>(name), widget<QLineEdit>(name)->text());
    // Labels are not text fields, so what they show is expected as their accessible name and not
    // as a value.
    for (const char *name : {"PanelListCaption", "PanelSelCaption", "PanelCalcCaption", "HeadName", "HeadQty"}) {
        auto *caption = widget<QLabel>(name);
        EXPECT_EQ(accessibleName(caption), caption->text()) << name;
    }
}

TEST_F(FormTest, CatalogueItemsAndSelectedRowsReadAsShown)
{
    auto *list = widget<QListWidget>("ListPribor");
    QAccessibleInterface *iface = accessibleOf(list);
    ASSERT_NE(iface, nullptr);
    // Qt presents a list view to accessibility clients as a table, so an item is reached as row i,
    // column 0. The row count is asserted before any cell is asked for.
    ASSERT_NE(iface->tableInterface(), nullptr);
    ASSERT_EQ(iface->tableInterface()->rowCount(), DeviceCatalogueSize);
    // Samples both ends of the catalogue, the second entry and the twenty-loop panel instead of
    // walking through all of it.
    for (int i : {0, 1, TwentyLoopPanelIndex, DeviceCatalogueSize - 1}) {
        QAccessibleInterface *item = iface->tableInterface()->cellAt(i, 0);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->text(QAccessible::Name), catalogueDevice(i).name.toString()) << i;
    }

    // Adding the panel opens the loop-current dialog, so its handling is arranged before the
    // click.
    watchdog->expectDialog();
    clickAdd(Panel20);
    clickAdd(1);
    for (int row = 0; row < 2; ++row) {
        SelectionRowView *view = form->selectionRow(row);
        for (QLineEdit *field : {view->nameField(), view->standbyField(), view->alarmField()})
            expectReadAs(field, field->text());
        EXPECT_EQ(accessibleValue(view->quantityBox()), view->quantityBox()->text());
    }
    // Rows follow the order of adding, so the panel is in row 0. Comparing with the catalogue also
    // rules out a field that reads consistently but shows the wrong device.
    EXPECT_EQ(accessibleValue(form->selectionRow(0)->nameField()), catalogueDevice(Panel20).name.toString());
}

// The loop-current field as the window's dialog shows it, before and after a value.
TEST_F(FormTest, LoopCurrentFieldReadsEveryDigitItShows)
{
    QStringList read;
    // The callback runs while the dialog is open, inside clickAdd, and stores both readings in the
    // list captured by reference. The list must therefore outlive that call.
    watchdog->expectDialog([&read](QWidget &dialog) {
        auto *field = dialog.findChild<MaskedDigitsEdit *>();
        ASSERT_NE(field, nullptr);
        read << accessibleValue(field);
        // The value counts hundredths: 1200 reads as 12,00, and the untouched field as 00,00 with
        // its leading zeros.
        field->setValue(1200);
        read << accessibleValue(field);
        // Accepting the dialog closes it, which lets the click on the add button return.
        dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
    });
    clickAdd(Panel20);
    EXPECT_EQ(read, QStringList({QStringLiteral("00,00"), QStringLiteral("12,00")}));
}

} // namespace
} // namespace toko::testing_support
