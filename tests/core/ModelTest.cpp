/*
 * Runs the selection rules on in-memory projects: a test starts from an empty project for 12 or 24
 * V, adds rows by catalogue position, changes fields or the voltage, and checks the rows or the
 * text of their currents. Inputs written straight into a row leave its stored unitStandby and
 * unitAlarm as they were, so refreshRow, refreshAllRows or applyVoltage must run before those are
 * read. Rows are addressed by position, and removing one moves the later ones down.
 */
#include "model/NumberFormat.h"
#include "model/Project.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace toko;

namespace {

constexpr int FixedDevice = 1; // control panel, both voltages
constexpr int TwentyLoop = TwentyLoopPanelIndex;
constexpr int TenLoop = TenLoopPanelIndex;
constexpr int FourLoop = FourLoopPanelIndex;
constexpr int LineController = LineControllerIndex;
constexpr int Only12V = Only12VDeviceIndex;
constexpr int Only24V = Only24VDeviceIndex;
constexpr int UserDevice = UserDeviceCatalogueIndex;

// Setting the voltage field directly is enough while there are no rows; once there are,
// applyVoltage is needed to drop or recompute them.
Project emptyProject(int voltage = 12)
{
    Project p;
    p.settings.supplyVoltage = voltage;
    return p;
}

// Expects a newly made row, so adding the same fixed device twice through it fails with Merged.
// The failure does not stop the test, because gtest's ASSERT macros cannot be used in a function
// that returns a value.
int addRow(Project &p, int index)
{
    const AddOutcome outcome = addDevice(p, index, 1);
    EXPECT_EQ(outcome.result, AddResult::Added) << index;
    return outcome.row;
}

} // namespace

// Inputs and the texts expected at each voltage. The name becomes part of the test's name, so it
// must be unique and made of letters, digits and underscores; relays is written to relayIndex.
struct PanelCase {
    const char *name;
    int catalogueIndex;
    double loopCurrent;
    int relays;
    const char16_t *standby12, *alarm12, *standby24, *alarm24;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of PanelCase;
// otherwise a failing case would be printed as raw bytes.
void PrintTo(const PanelCase &c, std::ostream *os)
{
    *os << c.name;
}

class PanelCurrents : public testing::TestWithParam<PanelCase> { };

TEST_P(PanelCurrents, ShownAtBothVoltages)
{
    const PanelCase &c = GetParam();
    Project p = emptyProject(12);
    const int row = addRow(p, c.catalogueIndex);
    p.selection.rows[row].loopCurrent = c.loopCurrent;
    p.selection.rows[row].relayIndex = c.relays;
    // Recomputes the stored currents from the two fields just written; without it the checks would
    // see the values from when the row was added.
    refreshRow(p, row);
    EXPECT_EQ(formatCurrent(p.selection.rows[row].unitStandby, u','), QString::fromUtf16(c.standby12));
    EXPECT_EQ(formatCurrent(p.selection.rows[row].unitAlarm, u','), QString::fromUtf16(c.alarm12));
    // The row number stays valid because these panels can be fed at both voltages, so the switch
    // drops nothing.
    applyVoltage(p, 24);
    EXPECT_EQ(formatCurrent(p.selection.rows[row].unitStandby, u','), QString::fromUtf16(c.standby24));
    EXPECT_EQ(formatCurrent(p.selection.rows[row].unitAlarm, u','), QString::fromUtf16(c.alarm24));
}

// The untouched case shows the bare panel: at 12 V, loopCurrent 10 and relayIndex 2 lift standby
// from 0,110 to 0,195, but at 24 V only from 0,060 to 0,107.
INSTANTIATE_TEST_SUITE_P(Table, PanelCurrents,
    testing::Values(PanelCase{"four_loop", FourLoop, 10.0, 2, u"0,195", u"0,257", u"0,107", u"0,138"},
        PanelCase{"four_loop_untouched", FourLoop, 0.0, 0, u"0,110", u"0,190", u"0,060", u"0,100"},
        PanelCase{"twenty_loop", TwentyLoop, 12.0, 0, u"0,440", u"0,450", u"0,220", u"0,226"},
        PanelCase{"ten_loop", TenLoop, 10.0, 0, u"0,250", u"0,290", u"0,123", u"0,143"}),
    [](const testing::TestParamInfo<PanelCase> &info) { return std::string(info.param.name); });

TEST(UnitCurrents, LineControllerAddsItsLineScaledByVoltage)
{
    SelectedDevice row;
    row.catalogueIndex = LineController;
    row.lineCount = 2;
    row.lineDeviceType[0] = 31; // 22.5 mA
    row.lineDeviceQty[0] = 2;
    row.lineDeviceType[1] = 0; // 0.04 mA
    row.lineDeviceQty[1] = 10;
    row.lineDeviceType[2] = 31; // beyond lineCount: ignored
    row.lineDeviceQty[2] = 100;
    // Line load in amperes: 0.045 + 0.0004 = 0.0454. At 12 V it is scaled by 160/127 to about
    // 0.0572 and added to the base 0.08, giving about 0.1372; at 24 V base and factor are both
    // halved, giving about 0.0686.
    const double line = 2 * 0.0225 + 10 * 0.00004;
    EXPECT_NEAR(unitCurrents(row, 12).standby, 0.08 + line * 160 / 127, 1e-15);
    EXPECT_NEAR(unitCurrents(row, 12).alarm, 0.08 + line * 160 / 127, 1e-15);
    EXPECT_NEAR(unitCurrents(row, 24).standby, 0.04 + line * 80 / 127, 1e-15);
    row.lineCount = 0;
    EXPECT_EQ(unitCurrents(row, 12).standby, 0.08);
}

TEST(UnitCurrents, UserDeviceUsesItsOwnMilliamperes)
{
    Project p = emptyProject(12);
    const int row = addRow(p, UserDevice);
    SelectedDevice &r = p.selection.rows[row];
    EXPECT_EQ(r.userStandby12V, 10.0);
    EXPECT_EQ(r.userAlarm24V, 10.0);
    EXPECT_EQ(formatCurrent(r.unitStandby, u','), QStringLiteral("0,010"));
    r.userStandby12V = 35;
    r.userAlarm12V = 9999;
    r.userStandby24V = 1;
    refreshRow(p, row);
    EXPECT_EQ(formatCurrent(p.selection.rows[row].unitStandby, u','), QStringLiteral("0,035"));
    EXPECT_EQ(formatCurrent(p.selection.rows[row].unitAlarm, u','), QStringLiteral("9,999"));
    // Each voltage has its own values, so going to 24 V and back must overwrite neither: standby
    // is 35 mA again, not 1.
    applyVoltage(p, 24);
    applyVoltage(p, 12);
    EXPECT_EQ(p.selection.rows[row].userStandby24V, 1.0);
    EXPECT_EQ(formatCurrent(p.selection.rows[row].unitStandby, u','), QStringLiteral("0,035"));
}

TEST(AddDevice, FixedDeviceMergesUpToTwenty)
{
    Project p = emptyProject();
    EXPECT_EQ(addDevice(p, FixedDevice, 1).result, AddResult::Added);
    EXPECT_EQ(addDevice(p, FixedDevice, 1).result, AddResult::Merged);
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.selection.rows[0].quantity, 2);
    // With the two adds above this asks for 25 pieces; the quantity stops at 20 and no second row
    // is opened.
    for (int i = 0; i < 23; ++i)
        addDevice(p, FixedDevice, 1);
    EXPECT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.selection.rows[0].quantity, 20);
}

TEST(AddDevice, PanelsGetARowEach)
{
    Project p = emptyProject();
    addRow(p, TwentyLoop);
    addRow(p, TwentyLoop);
    // Written after both adds, so a merged or shared row would show 12 in row 1 too.
    p.selection.rows[0].loopCurrent = 12;
    EXPECT_EQ(p.rowCount(), 2);
    EXPECT_EQ(p.selection.rows[1].loopCurrent, 0.0);
}

TEST(AddDevice, Refusals)
{
    Project p12 = emptyProject(12);
    Project p24 = emptyProject(24);
    const Project before12 = p12;
    // Titles (0 and 83) and positions outside the catalogue (-1 and 85) are refused with an empty
    // message, while a real device at the wrong voltage gets a text naming that voltage.
    const struct {
        Project *project;
        int index;
        Refusal reason;
    } cases[] = {
        {&p12, 0, Refusal::Silent},
        {&p12, 83, Refusal::Silent},
        {&p12, -1, Refusal::Silent},
        {&p12, 85, Refusal::Silent},
        {&p12, Only24V, Refusal::NotFeedable12V},
        {&p24, Only12V, Refusal::NotFeedable24V},
    };
    for (const auto &c : cases) {
        const AddOutcome outcome = addDevice(*c.project, c.index, 1);
        EXPECT_EQ(outcome.result, AddResult::Refused) << c.index;
        EXPECT_EQ(outcome.reason, c.reason) << c.index;
    }
    EXPECT_EQ(p12, before12);
    EXPECT_EQ(
        refusalMessage(Refusal::NotFeedable12V), QStringLiteral("Этот прибор не может быть запитан от 12 вольт!"));
    EXPECT_EQ(
        refusalMessage(Refusal::NotFeedable24V), QStringLiteral("Этот прибор не может быть запитан от 24 вольт!"));
    EXPECT_TRUE(refusalMessage(Refusal::Silent).isEmpty());
}

TEST(AddDevice, FullListRefusesNewRowsButStillMerges)
{
    Project p = emptyProject();
    addRow(p, FixedDevice);
    // Panels fill the list because each add opens a row, where a fixed device would merge: 1 + 29
    // gives 30.
    for (int i = 1; i < MaxSelectedRows; ++i)
        addRow(p, TwentyLoop);
    ASSERT_EQ(p.rowCount(), 30);
    // Position 2 can be fed at 12 V and is not in the list yet, so lack of room is what refuses
    // it. The merge further down needs no new row and still goes through.
    const AddOutcome refused = addDevice(p, 2, 1);
    EXPECT_EQ(refused.result, AddResult::Refused);
    EXPECT_EQ(refused.reason, Refusal::TooManyRows);
    EXPECT_EQ(refusalMessage(refused.reason),
        QStringLiteral("Превышено максимально возможное количество выбранных приборов!"));
    const CopyOutcome copy = copyRow(p, 1);
    EXPECT_FALSE(copy.copied);
    EXPECT_EQ(copy.reason, Refusal::TooManyRows);
    EXPECT_EQ(addDevice(p, FixedDevice, 1).result, AddResult::Merged);
    EXPECT_EQ(p.selection.rows[0].quantity, 2);
}

TEST(CopyRow, RepeatsEveryField)
{
    Project p = emptyProject();
    const int row = addRow(p, LineController);
    SelectedDevice &source = p.selection.rows[row];
    source.lineCount = 1;
    source.lineDeviceType[0] = 5;
    source.lineDeviceQty[0] = 7;
    source.quantity = 3;
    refreshRow(p, row);
    const CopyOutcome copy = copyRow(p, row);
    ASSERT_TRUE(copy.copied);
    EXPECT_EQ(p.selection.rows[1], p.selection.rows[0]);
}

TEST(RemoveRow, LaterRowsKeepTheirParameters)
{
    Project p = emptyProject();
    addRow(p, TwentyLoop);
    addRow(p, FourLoop);
    addRow(p, UserDevice);
    p.selection.rows[1].loopCurrent = 10;
    p.selection.rows[1].relayIndex = 2;
    p.selection.rows[2].userStandby24V = 77;
    p.selection.rows[2].displayName = QStringLiteral("Сирена");
    refreshAllRows(p);
    removeRow(p, 0);
    ASSERT_EQ(p.rowCount(), 2);
    EXPECT_EQ(p.selection.rows[0].catalogueIndex, FourLoop);
    // Same inputs as the four_loop case, so the same 0,195 and 0,107 must follow the row to its
    // new position.
    EXPECT_EQ(formatCurrent(p.selection.rows[0].unitStandby, u','), QStringLiteral("0,195"));
    applyVoltage(p, 24);
    EXPECT_EQ(formatCurrent(p.selection.rows[0].unitStandby, u','), QStringLiteral("0,107"));
    EXPECT_EQ(formatCurrent(p.selection.rows[1].unitStandby, u','), QStringLiteral("0,077"));
    EXPECT_EQ(p.selection.rows[1].displayName, QStringLiteral("Сирена"));
    // Higher position first: after removing row 0 there would be no row 1 left to remove.
    removeRow(p, 1);
    removeRow(p, 0);
    EXPECT_FALSE(p.canSave());
}

TEST(ChangeVoltage, AsksOnceAndDropsOnlyUnfeedableRows)
{
    Project p = emptyProject(12);
    addRow(p, Only12V);
    addRow(p, FixedDevice);
    addRow(p, 26); // another 12 V-only device
    addRow(p, TwentyLoop);
    const Project before = p;

    // Rows 0 and 2 cannot run on 24 V, and the first of them is reported. applyVoltage drops both
    // without asking, so a caller has to put the question before calling it.
    EXPECT_EQ(firstUnfeedableRow(p, 24), 0);
    EXPECT_EQ(voltageSwitchQuestion(24),
        QStringLiteral("Приборы, не поддерживающие питание от 24 В, будут удалены из списка выбранных приборов!"));
    EXPECT_EQ(p, before); // asking changes nothing: Cancel keeps all of it

    applyVoltage(p, 24);
    ASSERT_EQ(p.rowCount(), 2);
    EXPECT_EQ(p.selection.rows[0].catalogueIndex, FixedDevice);
    EXPECT_EQ(p.selection.rows[1].catalogueIndex, TwentyLoop);
    EXPECT_EQ(formatCurrent(p.selection.rows[0].unitStandby, u','), QStringLiteral("0,025"));
    EXPECT_EQ(formatCurrent(p.selection.rows[0].unitAlarm, u','), QStringLiteral("0,035"));
    EXPECT_EQ(p.settings.supplyVoltage, 24);
    EXPECT_EQ(firstUnfeedableRow(p, 12), -1); // dual-voltage rows: nothing to ask
}

// Out-of-range values are pulled to the nearest limit instead of being refused: 5000 becomes 3000,
// a quantity of 0 becomes 1, and index 99 becomes the last one.
TEST(Settings, HoldEveryValueWithinItsRange)
{
    Project p = emptyProject();
    setExtraLoadStandby(p, 5000);
    EXPECT_EQ(p.settings.extraLoadStandby, 3000);
    setExtraLoadAlarm(p, -1);
    EXPECT_EQ(p.settings.extraLoadAlarm, 0);
    addRow(p, FixedDevice);
    setQuantity(p, 0, 0);
    EXPECT_EQ(p.selection.rows[0].quantity, 1);
    setQuantity(p, 0, 25);
    EXPECT_EQ(p.selection.rows[0].quantity, 20);
    setStandbyTimeIndex(p, 99);
    EXPECT_EQ(p.settings.standbyTimeIndex, StandbyTimeCount - 1);
    setAlarmTimeIndex(p, -3);
    EXPECT_EQ(p.settings.alarmTimeIndex, 0);
}
