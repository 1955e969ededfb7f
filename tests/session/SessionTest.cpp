// The project session as the window and the command line use it: what each operation changes,
// what it asks or refuses through Messages, when the full calculation is on offer, and the
// document's file, caption and modified mark. No widget is involved.

#include "session/ProjectSession.h"

#include "catalogue/DeviceCatalogue.h"
#include "common/ScriptedMessages.h"
#include "model/NumberFormat.h"
#include "report/Report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace toko;
using namespace toko::testing_support;

namespace {

constexpr int FixedDevice = 1; // both voltages, no parameters
constexpr int TwentyLoop = TwentyLoopPanelIndex;
constexpr int Only12V = Only12VDeviceIndex;
constexpr int GroupTitle = 0;
const VersionNumber Version{1, 6, 1, 55};

// Each test gets a new session and a new message script. A test queues a prompt with
// messages.expect() before the call that should raise it; where the session is to stay silent,
// nothing is queued.
class SessionTest : public testing::Test {
protected:
    // Catches a prompt that was expected but did not appear; without this a test could pass when
    // the session skips a question.
    void TearDown() override { EXPECT_TRUE(messages.allAnswered()); }

    const Project &project() const { return session.project(); }
    QString shown(double amperes) const { return formatCurrent(amperes, u','); }
    QString totalCurrent() const { return session.workspace().display.results[TotalCurrentRow].standby; }

    // Has to stand before session, which takes it in its constructor: members are built in this
    // order and destroyed in reverse.
    ScriptedMessages messages;
    ProjectSession session{messages, Version, QLatin1Char(',')};
};

} // namespace

TEST_F(SessionTest, AddingSaysWhatChangedAndRefusesWithAWarning)
{
    const SessionChanges first = session.addDevice(FixedDevice);
    EXPECT_TRUE(first.rows);
    // newRow is the index of the row just added, -1 when none was. askParameters is true for the
    // loop panel, which has parameters to fill in, and false for the fixed device.
    EXPECT_EQ(first.newRow, 0);
    EXPECT_FALSE(first.askParameters);
    EXPECT_TRUE(first.results);
    EXPECT_EQ(totalCurrent(), QStringLiteral("0,045 А"));
    EXPECT_TRUE(session.calculationDue());

    const SessionChanges panel = session.addDevice(TwentyLoop);
    EXPECT_EQ(panel.newRow, 1);
    EXPECT_TRUE(panel.askParameters);

    // A fixed device asked for again raises its quantity: no new row to show.
    const SessionChanges merged = session.addDevice(FixedDevice);
    EXPECT_EQ(merged.newRow, -1);
    EXPECT_EQ(project().selection.rows[0].quantity, 2);

    EXPECT_EQ(session.addDevice(GroupTitle).newRow, -1); // a group title: silently nothing
    // Needs no queued question: the fixed device and the panel both stay at 24 V.
    session.switchVoltage(24);
    messages.expect(QStringLiteral("Этот прибор не может быть запитан от 24 вольт!"));
    const Project before = project();
    EXPECT_EQ(session.addDevice(Only12V).newRow, -1);
    EXPECT_EQ(project(), before);

    // Row 1 is the panel. Adding the fixed device again would merge it into row 0, so the list is
    // filled by copying. The loop ends only because copyRow() adds a row each time while there is
    // room.
    while (project().rowCount() < MaxSelectedRows)
        session.copyRow(1);
    messages.expect(QStringLiteral("Превышено максимально возможное количество выбранных приборов!"));
    session.copyRow(1);
    // Copying and adding meet the limit separately, and each shows the warning once. The panel is
    // used because a fixed device already in the list would only raise its quantity.
    messages.expect(QStringLiteral("Превышено максимально возможное количество выбранных приборов!"));
    session.addDevice(TwentyLoop);
    EXPECT_EQ(project().rowCount(), MaxSelectedRows);
}

TEST_F(SessionTest, TypedQuantitiesAndLoadsReadAsTheRulesSay)
{
    session.addDevice(FixedDevice);
    // A quantity is held to 1..20: empty, unreadable, zero and negative text gives 1, and 25 is
    // cut to 20. Bad text is corrected rather than refused, so the changed row is reported in each
    // case.
    const struct {
        const char16_t *typed;
        int quantity;
    } quantities[] = {{u"", 1}, {u"abc", 1}, {u"0", 1}, {u"-3", 1}, {u"7", 7}, {u"20", 20}, {u"25", 20}};
    for (const auto &c : quantities) {
        const SessionChanges changes = session.setQuantity(0, QStringView(c.typed));
        EXPECT_EQ(changes.row, 0);
        EXPECT_EQ(project().selection.rows[0].quantity, c.quantity) << QString::fromUtf16(c.typed).toStdString();
    }

    // Extra loads are whole milliamperes from 0 to 3000. Characters other than digits are skipped,
    // so "12a3" reads as 123 and "abc" as 0. The last value does not fit in a 32-bit int and still
    // has to end at the ceiling.
    const struct {
        const char16_t *typed;
        int milliamperes;
    } loads[] = {{u"", 0}, {u"0", 0}, {u"abc", 0}, {u"12a3", 123}, {u"0012", 12}, {u"5000", 3000}, {u"3000", 3000},
        {u"99999999999", 3000}};
    for (const auto &c : loads) {
        const std::string what = QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(extraLoadFromText(QStringView(c.typed)), c.milliamperes) << what;
        // The flag picks which of two loads is set: false writes extraLoadAlarm, true the one read
        // back by extraLoad(true). Both get the same text and have to obey the same limits.
        session.setExtraLoad(true, QStringView(c.typed));
        session.setExtraLoad(false, QStringView(c.typed));
        EXPECT_EQ(session.extraLoad(true), c.milliamperes) << what;
        EXPECT_EQ(project().settings.extraLoadAlarm, c.milliamperes) << what;
    }
}

TEST_F(SessionTest, AVoltageSwitchThatRemovesRowsAsksFirst)
{
    // One row that cannot stay at 24 V and one that can, so the switch has something to remove and
    // something to keep.
    session.addDevice(Only12V);
    session.addDevice(FixedDevice);
    const QString question = voltageSwitchQuestion(24);

    messages.expect(question, MessageAnswer::Cancel);
    const Project before = project();
    const SessionChanges declined = session.switchVoltage(24);
    EXPECT_TRUE(declined.refused);
    EXPECT_EQ(project(), before);

    messages.expect(question, MessageAnswer::Ok);
    const SessionChanges switched = session.switchVoltage(24);
    EXPECT_FALSE(switched.refused);
    EXPECT_TRUE(switched.rows && switched.settings && switched.results);
    ASSERT_EQ(project().rowCount(), 1);
    EXPECT_EQ(shown(project().selection.rows[0].unitStandby), QStringLiteral("0,025"));

    // Nothing to remove: nothing to ask.
    EXPECT_FALSE(session.switchVoltage(12).refused);
    EXPECT_EQ(project().settings.supplyVoltage, 12);
}

// "Рассчитать" is offered after every change of what the budget depends on, while there are rows.
TEST_F(SessionTest, TheFullCalculationIsOfferedAfterEachChange)
{
    const auto offered = [this] { return session.calculationDue(); };
    EXPECT_FALSE(offered());
    session.setBackupTimes(3, 2);
    EXPECT_FALSE(offered()) << "no rows: nothing to calculate";

    // The steps build on one another, so their order matters. An offer stays until calculate()
    // withdraws it, which is why a calculation comes before each later change that should bring it
    // back: otherwise true would prove nothing. Choosing a supply or typing a title does not touch
    // the budget. Removing the last row is a change too, but leaves nothing to calculate.
    const struct {
        const char *what;
        std::function<void()> change;
        bool offers;
    } steps[] = {
        {"a device added", [this] { session.addDevice(TwentyLoop); }, true},
        {"calculated", [this] { session.calculate(); }, false},
        {"a supply chosen", [this] { session.chooseListedSupply(0); }, false},
        {"the title typed", [this] { session.setTitle(u"Щит 1"); }, false},
        {"a quantity", [this] { session.setQuantity(0, u"3"); }, true},
        {"calculated again", [this] { session.calculate(); }, false},
        {"the same conditions", [this] { session.setOperatingConditions(operatingConditionsOf(project().settings)); },
            false},
        {"other conditions",
            [this] {
                session.setOperatingConditions({2, 3});
            },
            true},
        {"calculated once more", [this] { session.calculate(); }, false},
        {"a loop current",
            [this] {
                session.setRowParameters(0, LoopLoad{12.0, 0});
            },
            true},
        {"the last row removed", [this] { session.removeRow(0); }, false},
    };
    for (const auto &step : steps) {
        step.change();
        EXPECT_EQ(offered(), step.offers) << step.what;
    }
}

TEST_F(SessionTest, ParametersOfARowChangeItsCurrentsAndALineBeyondItsLimitsChangesNothing)
{
    session.addDevice(TwentyLoop);
    const double before = project().selection.rows[0].unitStandby;
    const SessionChanges changes = session.setRowParameters(0, LoopLoad{12.0, 0});
    EXPECT_EQ(changes.row, 0);
    EXPECT_GT(project().selection.rows[0].unitStandby, before);
    // Shown with three decimals, kept as the shown number.
    EXPECT_EQ(project().selection.rows[0].unitStandby, shownValue(project().selection.rows[0].unitStandby, 3));

    session.addDevice(LineControllerIndex);
    AddressableLine tooMany;
    tooMany.add(0, 127);
    tooMany.add(1, 1);
    // Makes sure the line really breaks a limit; if it passed check(), the refusal expected below
    // would have no ground.
    ASSERT_EQ(tooMany.check(), LineCheck::TooManyDevices);
    const Project kept = project();
    EXPECT_EQ(session.setRowParameters(1, tooMany).row, -1);
    EXPECT_EQ(project(), kept);
}

TEST_F(SessionTest, ClearingAsksAndTheNoteCalculatesOnlyWhatIsNotShown)
{
    session.addDevice(FixedDevice);
    session.calculate();
    // The second supply is chosen, not the first, so that a fall back to row 0 would show in the
    // check of chosenRow.
    session.chooseListedSupply(1);
    // A full calculation on screen stays, with its chosen supply.
    EXPECT_FALSE(session.calculateUnlessShown().results);
    EXPECT_EQ(session.workspace().display.chosenRow, 1);
    session.setQuantity(0, u"2");
    EXPECT_TRUE(session.calculateUnlessShown().results);
    EXPECT_FALSE(session.calculationDue());

    const QString question = QStringLiteral("Очистить список выбраных приборов?");
    // The same question is asked twice, No before Yes: the first answer has to leave the row there
    // for the second to clear.
    messages.expect(question, MessageAnswer::No);
    EXPECT_FALSE(session.clearRows().rows);
    EXPECT_EQ(project().rowCount(), 1);
    messages.expect(question, MessageAnswer::Yes);
    EXPECT_TRUE(session.clearRows().rows);
    EXPECT_EQ(project().rowCount(), 0);
    // Results go with the rows: the total becomes empty text, not a zero.
    EXPECT_TRUE(totalCurrent().isEmpty());
    EXPECT_TRUE(session.clearRows().results == false); // nothing to clear: nothing asked
}

TEST_F(SessionTest, TheDocumentKnowsItsFileCaptionAndUnsavedChanges)
{
    QTemporaryDir dir;
    // [*] is Qt's placeholder for the modified mark in a window title. The session keeps it in the
    // caption whether or not there are changes; hasUnsavedChanges() tells which.
    EXPECT_EQ(session.caption(), ProgramTitle + QStringLiteral("[*]"));
    EXPECT_FALSE(session.hasUnsavedChanges());
    session.addDevice(FixedDevice);
    EXPECT_TRUE(session.hasUnsavedChanges());

    const QString path = dir.filePath(QStringLiteral("щит.cnfg"));
    ASSERT_EQ(session.save(path), ProjectFileStatus::Ok);
    EXPECT_EQ(session.filePath(), path);
    EXPECT_FALSE(session.hasUnsavedChanges());
    session.setTitle(u"Склад");
    EXPECT_EQ(session.caption(), QStringLiteral("щит.cnfg (Склад)[*] — ") + ProgramTitle);
    EXPECT_TRUE(session.hasUnsavedChanges());
    // The title was empty when the file was saved, so the document equals the saved one again. An
    // edit alone must not leave the document marked for good.
    session.setTitle(u"");
    EXPECT_FALSE(session.hasUnsavedChanges()) << "an edit undone by hand is no change";

    // Another session opens what this one saved, with the full calculation on offer.
    ScriptedMessages quiet;
    ProjectSession other(quiet, Version, QLatin1Char(','));
    const OpenOutcome opened = other.open(path);
    ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
    EXPECT_TRUE(opened.changes.rows && opened.changes.results && opened.changes.title);
    // Both are encoded with the same version tag, so a difference can only come from the project.
    EXPECT_EQ(encodeProject(other.project(), session.versionTag()), encodeProject(project(), session.versionTag()));
    // Opening does not count as calculating. A due calculation is not an unsaved change either, as
    // the next check shows.
    EXPECT_TRUE(other.calculationDue());
    EXPECT_FALSE(other.hasUnsavedChanges());

    // A refused file leaves the document as it was.
    const QString broken = dir.filePath(QStringLiteral("broken.cnfg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a project");
    file.close();
    const Project kept = other.project();
    EXPECT_EQ(other.open(broken).status, ProjectFileStatus::BadCheckValue);
    EXPECT_EQ(other.project(), kept);
    EXPECT_EQ(other.filePath(), path);
    // A failed save must not move the document to the new path, or a later save to filePath()
    // would go to the wrong place.
    EXPECT_EQ(other.save(dir.filePath(QStringLiteral("no/such/folder.cnfg"))), ProjectFileStatus::SaveFailed);
    EXPECT_EQ(other.filePath(), path);
}

TEST_F(SessionTest, TheReportIsWrittenFromTheSessionsWorkspace)
{
    QTemporaryDir dir;
    session.addDevice(FixedDevice);
    session.calculate();
    const QString path = dir.filePath(QStringLiteral("отчёт.xlsx"));
    const ReportResult written = session.exportReport(path, settingsTextsOf(project().settings), QDateTime());
    ASSERT_TRUE(written.saved) << written.failureText.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An .xlsx file is a ZIP archive, and those begin with the letters PK.
    EXPECT_TRUE(file.read(2) == "PK");
    const ReportResult refused
        = session.exportReport(dir.filePath(QStringLiteral("no/such/folder.xlsx")), {}, QDateTime());
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.failureText, QStringLiteral("Не удалось сохранить файл!"));
}
