/*
 * Checks the dialog for a device the user describes: a name and four currents. The tests open it
 * on a one-row project, change the fields through their object names, and compare the row after OK
 * or after leaving another way. The fields show thousandths, so a stored 35.0 appears as 0,035 and
 * 0,010 stands for 10. After OK the row's unit currents must also follow the new entries, because
 * they are derived from them.
 */
#include "dialogs/Pribor.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MaskedDigitsEdit.h"

#include "DialogsTestSupport.h"

#include "common/QtPrinters.h"
#include "model/NumberFormat.h"

#include <QLineEdit>
#include <QPushButton>

using namespace toko;
using namespace toko::testing_support;

namespace {

const char *const CurrentFields[] = {"I12s", "I12a", "I24s", "I24a"};

} // namespace

TEST(PriborDialog, NewDeviceShowsCatalogueNameAndCurrents)
{
    Project project = projectWithRow(UserDevice);
    ScriptedMessages messages;
    auto dialog = dialogFor(project, messages, nullptr);
    ASSERT_NE(qobject_cast<TFormPribor *>(dialog.get()), nullptr);
    EXPECT_EQ(child<QLineEdit>(*dialog, "Name")->text(), catalogueDevice(UserDevice).name.toString());
    for (const char *name : CurrentFields)
        EXPECT_EQ(child<MaskedDigitsEdit>(*dialog, name)->displayText(), QStringLiteral("0,010")) << name;
}

TEST(PriborDialog, OkStoresNameAndCurrentsAndTheRowShowsThem)
{
    Project project = projectWithRow(UserDevice);
    ScriptedMessages messages;
    bool accepted = false;
    auto dialog = dialogFor(project, messages, nullptr, 0, &accepted);
    showActive(*dialog);
    auto *name = child<QLineEdit>(*dialog, "Name");
    name->selectAll();
    name->insert(QStringLiteral("Прибор заказчика")); // QTest types ASCII only
    const struct {
        const char *field;
        const char *typed;
    } typing[] = {{"I12s", "0035"}, {"I12a", "0005"}, {"I24s", "1"}, {"I24a", "9999"}};
    // Each field starts at 0,010 and the keys replace digits from the first position on, so a
    // short input keeps the remaining digits.
    for (const auto &t : typing) {
        auto *field = child<MaskedDigitsEdit>(*dialog, t.field);
        field->setFocus();
        field->setCursorPosition(0);
        QTest::keyClicks(field, QString::fromLatin1(t.typed));
    }
    EXPECT_EQ(child<MaskedDigitsEdit>(*dialog, "I12s")->displayText(), QStringLiteral("0,035"));
    QTest::mouseClick(child<QPushButton>(*dialog, "BtnOK"), Qt::LeftButton);

    const SelectedDevice &row = project.selection.rows[0];
    EXPECT_EQ(row.displayName, QStringLiteral("Прибор заказчика"));
    // An alarm current below the standby current is taken as it is.
    EXPECT_EQ(row.userStandby12V, 35.0);
    EXPECT_EQ(row.userAlarm12V, 5.0);
    EXPECT_EQ(row.userStandby24V, 1010.0); // "1" overwrote the first digit of 0,010
    EXPECT_EQ(row.userAlarm24V, 9999.0);
    EXPECT_TRUE(accepted);
    // The unit currents match the 12 V pair just typed, 35 and 5, and not the 24 V pair of 1010
    // and 9999.
    EXPECT_EQ(formatCurrent(project.selection.rows[0].unitStandby, u','), QStringLiteral("0,035"));
    EXPECT_EQ(formatCurrent(project.selection.rows[0].unitAlarm, u','), QStringLiteral("0,005"));
}

TEST(PriborDialog, CancelAndCloseKeepTheRow)
{
    for (const char *leave : {"BtnCancel", "close", "escape"}) {
        Project project = projectWithRow(UserDevice);
        const Project before = project;
        ScriptedMessages messages;
        auto dialog = dialogFor(project, messages, nullptr);
        showActive(*dialog);
        child<QLineEdit>(*dialog, "Name")->setText(QStringLiteral("другое"));
        child<MaskedDigitsEdit>(*dialog, "I12s")->setValue(500);
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        if (leave == std::string("BtnCancel"))
            QTest::mouseClick(child<QPushButton>(*dialog, "BtnCancel"), Qt::LeftButton);
        else if (leave == std::string("close"))
            dialog->close();
        else
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible()) << leave;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << leave;
        EXPECT_EQ(project, before) << leave;
    }
}

TEST(PriborDialog, NameTakesAtMost140Characters)
{
    Project project = projectWithRow(UserDevice);
    ScriptedMessages messages;
    auto dialog = dialogFor(project, messages, nullptr);
    showActive(*dialog);
    auto *name = child<QLineEdit>(*dialog, "Name");
    name->selectAll();
    // One key more than fits: the last x must be dropped and the first 140 kept.
    QTest::keyClicks(name, QString(141, QLatin1Char('x')));
    EXPECT_EQ(name->text().size(), 140);
    child<QPushButton>(*dialog, "BtnOK")->click();
    EXPECT_EQ(project.selection.rows[0].displayName, QString(140, QLatin1Char('x')));

    // An empty name is accepted as well.
    auto again = dialogFor(project, messages, nullptr);
    child<QLineEdit>(*again, "Name")->clear();
    child<QPushButton>(*again, "BtnOK")->click();
    EXPECT_EQ(project.selection.rows[0].displayName, QString());
}

// Whatever the four fields held, reopening shows it and OK stores it unchanged.
TEST(PriborDialog, ReopenAndOkKeepEveryStoredValue)
{
    Project project = projectWithRow(UserDevice);
    ScriptedMessages messages;
    // 7 and 13 share no factor with 10000, so over the loop each of the four fields runs through
    // the whole range from 0 to 9999. The fields mostly differ from one another, which exposes a
    // mix-up: n = 1500 gives 1500, 8499, 500 and 9500.
    for (int n = 0; n <= 9999; ++n) {
        SelectedDevice &row = project.selection.rows[0];
        row.userStandby12V = n;
        row.userAlarm12V = 9999 - n;
        row.userStandby24V = (n * 7) % 10000;
        row.userAlarm24V = (n * 13) % 10000;
        // Brings the derived values in line with the currents written above. OK recomputes them,
        // so without this step the snapshot would hold old ones and the comparison would fail.
        refreshRow(project, 0);
        // A copy on purpose: row refers to the live entry that OK writes to, and comparing through
        // it would compare the row with itself.
        const SelectedDevice before = row;
        auto dialog = dialogFor(project, messages, nullptr);
        child<QPushButton>(*dialog, "BtnOK")->click();
        ASSERT_EQ(project.selection.rows[0], before) << n;
    }
    project.selection.rows[0].userStandby12V = 35.0;
    auto dialog = dialogFor(project, messages, nullptr);
    EXPECT_EQ(child<MaskedDigitsEdit>(*dialog, "I12s")->displayText(), QStringLiteral("0,035"));
}
