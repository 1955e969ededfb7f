/*
 * Checks encodeProject() and decodeProject() against each other and against files put together
 * value by value. Round trips encode a project, decode it, in places over another project, and
 * compare what comes back. Where content is to be altered behind a right sum, a test starts from
 * recordValues(), which has neither extension nor check value, changes some positions and closes
 * the list with withCheckValue(), so that the fault gets past the sum and meets the check under
 * test. The order of the checks matters to the expected statuses: first the sum, then the version
 * tag, then the content.
 */
#include "FileValues.h"
#include "SampleProjects.h"
#include "model/NumberFormat.h"

#include "project/ProjectCodec.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace toko;
using namespace toko::samples;
using namespace toko::file_values;

namespace {

// The project a window holds when a file is opened.
Project currentProject()
{
    // Conditions, title and a row are all set, so that anything wrongly kept from the window's
    // project shows when the opened one is compared.
    Project p;
    applyBatteryConditions(p.settings, {3, 2});
    setProjectTitle(p, QStringLiteral("Прежний проект"));
    addDevice(p, FixedDevice, 5);
    return p;
}

// What opening should produce from a project saved in another window: the conditions come with
// the file, as the conditions dialog stores them.
Project asOpened(Project saved)
{
    // The indices stay as they are; passing them through applyBatteryConditions() again sets what
    // goes with them, and the refresh then renews what the rows derive.
    applyBatteryConditions(saved.settings, {saved.settings.serviceLifeIndex, saved.settings.temperatureIndex});
    refreshAllRows(saved);
    return saved;
}

// With no title and no user-device values, this project encodes to 100 values: 7 for tag and
// settings, 85 for the record, 7 fixed ones of the extension and the check value.
Project oneFixedRow()
{
    Project p;
    addDevice(p, FixedDevice, 7);
    return p;
}

} // namespace

TEST(ProjectCodec, OneOrdinaryRowIsNinetyTwoValuesInTableOrderThenTheExtension)
{
    Project p = oneFixedRow();
    p.settings.extraLoadStandby = 150;
    p.settings.extraLoadAlarm = 3000;
    SelectedDevice &row = p.selection.rows[0];
    row.lineDeviceType[39] = 11; // unused entries are written as they stand
    row.lineDeviceQty[39] = -4;
    const QByteArray bytes = encodeProject(p, VersionTag);
    // The record's 85 values are catalogue index, quantity, line count, 40 pairs of line type and
    // quantity, loop current and relay index; with the 7 before it that makes 92.
    ASSERT_EQ(bytes.size(), 8 * (92 + 7 + 1));
    EXPECT_EQ(encodedValueCount(p), 100);

    const std::vector<double> v = valuesOf(bytes);
    const std::vector<double> head{7.0, 1.0, 12.0, 14.0, 2.0, 150.0, 3000.0, FixedDevice, 7.0, 0.0};
    EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 10), head);
    // Pair 39 starts 2 * 39 = 78 values after the first pair, which follows 7 leading values and 3
    // of the record, so its two values are at 88 and 89.
    EXPECT_EQ(v[7 + 3 + 78], 11.0);
    EXPECT_EQ(v[7 + 3 + 79], -4.0);
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        sum = sum + v[i];
    // Exact equality holds only because the loop adds in file order and as doubles; another order
    // could round differently.
    EXPECT_EQ(v.back(), sum);
}

TEST(ProjectCodec, CheckValueRoundsEachPartialSum)
{
    // 1 + 2^-53 + 2^-53 is 1 when rounded after each step, 1 + 2^-52 when summed exactly.
    const double tiny = std::ldexp(1.0, -53);
    // 1 + 2^-53 lies halfway between 1 and the next double and rounds back to 1, so both tiny
    // values vanish and the check value 1.0 fits. The leading 1.0 is also the version tag, hence
    // the tag argument of 1.0: only the content is left to refuse.
    const DecodedProject stepwise = decodeProject(bytesOf({1.0, tiny, tiny, 1.0}), 1.0, Project{});
    const DecodedProject exact = decodeProject(bytesOf({1.0, tiny, tiny, 1.0 + 2 * tiny}), 1.0, Project{});
    EXPECT_EQ(stepwise.status, ProjectFileStatus::Damaged); // the sum matched; too short for a project
    EXPECT_EQ(exact.status, ProjectFileStatus::BadCheckValue);
}

TEST(ProjectCodec, UserDeviceRecordCarriesItsNameAndCurrents)
{
    struct Case {
        QString name;
        // The 85 values of any row, one for the name length, one per code unit and four currents:
        // 90 + 10 = 100 for the ten digits, 90 for the empty name, 90 + 140 = 230 for the longest.
        int recordValues;
    };
    const Case cases[] = {
        {QStringLiteral("0123456789"), 100}, {QString(), 90},
        {QString(MaxDisplayNameLength, QChar(0xD800)), 230}, // a lone surrogate travels as its code unit
    };
    for (const Case &c : cases) {
        const Project saved = userDeviceProject(24, 1.25, 2400.0, c.name);
        const QByteArray bytes = encodeProject(saved, VersionTag);
        EXPECT_EQ(bytes.size(), 8 * (7 + c.recordValues + ExtensionFixedValues + 1)) << c.name.size();
        const DecodedProject opened = decodeProject(bytes, VersionTag, Project{});
        ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
        const SelectedDevice &row = opened.project.selection.rows.at(0);
        EXPECT_EQ(row.displayName, c.name);
        EXPECT_EQ(row.userStandby24V, 1.25);
        EXPECT_EQ(row.userAlarm24V, 2400.0);
        // The unit current is not among the stored values; opening derives it, here from the 24 V
        // alarm current because the project is supplied with 24 V.
        EXPECT_EQ(formatCurrent(row.unitAlarm, u','), QStringLiteral("2,400"));
    }
}

TEST(ProjectCodec, EverySampleComesBackWholeAndWritesTheSameBytes)
{
    const Project current = currentProject();
    for (const Sample &sample : allSamples()) {
        SCOPED_TRACE(sample.fileName);
        const Project saved = sample.build();
        const QByteArray bytes = encodeProject(saved, VersionTag);
        const DecodedProject opened = decodeProject(bytes, VersionTag, current);
        ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
        EXPECT_EQ(opened.project, asOpened(saved));
        // Opening a file and saving it unchanged must not alter a byte, which comparing the
        // projects alone would not show.
        EXPECT_EQ(encodeProject(opened.project, VersionTag), bytes);
    }
}

TEST(ProjectCodec, RowsOfOneKindComeBackSeparateInTheirOrder)
{
    const DecodedProject opened = decodeProject(encodeProject(mixed(), VersionTag), VersionTag, Project{});
    ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
    const auto &rows = opened.project.selection.rows;
    ASSERT_EQ(rows.size(), 6u);
    // Rows 3 and 4 share a catalogue index but differ in their line entries, so merging them on
    // opening would lose one of the two setups.
    EXPECT_EQ(rows[3].catalogueIndex, LineController);
    EXPECT_EQ(rows[4].catalogueIndex, LineController);
    EXPECT_EQ(rows[3].lineCount, 2);
    EXPECT_EQ(rows[3].lineDeviceType[1], 57);
    EXPECT_EQ(rows[4].lineCount, 1);
    EXPECT_EQ(rows[4].quantity, 2);
    // Unit currents are not stored, so the difference shows that each row's were worked out from
    // its own line entries.
    EXPECT_NE(rows[3].unitStandby, rows[4].unitStandby);
    EXPECT_EQ(opened.project.settings.extraLoadStandby, 0);
    EXPECT_EQ(opened.project.settings.extraLoadAlarm, 3000);
}

TEST(ProjectCodec, AnyChangedValueFailsTheCheckValue)
{
    const QByteArray bytes = encodeProject(oneFixedRow(), VersionTag);
    const std::vector<double> good = valuesOf(bytes);
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::vector<double> bad = good;
        // The last round changes the check value itself; the earlier ones change a summed value
        // and leave the old check value standing.
        bad[i] = bad[i] + 1.0;
        EXPECT_EQ(decodeProject(bytesOf(bad), VersionTag, Project{}).status, ProjectFileStatus::BadCheckValue) << i;
    }
    // A NaN matches nothing, not even a NaN check value.
    std::vector<double> nan = good;
    nan[5] = nan.back() = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(decodeProject(bytesOf(nan), VersionTag, Project{}).status, ProjectFileStatus::BadCheckValue);
}

TEST(ProjectCodec, VersionTagIsTestedAfterTheCheckValue)
{
    std::vector<double> values = recordValues(oneFixedRow(), VersionTag);
    values[0] = 8.0;
    const QByteArray otherVersion = withCheckValue(values);
    EXPECT_EQ(decodeProject(otherVersion, VersionTag, Project{}).status, ProjectFileStatus::OtherVersion);
    EXPECT_EQ(decodeProject(otherVersion, 8.0, Project{}).status, ProjectFileStatus::Ok);

    QByteArray bothFaults = otherVersion;
    // This is the lowest byte of value 8, the quantity 7.0, and the flip moves it by 2^-44, still
    // enough to change the sum. The tag is wrong too, so the status tells which of the two is
    // tested first.
    bothFaults[8 * 8] = char(bothFaults[8 * 8] ^ 0x40);
    EXPECT_EQ(decodeProject(bothFaults, VersionTag, Project{}).status, ProjectFileStatus::BadCheckValue);

    // The tag is the first two version numbers added: 1 + 6 = 7, and 65535 + 65535 = 131070, which
    // no longer fits in 16 bits.
    EXPECT_EQ(projectVersionTag(VersionNumber{1, 6, 1, 55}), 7.0);
    EXPECT_EQ(projectVersionTag(VersionNumber{65535, 65535, 0, 0}), 131070.0);
}

TEST(ProjectCodec, RaggedTailIsIgnoredAndShortFilesAreRefused)
{
    const QByteArray bytes = encodeProject(mixed(), VersionTag);
    const Project expected = decodeProject(bytes, VersionTag, Project{}).project;
    for (int extra = 1; extra <= 7; ++extra) {
        // One to seven spare bytes make no value, so the check value is still the last whole group
        // of eight bytes.
        const DecodedProject opened = decodeProject(bytes + QByteArray(extra, '\xff'), VersionTag, Project{});
        EXPECT_EQ(opened.status, ProjectFileStatus::Ok) << extra;
        EXPECT_EQ(opened.project, expected);
    }
    for (int size = 0; size < 8; ++size)
        EXPECT_EQ(decodeProject(bytes.left(size), VersionTag, Project{}).status, ProjectFileStatus::BadCheckValue);
    // One zero value: its own check value, then a version tag of 0.
    EXPECT_EQ(decodeProject(QByteArray(8, '\0'), VersionTag, Project{}).status, ProjectFileStatus::OtherVersion);
    // Once the tag is accepted, no value is left for the row count.
    EXPECT_EQ(decodeProject(QByteArray(8, '\0'), 0.0, Project{}).status, ProjectFileStatus::Damaged);
}

TEST(ProjectCodec, AnyVoltageButExactlyTwelveMeansTwentyFour)
{
    const std::vector<double> good = recordValues(oneFixedRow(), VersionTag);
    // 11.999999999999998 is the double just below 12, so rounding or a tolerance would fail here.
    // 1e300 fits no int, so the voltage has to be compared as a double.
    const std::pair<double, int> cases[]
        = {{12.0, 12}, {24.0, 24}, {0.0, 24}, {11.999999999999998, 24}, {-12.0, 24}, {1e300, 24}};
    for (const auto &[stored, voltage] : cases) {
        std::vector<double> values = good;
        values[2] = stored;
        const DecodedProject opened = decodeProject(withCheckValue(values), VersionTag, Project{});
        ASSERT_EQ(opened.status, ProjectFileStatus::Ok) << stored;
        EXPECT_EQ(opened.project.settings.supplyVoltage, voltage) << stored;
        // The row is rebuilt under the stored voltage: the fixed device's 24 V currents.
        EXPECT_EQ(opened.project.selection.rows[0].unitStandby, voltage == 12 ? 0.045 : 0.025);
    }
}

TEST(ProjectCodec, IntegersAreTruncatedTowardZero)
{
    std::vector<double> values = recordValues(oneFixedRow(), VersionTag);
    values[3] = 3.99; // standby time index
    values[5] = 2999.9; // additional standby load
    values[8] = 19.5; // quantity
    // Passes only if the range is checked after truncation; tested as it stands, -0.75 would be
    // refused as negative.
    values[6] = -0.75; // additional alarm load: -0 is 0
    const DecodedProject opened = decodeProject(withCheckValue(values), VersionTag, Project{});
    ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
    EXPECT_EQ(opened.project.settings.standbyTimeIndex, 3);
    EXPECT_EQ(opened.project.settings.extraLoadStandby, 2999);
    EXPECT_EQ(opened.project.settings.extraLoadAlarm, 0);
    EXPECT_EQ(opened.project.selection.rows[0].quantity, 19);
}

// Files with a right check value and tag whose content cannot be a project of this program.
TEST(ProjectCodec, UnfitContentIsRefusedAsDamaged)
{
    // An infinity makes the running sum infinite and equal to its check value, so unlike a NaN it
    // gets as far as the record checks.
    const double inf = std::numeric_limits<double>::infinity();
    // Positions: 7 first record, 8 quantity, 9 lineCount, 10/11 first pair, 90 loop current, 91 relay;
    // in the user-device file the tail starts at 92 (name length).
    struct Case {
        const char *what;
        bool userFile;
        // Position and new value, counted from the version tag at 0.
        std::vector<std::pair<std::size_t, double>> changes;
        int dropValues = 0; // taken off the end before the check value
    };
    // Several cases lie one step past a limit, such as quantity 21 or line count 41. The line type
    // and quantity cases also set the line count to 1, so that the first pair is in use; the 3e9
    // case leaves it at 0 to show that unused pairs must still fit an int. The user currents at
    // 103 and 106 count on a name of ten units. The last case changes only the device, as this
    // file already stores 12 V.
    const std::vector<Case> cases{
        {"31 rows", false, {{1, 31}}},
        {"negative row count", false, {{1, -1}}},
        {"records run out", false, {{1, 2}}},
        {"record cut short", false, {}, 1},
        {"standby time index 18", false, {{3, 18}}},
        {"alarm time index 7", false, {{4, 7}}},
        {"standby load 3001", false, {{5, 3001}}},
        {"negative alarm load", false, {{6, -1}}},
        {"absurd load", false, {{5, 1e300}}},
        {"catalogue index 85", false, {{7, 85}}},
        {"catalogue index -1", false, {{7, -1}}},
        {"group title", false, {{7, 0}}},
        {"infinite catalogue index", false, {{7, inf}}},
        {"quantity 0", false, {{8, 0}}},
        {"quantity 21", false, {{8, 21}}},
        {"line count 41", false, {{9, 41}}},
        {"line type outside the catalogue", false, {{9, 1}, {10, 58}, {11, 1}}},
        {"line quantity 0", false, {{9, 1}, {10, 3}, {11, 0}}},
        {"line quantity 128", false, {{9, 1}, {10, 3}, {11, 128}}},
        {"unused pair beyond int", false, {{12, 3e9}}},
        {"negative loop current", false, {{90, -0.01}}},
        {"loop current 100", false, {{90, 100}}},
        {"relay index 3", false, {{91, 3}}},
        {"name of 141 units", true, {{92, 141}}},
        {"name longer than the data", true, {{92, 50}}},
        {"negative user current", true, {{92 + 10 + 1, -1}}},
        {"user current 10000", true, {{92 + 10 + 4, 10000}}},
        {"infinite code unit", true, {{93, inf}}},
        {"row that 24 V cannot feed", false, {{2, 24}, {7, Only12VDevice}}},
        {"row that 12 V cannot feed", false, {{7, 77}}},
    };
    // Files without the extension, so that only the checks of the records can refuse them.
    const std::vector<double> plain = recordValues(oneFixedRow(), VersionTag);
    const std::vector<double> user = recordValues(worked12V(), VersionTag);
    for (const Case &c : cases) {
        const std::vector<double> &base = c.userFile ? user : plain;
        // Cut before the changes and before the sum, so a shortened file still carries a right
        // check value.
        std::vector<double> values(base.begin(), base.end() - c.dropValues);
        for (const auto &[position, value] : c.changes)
            values.at(position) = value;
        EXPECT_EQ(decodeProject(withCheckValue(values), VersionTag, Project{}).status, ProjectFileStatus::Damaged)
            << c.what;
    }
}

TEST(ProjectCodec, RecordsThatAddDeviceWouldMergeAreRefused)
{
    // The same fixed device twice would become one row with both quantities.
    std::vector<double> values = recordValues(oneFixedRow(), VersionTag);
    // A separate copy, because a vector's insert() may not take a range of the same vector. It
    // holds everything from position 7 on, which is the one record.
    const std::vector<double> record(values.begin() + 7, values.end());
    values.insert(values.end(), record.begin(), record.end());
    values[1] = 2;
    EXPECT_EQ(decodeProject(withCheckValue(values), VersionTag, Project{}).status, ProjectFileStatus::Damaged);

    // Thirty rows are the limit, and they open.
    Project full;
    // A fixed device would not do here, since adding it again only raises the quantity of its row.
    for (int i = 0; i < MaxSelectedRows; ++i)
        addDevice(full, TwentyLoopPanel, 1);
    EXPECT_EQ(decodeProject(encodeProject(full, VersionTag), VersionTag, Project{}).status, ProjectFileStatus::Ok);
}

TEST(ProjectCodec, EmptyProjectOpensAsAnEmptyList)
{
    // The window's project has a row, a title and conditions of its own, so the checks below show
    // that an empty file replaces them all.
    const DecodedProject opened = decodeProject(encodeProject(Project{}, VersionTag), VersionTag, currentProject());
    ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
    EXPECT_TRUE(opened.project.selection.rows.empty());
    EXPECT_EQ(opened.project.settings.batteryFactorK, 1.0f); // the file's conditions
    EXPECT_TRUE(opened.project.title.isEmpty());
}
