/*
 * Runs the loop current dialogs from a stored row to the edited field and back. A project with one
 * row is built, dialogFor opens the dialog for that row, and the test finds the controls by object
 * name, edits them and leaves by OK, the window button or Escape. OK must write the row, the other
 * ways must leave the project equal to a copy taken beforehand. The field counts in hundredths, so
 * 12,34 is the value 1234 and the stored number 12.34.
 */
#include "dialogs/Dialogs.h"
#include "dialogs/Fourloop.h"
#include "dialogs/Loopload.h"
#include "dialogs/MaskedDigitsEdit.h"

#include "DialogsTestSupport.h"
#include "common/QtPrinters.h"

#include <QComboBox>
#include <QPushButton>

using namespace toko;
using namespace toko::testing_support;

namespace {

// One line of the limit table: the device decides the limit, the keys are typed from the first
// position, and the shown text is already the limited one, before OK is pressed.
struct LimitCase {
    const char *name;
    int catalogueIndex;
    const char *typed;
    const char16_t *shown;
    double stored; // mA
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its reports;
// without it the struct would appear as raw bytes.
void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoopLimit : public testing::TestWithParam<LimitCase> { };

} // namespace

TEST_P(LoopLimit, AppliedWhileTypingAndStoredOnOk)
{
    const LimitCase &c = GetParam();
    Project project = projectWithRow(c.catalogueIndex);
    ScriptedMessages messages;
    bool accepted = false;
    auto dialog = dialogFor(project, messages, nullptr, 0, &accepted);
    ASSERT_NE(dialog, nullptr);
    showActive(*dialog);
    auto *field = child<MaskedDigitsEdit>(*dialog, "LoadShS");
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    EXPECT_EQ(field->displayText(), QString::fromUtf16(c.shown));

    QTest::mouseClick(child<QPushButton>(*dialog, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // The stored number comes from a multiplication by 0.01, which may differ from a literal such
    // as 59.99 in the last bits, so the comparison allows that rounding.
    EXPECT_DOUBLE_EQ(project.selection.rows[0].loopCurrent, c.stored);
    EXPECT_TRUE(accepted);
}

// The values sit around the limits of 6000, 3000 and 1200 hundredths: 7500 is pulled back to 60,00
// while 5999 stays 59,99. The case 0005 shows that leading zeros take up positions. The lambda
// supplies the test name suffix, which has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Panels, LoopLimit,
    testing::Values(LimitCase{"TwentyOver", TwentyLoop, "7500", u"60,00", 60.0},
        LimitCase{"TwentyAtLimit", TwentyLoop, "6000", u"60,00", 60.0},
        LimitCase{"TwentyBelow", TwentyLoop, "5999", u"59,99", 59.99},
        LimitCase{"TenOver", TenLoop, "3001", u"30,00", 30.0}, LimitCase{"TenBelow", TenLoop, "2999", u"29,99", 29.99},
        LimitCase{"FourOver", FourLoop, "1201", u"12,00", 12.0},
        LimitCase{"FourSmall", FourLoop, "0005", u"00,05", 0.05}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LoopDialogs, EmptyFieldStoresZero)
{
    for (int index : {TwentyLoop, FourLoop}) {
        Project project = projectWithRow(index);
        // A current other than zero, so that the 0.0 found after OK proves a write and not a row
        // left alone.
        project.selection.rows[0].loopCurrent = 7.5;
        ScriptedMessages messages;
        bool accepted = false;
        auto dialog = dialogFor(project, messages, nullptr, 0, &accepted);
        auto *field = child<MaskedDigitsEdit>(*dialog, "LoadShS");
        field->setText(QString());
        child<QPushButton>(*dialog, "BtnOK")->click();
        EXPECT_EQ(project.selection.rows[0].loopCurrent, 0.0) << index;
        EXPECT_TRUE(accepted);
    }
}

// A stored current is shown again and stored again unchanged, for every value the panel takes.
TEST(LoopDialogs, ReopenAndOkKeepEveryStoredValue)
{
    Project project = projectWithRow(TwentyLoop);
    ScriptedMessages messages;
    for (int n = 0; n <= 6000; ++n) {
        const double stored = n * 0.01;
        project.selection.rows[0].loopCurrent = stored;
        auto dialog = dialogFor(project, messages, nullptr);
        auto *field = child<MaskedDigitsEdit>(*dialog, "LoadShS");
        ASSERT_EQ(field->value(), n);
        child<QPushButton>(*dialog, "BtnOK")->click();
        // Exact equality is meant here: the same product n * 0.01 must come back. A conversion to
        // hundredths that cut off instead of rounding could lose one on the way.
        ASSERT_EQ(project.selection.rows[0].loopCurrent, stored) << n;
    }
    project.selection.rows[0].loopCurrent = 12.34;
    auto dialog = dialogFor(project, messages, nullptr);
    EXPECT_EQ(child<MaskedDigitsEdit>(*dialog, "LoadShS")->displayText(), QStringLiteral("12,34"));
}

TEST(LoopDialogs, FourLoopOpensWithStoredRelaysAndStoresTheChoice)
{
    for (int relays : {0, 1, 2}) {
        Project project = projectWithRow(FourLoop);
        project.selection.rows[0].relayIndex = relays;
        project.selection.rows[0].loopCurrent = 10.0;
        ScriptedMessages messages;
        auto dialog = dialogFor(project, messages, nullptr);
        ASSERT_NE(qobject_cast<TFormFourloop *>(dialog.get()), nullptr);
        auto *numK = child<QComboBox>(*dialog, "Num_K");
        EXPECT_EQ(numK->currentIndex(), relays);
        EXPECT_EQ(numK->count(), 3);
        EXPECT_EQ(child<MaskedDigitsEdit>(*dialog, "LoadShS")->displayText(), QStringLiteral("10,00"));
        // Moves on to the next choice, 0 to 1, 1 to 2 and 2 to 0, so the stored index differs from
        // the opened one in each round.
        numK->setCurrentIndex((relays + 1) % 3);
        child<QPushButton>(*dialog, "BtnOK")->click();
        EXPECT_EQ(project.selection.rows[0].relayIndex, (relays + 1) % 3);
        EXPECT_EQ(project.selection.rows[0].loopCurrent, 10.0);
    }
    // A new row starts with no relay switched on.
    Project fresh = projectWithRow(FourLoop);
    ScriptedMessages messages;
    auto dialog = dialogFor(fresh, messages, nullptr);
    EXPECT_EQ(child<QComboBox>(*dialog, "Num_K")->currentIndex(), 0);
}

TEST(LoopDialogs, ClosingWithTheWindowButtonChangesNothing)
{
    for (int index : {TwentyLoop, TenLoop, FourLoop}) {
        Project project = projectWithRow(index);
        project.selection.rows[0].loopCurrent = 5.5;
        project.selection.rows[0].relayIndex = 1;
        const Project before = project;
        ScriptedMessages messages;
        auto dialog = dialogFor(project, messages, nullptr);
        showActive(*dialog);
        auto *field = child<MaskedDigitsEdit>(*dialog, "LoadShS");
        field->setCursorPosition(0);
        // Gives 09,99, which is below the limits of all three devices and differs from the stored
        // 5,50, so there is a real edit to discard.
        QTest::keyClicks(field, QStringLiteral("0999"));
        if (auto *numK = dialog->findChild<QComboBox *>(QStringLiteral("Num_K")))
            numK->setCurrentIndex(2);
        EXPECT_TRUE(dialog->close());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(project, before) << index;
    }
}

TEST(LoopDialogs, EscapeLeavesWithoutAChange)
{
    Project project = projectWithRow(TenLoop);
    const Project before = project;
    ScriptedMessages messages;
    auto dialog = dialogFor(project, messages, nullptr);
    showActive(*dialog);
    QTest::keyClicks(child<MaskedDigitsEdit>(*dialog, "LoadShS"), QStringLiteral("12"));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(project, before);
}
