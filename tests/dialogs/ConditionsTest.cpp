/*
 * Drives the operating-conditions dialog through its real widgets and checks what reaches the
 * settings. Each test builds a run from starting settings, changes the two combo boxes, then
 * leaves by a button or Escape. Accepting passes the chosen indices to a callback, which applies
 * them to the run's own settings and notes whether anything changed; resetting and cancelling must
 * not touch those settings.
 */
#include "calc/BatteryModel.h"
#include "dialogs/Dialogs.h"

#include "DialogsTestSupport.h"
#include "common/QtPrinters.h"

#include <QComboBox>
#include <QPushButton>

using namespace toko;
using namespace toko::testing_support;

namespace {

// The dialog's callback captures this, so a run must stay where it was built while its dialog
// exists. The dialog is declared last and is therefore destroyed first, before the settings its
// callback writes to.
struct ConditionsRun {
    ProjectSettings settings;
    bool changed = false;
    std::unique_ptr<QDialog> dialog;

    explicit ConditionsRun(const ProjectSettings &start = {})
        : settings(start)
    {
        // "Принять" does to the settings what the project session does.
        dialog = createConditionsDialog(operatingConditionsOf(settings), nullptr, [this](const OperatingConditions &c) {
            // The flag is only ever set here, so false after a press means that no accepted choice
            // differed from the stored one.
            if (applyBatteryConditions(settings, c))
                changed = true;
        });
        dialog->show();
    }
    QComboBox *life() const { return child<QComboBox>(*dialog, "StrK_AKB"); }
    QComboBox *temperature() const { return child<QComboBox>(*dialog, "T_AKB"); }
    void press(const char *button) { QTest::mouseClick(child<QPushButton>(*dialog, button), Qt::LeftButton); }
};

} // namespace

TEST(ConditionsDialog, OpensWithTheStoredChoices)
{
    ProjectSettings start;
    start.serviceLifeIndex = 3;
    start.temperatureIndex = 1;
    ConditionsRun run(start);
    EXPECT_EQ(run.dialog->windowTitle(), QStringLiteral("Дополнительные параметры"));
    EXPECT_EQ(run.life()->count(), 6);
    EXPECT_EQ(run.temperature()->count(), 11);
    EXPECT_EQ(run.life()->currentText(), QStringLiteral("3 года"));
    EXPECT_EQ(run.temperature()->currentText(), QStringLiteral("t = -5°C"));
    EXPECT_FALSE(run.life()->isEditable());
    EXPECT_FALSE(run.dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST(ConditionsDialog, FiveYearsGivesK073AndAsksForARefresh)
{
    ConditionsRun run;
    // Index 5 is the last of the six service lives.
    run.life()->setCurrentIndex(5);
    run.press("Button1");
    EXPECT_EQ(run.dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(run.changed);
    EXPECT_EQ(run.settings.serviceLifeIndex, 5);
    EXPECT_EQ(run.settings.serviceLifeText, QStringLiteral("5 лет"));
    EXPECT_EQ(run.settings.temperatureText, QStringLiteral("t = +25°C"));
    EXPECT_EQ(run.settings.batteryFactorK, 0.73f);
}

TEST(ConditionsDialog, TemperatureAloneAsksForARefreshAndKeepsK)
{
    ConditionsRun run;
    run.temperature()->setCurrentIndex(0);
    run.press("Button1");
    EXPECT_TRUE(run.changed);
    EXPECT_EQ(run.settings.temperatureIndex, 0);
    EXPECT_EQ(run.settings.temperatureText, QStringLiteral("t = -10°C"));
    EXPECT_EQ(run.settings.batteryFactorK, 1.0f);
}

TEST(ConditionsDialog, AcceptingWithoutAChangeStoresTheTextsOnly)
{
    // The second round moves both boxes and resets them with Button2, which must keep the dialog
    // open and return to 0 and 7. Accepting then has to count as no change, just like accepting at
    // once.
    for (bool resetFirst : {false, true}) {
        ConditionsRun run;
        if (resetFirst) {
            run.life()->setCurrentIndex(2);
            run.temperature()->setCurrentIndex(10);
            run.press("Button2");
            EXPECT_TRUE(run.dialog->isVisible());
            EXPECT_EQ(run.life()->currentIndex(), 0);
            EXPECT_EQ(run.temperature()->currentIndex(), 7);
        }
        run.press("Button1");
        EXPECT_FALSE(run.changed) << resetFirst;
        EXPECT_EQ(run.settings.serviceLifeIndex, 0);
        EXPECT_EQ(run.settings.temperatureIndex, 7);
        EXPECT_EQ(run.settings.serviceLifeText, QStringLiteral("------"));
        EXPECT_EQ(run.settings.temperatureText, QStringLiteral("t = +25°C"));
    }
}

TEST(ConditionsDialog, CancelKeepsEverything)
{
    ProjectSettings start;
    // Index, text and K agree with each other and differ from the defaults, so comparing the whole
    // settings would reveal a reset as well as a stored choice.
    start.serviceLifeIndex = 1;
    start.serviceLifeText = QStringLiteral("1 год");
    start.batteryFactorK = batteryFactorK(1);
    for (const char *leave : {"Button3", "escape"}) {
        ConditionsRun run(start);
        run.life()->setCurrentIndex(4);
        run.temperature()->setCurrentIndex(2);
        // Compared as a std::string because comparing two char pointers would test addresses, not
        // text.
        if (leave == std::string("escape"))
            QTest::keyClick(run.dialog.get(), Qt::Key_Escape);
        else
            run.press(leave);
        EXPECT_FALSE(run.dialog->isVisible()) << leave;
        EXPECT_FALSE(run.changed) << leave;
        EXPECT_EQ(run.settings, start) << leave;
    }
}
