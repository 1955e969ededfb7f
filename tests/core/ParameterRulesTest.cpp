// The rules behind the parameter dialogs and the operating conditions, without any window:
// the addressable line's entries, totals and limits, and the write-back of each dialog's value.

#include "calc/BatteryModel.h"
#include "catalogue/AddressableCatalogue.h"
#include "model/AddressableLine.h"
#include "model/Project.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>
#include <ostream>

namespace toko {

// GoogleTest finds this printer through the namespace of its argument, so it has to stay in toko
// with LineEntry; elsewhere a failed comparison of entry lists would not use it.
void PrintTo(const LineEntry &e, std::ostream *os)
{
    *os << '{' << e.deviceType << ", " << e.quantity << '}';
}

} // namespace toko

using namespace toko;

namespace {

// Addressable-catalogue positions by their line current.
constexpr int Tag004mA = 0; // 0.04 mA
// At 0.5 mA each, 127 devices draw 63.5 mA, so the device limit can be reached while the 64 mA
// limit still holds.
constexpr int Half1 = 1; // 0.5 mA
constexpr int Half2 = 2; // 0.5 mA
constexpr int OneA = 13; // 1 mA
constexpr int OneB = 14; // 1 mA
constexpr int Siren = 31; // 22.5 mA

// Builds the line through add(), so quantities are clamped and repeated types merged just as in
// the dialog-independent rules under test. The check is an EXPECT because ASSERT needs a function
// returning void; a refused entry fails the test, yet the line is still returned.
AddressableLine lineOf(const std::vector<LineEntry> &entries)
{
    AddressableLine line;
    for (const LineEntry &e : entries)
        EXPECT_NE(line.add(e.deviceType, e.quantity), LineAdd::TooManyTypes);
    return line;
}

// One line and the totals expected of it. The name becomes the suffix of the generated test's
// name, so it must be unique and made of letters and digits only.
struct LimitCase {
    const char *name;
    std::vector<LineEntry> entries;
    int devices;
    double milliamperes;
    LineCheck check;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineLimits : public testing::TestWithParam<LimitCase> { };

} // namespace

// Pins the currents behind the position constants. If the catalogue is reordered, this fails by
// name instead of leaving only puzzling totals in the limit cases.
TEST(AddressableCatalogueCurrents, FixturePositionsDrawWhatTheTestsAssume)
{
    EXPECT_DOUBLE_EQ(addressableDevice(Tag004mA).current, 0.00004);
    EXPECT_DOUBLE_EQ(addressableDevice(Half1).current, 0.0005);
    EXPECT_DOUBLE_EQ(addressableDevice(Half2).current, 0.0005);
    EXPECT_DOUBLE_EQ(addressableDevice(OneA).current, 0.001);
    EXPECT_DOUBLE_EQ(addressableDevice(OneB).current, 0.001);
    EXPECT_DOUBLE_EQ(addressableDevice(Siren).current, 0.0225);
}

TEST_P(LineLimits, TotalsAndTheCheck)
{
    const LimitCase &c = GetParam();
    const AddressableLine line = lineOf(c.entries);
    EXPECT_EQ(line.deviceCount(), c.devices);
    // currentTotal() is in amperes and the table in milliamperes. The tolerance is needed because
    // a sum of values such as 0.00004 is not exact in binary.
    EXPECT_NEAR(line.currentTotal() * 1000.0, c.milliamperes, 1e-9);
    EXPECT_EQ(line.check(), c.check);
}

// Each case isolates one rule. Devices128Spread draws 100 x 0.5 + 27 x 0.5 + 0.04 = 63.54 mA, so
// only the count is exceeded; it needs several types because one entry stops at 127. Exactly64mA
// shows that the current limit is inclusive. Spread65mA has just 23 devices but draws 45 + 19 + 1
// = 65 mA. With both limits broken, the device count is what gets reported.
INSTANTIATE_TEST_SUITE_P(Lines, LineLimits,
    testing::Values(LimitCase{"Empty", {}, 0, 0.0, LineCheck::Within},
        LimitCase{"Devices127", {{Half1, 127}}, 127, 63.5, LineCheck::Within},
        LimitCase{
            "Devices128Spread", {{Half1, 100}, {Half2, 27}, {Tag004mA, 1}}, 128, 63.54, LineCheck::TooManyDevices},
        LimitCase{"Exactly64mA", {{OneA, 64}}, 64, 64.0, LineCheck::Within},
        LimitCase{"Over64mA", {{OneA, 65}}, 65, 65.0, LineCheck::TooMuchCurrent},
        LimitCase{"Spread65mA", {{Siren, 2}, {OneA, 19}, {Half1, 2}}, 23, 65.0, LineCheck::TooMuchCurrent},
        LimitCase{"BothLimitsCountWins", {{OneA, 127}, {OneB, 1}}, 128, 128.0, LineCheck::TooManyDevices}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AddressableLine, AddRaisesAListedTypeWithin1And127AndAppendsOthersInOrder)
{
    AddressableLine line;
    EXPECT_EQ(line.add(Half1, 1), LineAdd::Appended);
    EXPECT_EQ(line.add(OneA, 126), LineAdd::Appended);
    EXPECT_EQ(line.add(Half1, 1), LineAdd::Raised);
    // 126 + 50 would be 176, so the quantity stops at 127; the result is still Raised, and a
    // caller cannot tell from it that the sum was cut.
    EXPECT_EQ(line.add(OneA, 50), LineAdd::Raised);
    EXPECT_EQ(line.add(Siren, 0), LineAdd::Appended); // a new entry holds at least one
    EXPECT_EQ(line.add(Tag004mA, 500), LineAdd::Appended);
    EXPECT_EQ(line.entries(), (std::vector<LineEntry>{{Half1, 2}, {OneA, 127}, {Siren, 1}, {Tag004mA, 127}}));

    // AddressableDeviceCount is the first index past the end of the catalogue. Unknown types must
    // leave the list as it was, hence the entry count afterwards.
    for (int unknown : {-1, AddressableDeviceCount, 1000})
        EXPECT_EQ(line.add(unknown, 1), LineAdd::UnknownType) << unknown;
    EXPECT_EQ(line.entryCount(), 4);

    // setQuantity takes a position in the list and replaces the quantity instead of adding to it.
    // Zero becomes 1, so it cannot be used to drop an entry; remove() does that.
    line.setQuantity(0, 0);
    EXPECT_EQ(line.entry(0).quantity, 1);
    line.setQuantity(0, 128);
    EXPECT_EQ(line.entry(0).quantity, 127);
}

// The entry limit concerns distinct types, not devices: a full list refuses a new type and stays
// unchanged, while a type already in it can still be raised.
TEST(AddressableLine, AFortyFirstTypeIsRefusedButListedTypesStillGrow)
{
    AddressableLine line;
    for (int type = 0; type < MaxLineEntries; ++type)
        ASSERT_EQ(line.add(type, 1), LineAdd::Appended) << type;
    const AddressableLine full = line;
    // MaxLineEntries is used as a type here: the loop took types 0 to MaxLineEntries - 1, so this
    // is the first one not listed. It must also exist in the catalogue, or the answer would be
    // UnknownType.
    EXPECT_EQ(line.add(MaxLineEntries, 1), LineAdd::TooManyTypes);
    EXPECT_EQ(line, full);
    EXPECT_EQ(line.add(0, 1), LineAdd::Raised);
    EXPECT_EQ(line.entry(0).quantity, 2);
}

TEST(AddressableLine, RemoveMovesLaterEntriesUp)
{
    AddressableLine line = lineOf({{Half1, 1}, {Siren, 2}, {OneA, 3}, {OneB, 4}});
    // The argument is a position, not a device type. Once Siren has gone, OneB moves from position
    // 3 to 2, which is why the next call removes it with 2.
    line.remove(1);
    EXPECT_EQ(line.entries(), (std::vector<LineEntry>{{Half1, 1}, {OneA, 3}, {OneB, 4}}));
    line.remove(2);
    EXPECT_EQ(line.entries(), (std::vector<LineEntry>{{Half1, 1}, {OneA, 3}}));
    EXPECT_EQ(line.deviceCount(), 4);
}

// Rows may hold values that the dialog would not produce, so fromRow has to repair or skip each
// pair and bound the count before it reads the arrays.
TEST(AddressableLine, ReadFromARowSafely)
{
    SelectedDevice row;
    const std::pair<int, int> stored[] = {{Half1, 500}, {99, 1}, {-1, 3}, {OneA, 0}, {Half1, 2}};
    for (const auto &[type, quantity] : stored) {
        row.lineDeviceType[static_cast<std::size_t>(row.lineCount)] = type;
        row.lineDeviceQty[static_cast<std::size_t>(row.lineCount)] = quantity;
        ++row.lineCount;
    }
    // 500 is cut to 127, types 99 and -1 are skipped, and OneA's 0 becomes 1. The second Half1
    // pair merges into the first, which is already at 127, so no duplicate entry appears.
    EXPECT_EQ(AddressableLine::fromRow(row).entries(), (std::vector<LineEntry>{{Half1, 127}, {OneA, 1}}));

    // A count beyond the arrays reads all 40 pairs: the zero pairs after the five are type 0.
    row.lineCount = 1000;
    // 35 zero pairs follow the five stored ones. Together they give a single Tag004mA entry, whose
    // quantity stays at 1 however often the pair repeats.
    EXPECT_EQ(
        AddressableLine::fromRow(row).entries(), (std::vector<LineEntry>{{Half1, 127}, {OneA, 1}, {Tag004mA, 1}}));
    row.lineCount = -3;
    EXPECT_EQ(AddressableLine::fromRow(row).entryCount(), 0);
}

TEST(AddressableLine, MessagesOfTheLimits)
{
    EXPECT_EQ(lineCheckMessage(LineCheck::TooManyDevices, u','),
        QStringLiteral("Превышено допустимое количество приборов подключаемых к ШАП! Количество подключенных "
                       "устройств не должно превышать 127!"));
    EXPECT_EQ(lineCheckMessage(LineCheck::TooMuchCurrent, u','),
        QStringLiteral("Превышен допустимый суммарный ток приборов подключенных к ШАП! Суммарный ток потребления "
                       "подключенных устройств не должен превышать 64,0 мА!"));
    // The separator passed in affects only how the limit is written, 64,0 or 64.0.
    EXPECT_TRUE(lineCurrentLimitMessage(u'.').contains(QStringLiteral("64.0 мА!")));
    EXPECT_TRUE(lineCheckMessage(LineCheck::Within, u',').isEmpty());
}

namespace {

constexpr int LineController = LineControllerIndex;
constexpr int TwentyLoop = TwentyLoopPanelIndex;
constexpr int UserDevice = UserDeviceCatalogueIndex;

// Adds one device per index. The tests take the rows to be in the order of the list, counted from
// 0.
Project projectWith(std::initializer_list<int> catalogueIndices)
{
    Project project;
    for (int index : catalogueIndices)
        EXPECT_EQ(addDevice(project, index, 1).result, AddResult::Added) << index;
    return project;
}

} // namespace

TEST(ApplyAddressableLine, WritesWithinTheLimitsOnly)
{
    Project project = projectWith({TwentyLoop, LineController});
    // A reference into the project, so the checks below see what applyAddressableLine writes
    // without fetching the row again.
    SelectedDevice &row = project.selection.rows[1];
    row.lineCount = 3;
    row.lineDeviceType[2] = Siren; // stale pairs beyond the new list are cleared
    row.lineDeviceQty[2] = 9;

    // Copied after the stale pair is planted, so the comparison below also proves that a refused
    // line does not even tidy up the row.
    const Project before = project;
    EXPECT_EQ(applyAddressableLine(project, 1, lineOf({{OneA, 65}})), LineCheck::TooMuchCurrent);
    EXPECT_EQ(applyAddressableLine(project, 1, lineOf({{OneA, 127}, {OneB, 1}})), LineCheck::TooManyDevices);
    EXPECT_EQ(project, before);

    // 4 x 0.5 + 2 x 22.5 = 47 mA from 6 devices. The list has two entries where the row had three,
    // so the third pair must be zeroed as well as the count lowered.
    EXPECT_EQ(applyAddressableLine(project, 1, lineOf({{Half1, 4}, {Siren, 2}})), LineCheck::Within);
    EXPECT_EQ(row.lineCount, 2);
    EXPECT_EQ(row.lineDeviceType[0], Half1);
    EXPECT_EQ(row.lineDeviceQty[0], 4);
    EXPECT_EQ(row.lineDeviceType[1], Siren);
    EXPECT_EQ(row.lineDeviceQty[1], 2);
    EXPECT_EQ(row.lineDeviceType[2], 0);
    EXPECT_EQ(row.lineDeviceQty[2], 0);
    EXPECT_EQ(project.selection.rows[0], before.selection.rows[0]);

    // An empty line is a line within its limits.
    EXPECT_EQ(applyAddressableLine(project, 1, AddressableLine{}), LineCheck::Within);
    EXPECT_EQ(row.lineCount, 0);
}

// Both rows hold the same panel type, so a write that looked the row up by device instead of by
// row number would show in row 0.
TEST(ApplyLoopLoad, WritesCurrentAndRelaysOfThatRowOnly)
{
    Project project = projectWith({TwentyLoop, TwentyLoop});
    EXPECT_EQ(loopLoadOf(project.selection.rows[1]), LoopLoad{});
    applyLoopLoad(project, 1, {12.34, 2});
    EXPECT_EQ(loopLoadOf(project.selection.rows[1]), (LoopLoad{12.34, 2}));
    EXPECT_EQ(loopLoadOf(project.selection.rows[0]), LoopLoad{});
}

TEST(ApplyUserDevice, WritesNameAndCurrentsAndKeeps140Characters)
{
    Project project = projectWith({UserDevice});
    const UserDeviceParams start = userDeviceOf(project.selection.rows[0]);
    EXPECT_EQ(start.name, catalogueDevice(UserDevice).name.toString());
    // The catalogue keeps currents in amperes and the dialog parameters are in milliamperes, hence
    // the factor of 1000. A row not yet edited starts from the catalogue's values.
    EXPECT_DOUBLE_EQ(start.standby12V, catalogueDevice(UserDevice).standby12V * 1000);

    // The name is ten characters over the limit and must lose its tail; the currents, including 0
    // and 9999, must be stored as given.
    const UserDeviceParams edited{QString(150, u'Щ'), 35, 120, 0, 9999};
    applyUserDevice(project, 0, edited);
    const UserDeviceParams stored = userDeviceOf(project.selection.rows[0]);
    EXPECT_EQ(stored.name, QString(MaxDisplayNameLength, u'Щ'));
    EXPECT_EQ(stored.standby12V, 35);
    EXPECT_EQ(stored.alarm12V, 120);
    EXPECT_EQ(stored.standby24V, 0);
    EXPECT_EQ(stored.alarm24V, 9999);
}

// The limit scales with the number of loops: 6000 / 20, 3000 / 10 and 1200 / 4 all come to 300 per
// loop. Kinds other than loop panels get 0.
TEST(LoopCurrentLimit, ByPanelKind)
{
    EXPECT_EQ(loopCurrentLimit(DeviceParamKind::TwentyLoopPanel), 6000);
    EXPECT_EQ(loopCurrentLimit(DeviceParamKind::TenLoopPanel), 3000);
    EXPECT_EQ(loopCurrentLimit(DeviceParamKind::FourLoopPanel), 1200);
    for (DeviceParamKind other : {DeviceParamKind::None, DeviceParamKind::LineController, DeviceParamKind::UserDevice})
        EXPECT_EQ(loopCurrentLimit(other), 0);
}

namespace {

// A choice of {service life index, temperature index} and the settings expected after it. The flag
// is the expected return value of applyBatteryConditions, and k is a float so that it can be
// compared exactly with the stored factor.
struct ConditionsCase {
    const char *name;
    OperatingConditions chosen;
    bool changed;
    const char16_t *lifeText;
    const char16_t *temperatureText;
    float k;
};

void PrintTo(const ConditionsCase &c, std::ostream *os)
{
    *os << c.name;
}

class BatteryConditions : public testing::TestWithParam<ConditionsCase> { };

} // namespace

TEST_P(BatteryConditions, AcceptedFromTheDefaults)
{
    const ConditionsCase &c = GetParam();
    ProjectSettings settings;
    EXPECT_EQ(applyBatteryConditions(settings, c.chosen), c.changed);
    EXPECT_EQ(operatingConditionsOf(settings), c.chosen);
    EXPECT_EQ(settings.serviceLifeText, QString::fromUtf16(c.lifeText));
    EXPECT_EQ(settings.temperatureText, QString::fromUtf16(c.temperatureText));
    EXPECT_EQ(settings.batteryFactorK, c.k);
}

// Default settings stand at {0, 7}, so choosing that pair reports no change. TemperatureOnly must
// report one although K stays 1.0, so the answer cannot be derived from K alone. Temperatures go
// up in steps of 5 from -10: index 7 is -10 + 35 = +25, index 10 is +40.
INSTANTIATE_TEST_SUITE_P(Choices, BatteryConditions,
    testing::Values(ConditionsCase{"Unchanged", {0, 7}, false, u"------", u"t = +25°C", 1.0f},
        ConditionsCase{"FiveYears", {5, 7}, true, u"5 лет", u"t = +25°C", 0.73f},
        ConditionsCase{"TemperatureOnly", {0, 0}, true, u"------", u"t = -10°C", 1.0f},
        ConditionsCase{"Both", {3, 10}, true, u"3 года", u"t = +40°C", 0.85f}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BatteryConditionsRefused, IndicesOutsideTheListsChangeNothing)
{
    ProjectSettings settings;
    // Moved off the default so that falling back to index 0 would be noticed, as would storing the
    // valid half of a refused pair such as {0, 11}.
    settings.serviceLifeIndex = 2;
    settings.batteryFactorK = batteryFactorK(2);
    const ProjectSettings before = settings;
    // Valid indices are 0 to 5 for service life and 0 to 10 for temperature; each pair is one step
    // outside at one end.
    for (OperatingConditions bad : {OperatingConditions{-1, 7}, OperatingConditions{6, 7}, OperatingConditions{0, -1},
             OperatingConditions{0, 11}}) {
        EXPECT_FALSE(applyBatteryConditions(settings, bad));
        EXPECT_EQ(settings, before);
    }
}
