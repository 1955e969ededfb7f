/*
 * Checks the dialog that lists the addressable devices on a controller's line. Stored pairs of
 * type and quantity are loaded into entry widgets, edited through the list, the buttons or the
 * keyboard, and written back by OK if the line totals pass. Two limits apply to the totals, 127
 * devices and 64 mA, and a single type is also held to 127. Deleting acts on the entry that has
 * the focus, so those tests show and activate the window first. Most tests compare two views:
 * entriesOf reads the widgets, storedEntries reads the row.
 */
#include "dialogs/Remiz.h"
#include "catalogue/AddressableCatalogue.h"
#include "dialogs/Dialogs.h"
#include "model/NumberFormat.h"

#include "DialogsTestSupport.h"
#include "common/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>

using namespace toko;
using namespace toko::testing_support;

namespace {

// Addressable-catalogue positions by their line current.
constexpr int Tag004mA = 0; // 0.04 mA
// Two types with the same current, so that a line can pass 127 devices although neither quantity
// box does.
constexpr int Half1 = 1; // 0.5 mA
constexpr int Half2 = 2; // 0.5 mA
constexpr int OneA = 13; // 1 mA
constexpr int OneB = 14; // 1 mA
constexpr int Siren = 31; // 22.5 mA

// The type is a position in the addressable catalogue, which is also the row of that device in the
// dialog's list.
struct Entry {
    int type;
    int quantity;
};

// Builds a project whose line already holds the given pairs. Types and quantities lie in two
// parallel arrays, and lineCount serves as the next free slot while filling, so the two stay in
// step. The pairs are written as given, without any range check, which lets a test store damaged
// values. The derived currents of the row are not recomputed.
Project lineProject(std::initializer_list<Entry> stored = {})
{
    Project project = projectWithRow(LineController);
    SelectedDevice &row = project.selection.rows[0];
    for (const Entry &e : stored) {
        row.lineDeviceType[static_cast<std::size_t>(row.lineCount)] = e.type;
        row.lineDeviceQty[static_cast<std::size_t>(row.lineCount)] = e.quantity;
        ++row.lineCount;
    }
    return project;
}

// Opens the dialog through the same dispatch as the other tests, then hands ownership over to a
// pointer of the concrete class. A unique_ptr does not convert from base to derived by itself,
// hence the cast, the release and the new owner. The project and the messages must outlive the
// result.
std::unique_ptr<TFormRemiz> openLine(Project &project, Messages &messages, bool *accepted = nullptr)
{
    auto dialog = dialogFor(project, messages, nullptr, 0, accepted);
    auto *remiz = qobject_cast<TFormRemiz *>(dialog.get());
    EXPECT_NE(remiz, nullptr);
    dialog.release();
    return std::unique_ptr<TFormRemiz>(remiz);
}

// What the user sees at this moment, including edits not yet confirmed.
std::vector<Entry> entriesOf(const TFormRemiz &dialog)
{
    std::vector<Entry> out;
    for (int i = 0; i < dialog.entryCount(); ++i)
        out.push_back({dialog.entryType(i), dialog.quantityBox(i)->value()});
    return out;
}

// Reads the first lineCount pairs; whatever the arrays hold beyond that is not part of the list.
std::vector<Entry> storedEntries(const SelectedDevice &row)
{
    std::vector<Entry> out;
    for (int i = 0; i < row.lineCount; ++i)
        out.push_back(
            {row.lineDeviceType[static_cast<std::size_t>(i)], row.lineDeviceQty[static_cast<std::size_t>(i)]});
    return out;
}

// Comparing two vectors of entries needs this. Order counts as well, since vectors are compared
// element by element.
bool operator==(const Entry &a, const Entry &b)
{
    return a.type == b.type && a.quantity == b.quantity;
}

void PrintTo(const Entry &e, std::ostream *os)
{
    *os << '{' << e.type << ", " << e.quantity << '}';
}

QColor textColour(const TFormRemiz &dialog, const char *name)
{
    return child<QLineEdit>(dialog, name)->palette().color(QPalette::Text);
}

// Uses a real click, so the window has to be shown and active for the focus to arrive. A failed
// ASSERT leaves this helper only; the test that called it goes on.
void focusEntry(TFormRemiz &dialog, int position)
{
    QTest::mouseClick(dialog.nameCell(position), Qt::LeftButton);
    ASSERT_TRUE(dialog.nameCell(position)->hasFocus());
}

} // namespace

TEST(RemizDialog, OpensWithTheStoredListInOrderAndItsTotals)
{
    // The positions 31, 0 and 13 are in no sorted order, so a dialog that sorted its entries would
    // be noticed.
    Project project = lineProject({{Siren, 1}, {Tag004mA, 5}, {OneA, 2}});
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Выбирете устройства подключенные к \"Ремиз\""));
    EXPECT_EQ(child<QListWidget>(*dialog, "SpisokAU")->count(), 58);
    EXPECT_EQ(entriesOf(*dialog), (std::vector<Entry>{{Siren, 1}, {Tag004mA, 5}, {OneA, 2}}));
    EXPECT_EQ(dialog->nameCell(1)->text(), QStringLiteral("Адресная метка ВТА-АМ"));
    EXPECT_EQ(dialog->currentCell(0)->text(), QStringLiteral("22,500"));
    EXPECT_EQ(dialog->currentCell(1)->text(), QStringLiteral("0,040"));
    EXPECT_EQ(dialog->currentCell(2)->text(), QStringLiteral("1,000"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "SumSHS")->text(), QStringLiteral("8"));
    // 1 x 22.5 + 5 x 0.04 + 2 x 1 = 24.7 mA, and 1 + 5 + 2 = 8 devices above. The total is written
    // with two decimals, the single currents with three.
    EXPECT_EQ(child<QLineEdit>(*dialog, "ISumSHS")->text(), QStringLiteral("24,70 мА"));
    EXPECT_EQ(textColour(*dialog, "SumSHS"), QColor(Qt::black));
    EXPECT_EQ(textColour(*dialog, "ISumSHS"), QColor(Qt::black));
}

TEST(RemizDialog, OkWritesTheListAndCancelOrCloseKeepTheRow)
{
    {
        Project project = lineProject({{Half1, 3}});
        ScriptedMessages messages;
        bool accepted = false;
        auto dialog = openLine(project, messages, &accepted);
        dialog->SpisokAU_Add(Siren, 2);
        dialog->quantityBox(0)->setValue(4);
        QTest::mouseClick(child<QPushButton>(*dialog, "BtnOK"), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const SelectedDevice &row = project.selection.rows[0];
        EXPECT_EQ(storedEntries(row), (std::vector<Entry>{{Half1, 4}, {Siren, 2}}));
        EXPECT_TRUE(accepted);
        // The controller's own current without a line. The row must show more, since the devices
        // on the line add theirs.
        const CurrentPair own = catalogueCurrents(LineController, 12);
        EXPECT_GT(row.unitStandby, own.standby);
    }
    for (const char *leave : {"BtnCancel", "close"}) {
        Project project = lineProject({{Half1, 3}, {OneA, 1}});
        const Project before = project;
        ScriptedMessages messages;
        auto dialog = openLine(project, messages);
        showActive(*dialog);
        dialog->SpisokAU_Add(Siren, 1);
        // Together with the added siren this makes a clear difference from the row, so a write on
        // the way out could not go unnoticed.
        dialog->quantityBox(0)->setValue(100);
        if (leave == std::string("close"))
            dialog->close();
        else
            QTest::mouseClick(child<QPushButton>(*dialog, "BtnCancel"), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << leave;
        EXPECT_EQ(project, before) << leave;
    }
}

TEST(RemizDialog, EmptyListIsAccepted)
{
    Project project = lineProject({{Siren, 2}, {OneA, 3}});
    ScriptedMessages messages;
    bool accepted = false;
    auto dialog = openLine(project, messages, &accepted);
    showActive(*dialog);
    for (int i = 0; i < 2; ++i) {
        // Position 0 both times: after the first deletion the second entry has moved up into it.
        focusEntry(*dialog, 0);
        QTest::mouseClick(child<QToolButton>(*dialog, "SwDel"), Qt::LeftButton);
    }
    EXPECT_EQ(dialog->entryCount(), 0);
    EXPECT_EQ(child<QLineEdit>(*dialog, "ISumSHS")->text(), QStringLiteral("0,00 мА"));
    QTest::mouseClick(child<QPushButton>(*dialog, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(project.selection.rows[0].lineCount, 0);
    EXPECT_TRUE(accepted);
    // With nothing on the line, the controller's own catalogue current remains, taken through
    // shownValue with three decimals.
    EXPECT_EQ(project.selection.rows[0].unitStandby, shownValue(catalogueCurrents(LineController, 12).standby, 3));
}

namespace {

// The colours have flags of their own because the check reports one outcome even when both limits
// are passed; the labels still mark both.
struct LimitCase {
    const char *name;
    std::vector<Entry> entries;
    LineCheck check;
    bool countRed, currentRed;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class RemizLimits : public testing::TestWithParam<LimitCase> { };

} // namespace

// The line's rules have their own tables (ParameterRulesTest); here, how the dialog shows a
// check's outcome and what OK does with it.
TEST_P(RemizLimits, OkChecksTheLineTotals)
{
    const LimitCase &c = GetParam();
    Project project = lineProject();
    const Project before = project;
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    for (const Entry &e : c.entries)
        ASSERT_TRUE(dialog->SpisokAU_Add(e.type, e.quantity));
    // The call returns the outcome and also sets the colours of the totals and their captions,
    // which are read next.
    EXPECT_EQ(dialog->UpdateLineTotals(), c.check);
    const QColor red(Qt::red), black(Qt::black);
    EXPECT_EQ(textColour(*dialog, "SumSHS"), c.countRed ? red : black);
    EXPECT_EQ(textColour(*dialog, "CapSumSHS"), c.countRed ? red : black);
    EXPECT_EQ(textColour(*dialog, "ISumSHS"), c.currentRed ? red : black);
    EXPECT_EQ(textColour(*dialog, "CapISumSHS"), c.currentRed ? red : black);

    // Announced before the click, because OK shows the message while the click is still being
    // handled.
    if (c.check == LineCheck::TooManyDevices)
        messages.expect(QStringLiteral("Превышено допустимое количество приборов подключаемых к ШАП! Количество "
                                       "подключенных устройств не должно превышать 127!"));
    if (c.check == LineCheck::TooMuchCurrent)
        messages.expect(QStringLiteral("Превышен допустимый суммарный ток приборов подключенных к ШАП! Суммарный "
                                       "ток потребления подключенных устройств не должен превышать 64,0 мА!"));
    dialog->show();
    QTest::mouseClick(child<QPushButton>(*dialog, "BtnOK"), Qt::LeftButton);
    EXPECT_TRUE(messages.allAnswered());
    if (c.check == LineCheck::Within) {
        EXPECT_FALSE(dialog->isVisible());
        // Compares the row with the widgets, which still hold their values although the dialog is
        // hidden.
        EXPECT_EQ(storedEntries(project.selection.rows[0]), entriesOf(*dialog));
        return;
    }
    // Refused: the dialog stays open with the list as it was, the row untouched.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Сообщение!"));
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.shown()[0].topmost);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(entriesOf(*dialog), c.entries);
    EXPECT_EQ(project, before);
}

// 127 x 0.5 is 63.5 mA, so the first case meets the count exactly and stays below 64. In the
// second, 100 + 27 + 1 makes 128 devices at 63.54 mA, which breaks the count alone. 65 devices of
// 1 mA break the current alone. The last has 128 devices and 128 mA, and there the count is the
// one reported.
INSTANTIATE_TEST_SUITE_P(Lines, RemizLimits,
    testing::Values(LimitCase{"Devices127", {{Half1, 127}}, LineCheck::Within, false, false},
        LimitCase{
            "Devices128Spread", {{Half1, 100}, {Half2, 27}, {Tag004mA, 1}}, LineCheck::TooManyDevices, true, false},
        LimitCase{"Over64mA", {{OneA, 65}}, LineCheck::TooMuchCurrent, false, true},
        LimitCase{"BothLimits", {{OneA, 127}, {OneB, 1}}, LineCheck::TooManyDevices, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RemizDialog, AddingAListedTypeRaisesItsQuantityUpTo127)
{
    Project project = lineProject({{Half1, 1}, {OneA, 1}});
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    EXPECT_TRUE(dialog->SpisokAU_Add(Half1, 1));
    EXPECT_EQ(entriesOf(*dialog), (std::vector<Entry>{{Half1, 2}, {OneA, 1}}));
    // One below the limit: the first add reaches 127, and the next two, of 1 and of 50, must
    // change nothing. The total of 129 is 2 + 127, since the limit on one type does not hold back
    // the sum.
    dialog->quantityBox(1)->setValue(126);
    dialog->SpisokAU_Add(OneA, 1);
    dialog->SpisokAU_Add(OneA, 1);
    dialog->SpisokAU_Add(OneA, 50);
    EXPECT_EQ(entriesOf(*dialog), (std::vector<Entry>{{Half1, 2}, {OneA, 127}}));
    EXPECT_EQ(child<QLineEdit>(*dialog, "SumSHS")->text(), QStringLiteral("129"));

    // Through the list: a double-click adds the selected type, the add button does the same.
    showActive(*dialog);
    auto *list = child<QListWidget>(*dialog, "SpisokAU");
    list->setCurrentRow(Siren);
    list->scrollToItem(list->item(Siren));
    // Lets the scrolling and layout take effect before the item's rectangle is read, otherwise the
    // click could miss it.
    QCoreApplication::processEvents();
    const QRect item = list->visualItemRect(list->item(Siren));
    // The first click of a double-click arrives as a press of its own.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(dialog->entryCount(), 2);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(dialog->entryCount(), 3);
    // The siren is still selected, so the entry made by the double-click goes from 1 to 2 and no
    // fourth line appears.
    QTest::mouseClick(child<QToolButton>(*dialog, "SwAdd"), Qt::LeftButton);
    EXPECT_EQ(entriesOf(*dialog), (std::vector<Entry>{{Half1, 2}, {OneA, 127}, {Siren, 2}}));
}

TEST(RemizDialog, NewLineIsScrolledIntoViewAndTheWheelScrollsBy4)
{
    Project project = lineProject();
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    showActive(*dialog);
    auto *panel = child<QScrollArea>(*dialog, "PanelSelectAU");
    QScrollBar *bar = panel->verticalScrollBar();
    // The types are new each time and start at 0, so the type number is also the entry's position.
    for (int type = 0; type < 12; ++type) {
        dialog->SpisokAU_Add(type, 1);
        // The cell's own geometry is relative to its parent, so its corner is mapped into the
        // viewport, and the whole line height must be inside.
        const QRect line(
            dialog->nameCell(type)->mapTo(panel->viewport(), QPoint(0, 0)), dialog->nameCell(type)->size());
        ASSERT_TRUE(panel->viewport()->rect().contains(line)) << type;
    }
    // Shows that twelve lines really overflow the panel; with no scroll range the check on the
    // maximum would pass without saying anything.
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    const int before = bar->value();
    const QPoint inside = panel->viewport()->rect().center();
    // Two wheel notches of 120 units each, turned away from the user. At 4 per notch the bar goes
    // back by 8.
    QWheelEvent up(inside, panel->viewport()->mapToGlobal(inside), {}, QPoint(0, 2 * 120), Qt::NoButton, {},
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel->viewport(), &up);
    EXPECT_EQ(bar->value(), before - 8);

    // Deleting shrinks the range without scrolling to the end.
    bar->setValue(0);
    dialog->nameCell(11)->setFocus();
    dialog->SwDelClick();
    EXPECT_EQ(dialog->entryCount(), 11);
    EXPECT_EQ(bar->value(), 0);
}

TEST(RemizDialog, AddWithoutASelectedItemDoesNothing)
{
    Project project = lineProject();
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    showActive(*dialog);
    QTest::mouseClick(child<QToolButton>(*dialog, "SwAdd"), Qt::LeftButton);
    EXPECT_EQ(dialog->entryCount(), 0);
}

TEST(RemizDialog, AFortyFirstTypeIsRefused)
{
    Project project = lineProject();
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    // Fills the line with the types 0 to 39, which makes MaxLineEntries itself the first type that
    // no longer fits.
    for (int type = 0; type < MaxLineEntries; ++type)
        ASSERT_TRUE(dialog->SpisokAU_Add(type, 1));
    messages.expect(QStringLiteral("Превышено максимально возможное количество типов адресных устройств!"));
    EXPECT_FALSE(dialog->SpisokAU_Add(MaxLineEntries, 1));
    EXPECT_TRUE(messages.allAnswered());
    EXPECT_EQ(dialog->entryCount(), MaxLineEntries);
    // A listed type still takes more.
    EXPECT_TRUE(dialog->SpisokAU_Add(0, 1));
    EXPECT_EQ(dialog->quantityBox(0)->value(), 2);

    dialog->BtnOKClick();
    const SelectedDevice &row = project.selection.rows[0];
    EXPECT_EQ(row.lineCount, MaxLineEntries);
    // The last slot of the arrays has to be used too: index 39 holds type 39.
    EXPECT_EQ(row.lineDeviceType[MaxLineEntries - 1], MaxLineEntries - 1);

    // Reopened, the full list is the same forty.
    auto again = openLine(project, messages);
    EXPECT_EQ(again->entryCount(), MaxLineEntries);
}

TEST(RemizDialog, DamagedStoredListIsReadSafely)
{
    Project project = lineProject({{Half1, 500}, {99, 1}, {-1, 3}, {OneA, 0}});
    project.selection.rows[0].lineCount = 1000; // read as 40: the zero pairs after the four are type 0
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    // 500 is held to 127, the types 99 and -1 are outside the catalogue and dropped, and a
    // quantity of 0 is raised to 1. The 36 zero pairs that follow are one type, so they end as a
    // single entry, and its quantity is 1, not 36.
    EXPECT_EQ(entriesOf(*dialog), (std::vector<Entry>{{Half1, 127}, {OneA, 1}, {Tag004mA, 1}}));
}

TEST(RemizDialog, DeleteRemovesTheFocusedEntryOnly)
{
    Project project = lineProject({{Half1, 1}, {Siren, 2}, {OneA, 3}, {OneB, 4}});
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    showActive(*dialog);
    auto *del = child<QToolButton>(*dialog, "SwDel");
    // The buttons must not take the focus when clicked. Deletion goes by the focused entry, and a
    // button that took the focus would leave nothing marked to delete.
    EXPECT_EQ(del->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(child<QToolButton>(*dialog, "SwAdd")->focusPolicy(), Qt::NoFocus);

    // Nothing focused: nothing goes.
    child<QListWidget>(*dialog, "SpisokAU")->setFocus();
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(dialog->entryCount(), 4);

    // The focused middle entry goes, the later ones move up, the focus stays on its line.
    focusEntry(*dialog, 1);
    EXPECT_TRUE(dialog->isFocusedEntry(1));
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(entriesOf(*dialog), (std::vector<Entry>{{Half1, 1}, {OneA, 3}, {OneB, 4}}));
    EXPECT_EQ(dialog->nameCell(1)->text(), addressableDevice(OneA).name.toString());
    EXPECT_EQ(dialog->currentCell(1)->text(), QStringLiteral("1,000"));
    // 1 + 3 + 4, the total after the two sirens have gone; it has to be renewed by the deletion
    // itself.
    EXPECT_EQ(child<QLineEdit>(*dialog, "SumSHS")->text(), QStringLiteral("8"));
    EXPECT_TRUE(dialog->isFocusedEntry(1));

    // The last entry can go as well, and then nothing is marked.
    focusEntry(*dialog, 2);
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(entriesOf(*dialog), (std::vector<Entry>{{Half1, 1}, {OneA, 3}}));
    // No neighbour inherits the mark when the last line goes, so another click on delete cannot
    // remove an entry the user did not choose.
    EXPECT_FALSE(dialog->isFocusedEntry(0));
    EXPECT_FALSE(dialog->isFocusedEntry(1));
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(dialog->entryCount(), 2);
}

TEST(RemizDialog, FocusedEntryIsShadedAndLeavingClearsIt)
{
    Project project = lineProject({{Half1, 1}, {Siren, 2}});
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    showActive(*dialog);
    const QColor shade(228, 228, 228);
    // Focus in any of the three cells marks the line as a whole. The click goes to the quantity
    // box here and to the current cell further down, while other tests use the name cell.
    QTest::mouseClick(dialog->quantityBox(1), Qt::LeftButton);
    EXPECT_TRUE(dialog->isFocusedEntry(1));
    for (QWidget *w : {static_cast<QWidget *>(dialog->nameCell(1)), static_cast<QWidget *>(dialog->quantityBox(1)),
             static_cast<QWidget *>(dialog->currentCell(1))})
        EXPECT_EQ(w->palette().color(QPalette::Base), shade);
    EXPECT_EQ(dialog->nameCell(0)->palette().color(QPalette::Base), QColor(Qt::white));

    QTest::mouseClick(dialog->currentCell(0), Qt::LeftButton);
    EXPECT_FALSE(dialog->isFocusedEntry(1));
    EXPECT_TRUE(dialog->isFocusedEntry(0));
    EXPECT_EQ(dialog->quantityBox(1)->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(dialog->quantityBox(0)->palette().color(QPalette::Base), shade);
}

TEST(RemizDialog, QuantityBoxIsHeldWithin1And127)
{
    Project project = lineProject({{OneA, 5}});
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    showActive(*dialog);
    QSpinBox *box = dialog->quantityBox(0);
    box->setFocus();
    box->selectAll();
    // An emptied box falls back to 1 at once, in value and text, and the total follows, so no
    // entry can stand at zero.
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->value(), 1);
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "SumSHS")->text(), QStringLiteral("1"));
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("999"));
    EXPECT_LE(box->value(), 127);
    box->setValue(1000);
    EXPECT_EQ(box->value(), 127);
    // 127 devices of 1 mA are within the count but over 64 mA, hence red.
    EXPECT_EQ(child<QLineEdit>(*dialog, "ISumSHS")->text(), QStringLiteral("127,00 мА"));
    EXPECT_EQ(textColour(*dialog, "ISumSHS"), QColor(Qt::red));
}

TEST(RemizDialog, KeyboardAddsFromTheListAndTabsIntoTheLines)
{
    Project project = lineProject({{Half1, 1}});
    ScriptedMessages messages;
    auto dialog = openLine(project, messages);
    showActive(*dialog);
    auto *list = child<QListWidget>(*dialog, "SpisokAU");
    list->setFocus();
    list->setCurrentRow(OneA);
    // Return in the list has to add the selected device and must not reach OK, which would close
    // the dialog.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(entriesOf(*dialog), (std::vector<Entry>{{Half1, 1}, {OneA, 1}}));

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(dialog->nameCell(0)->hasFocus());
    EXPECT_TRUE(dialog->isFocusedEntry(0));
    // A line has three cells, so three tabs lead from one name to the next. The focused widget is
    // looked up again for each key, because the previous one has moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(dialog->nameCell(1)->hasFocus());
    EXPECT_TRUE(dialog->isFocusedEntry(1));
    EXPECT_FALSE(dialog->isFocusedEntry(0));
}

// Three digits may be typed; whatever is above the limit becomes the limit, not its first two
// digits.
TEST(RemizDialog, TypedQuantityAboveTheLimitBecomes127)
{
    struct Case {
        const char *typed;
        int held;
    };
    // The keys arrive one by one, 2, 20, 200, so a box that refused the third digit would stop at
    // 20. 127 must stay as typed, and 45 and 7 show that shorter numbers are not padded or
    // changed.
    const Case cases[] = {{"200", 127}, {"128", 127}, {"999", 127}, {"127", 127}, {"45", 45}, {"7", 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // At 0.04 mA even 127 of these draw 5.08 mA, so the current limit cannot keep OK from
        // storing the quantity.
        Project project = lineProject({{Tag004mA, 1}});
        ScriptedMessages messages;
        auto dialog = openLine(project, messages);
        showActive(*dialog);
        QSpinBox *box = dialog->quantityBox(0);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->value(), c.held);
        // The text is checked besides the value: the box must show the held number, not the digits
        // that were typed.
        EXPECT_EQ(box->text(), QString::number(c.held));
        EXPECT_EQ(child<QLineEdit>(*dialog, "SumSHS")->text(), QString::number(c.held));
        QTest::mouseClick(child<QPushButton>(*dialog, "BtnOK"), Qt::LeftButton);
        EXPECT_EQ(storedEntries(project.selection.rows[0]), (std::vector<Entry>{{Tag004mA, c.held}}));
    }
}
