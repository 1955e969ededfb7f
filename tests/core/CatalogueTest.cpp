/*
 * Pins the device, addressable and supply tables to fixed positions, because other code, such as
 * the row tests in ModelTest, refers to entries by number. The tests walk or sample a table
 * through its accessor and compare it with numbers written out here, so an inserted or moved entry
 * fails even if its own data is right. Titles and devices share one index space from 0 to 84.
 */
#include "catalogue/AddressableCatalogue.h"
#include "catalogue/DeviceCatalogue.h"
#include "catalogue/SupplyCatalogue.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace toko;

namespace {

// Ascending order matters: the title test collects positions while counting up and compares the
// two vectors element by element.
const std::vector<int> TitlePositions{0, 4, 10, 14, 22, 44, 55, 57, 60, 64, 70, 72, 83};

// Both ends are included, so range(23, 28) gives six positions; a from above to gives an empty
// set.
std::set<int> range(int from, int to)
{
    std::set<int> out;
    for (int i = from; i <= to; ++i)
        out.insert(i);
    return out;
}

} // namespace

TEST(DeviceCatalogue, TitlesSitAtTheirFileFormatPositions)
{
    std::vector<int> titles;
    for (int i = 0; i < DeviceCatalogueSize; ++i)
        if (catalogueDevice(i).isGroupHeader)
            titles.push_back(i);
    EXPECT_EQ(titles, TitlePositions);
    EXPECT_EQ(catalogueDevice(0).name, u"Сетевые контроллеры");
    EXPECT_EQ(catalogueDevice(83).name, u"Другие приборы");
    EXPECT_EQ(catalogueDevice(84).name, u"Прибор");
    EXPECT_FALSE(catalogueDevice(84).isGroupHeader);
}

TEST(DeviceCatalogue, FeedabilityByVoltage)
{
    // Positions fed at 12 V but not at 24 V: 7 listed here plus ranges of 6, 7, 5, 4 and 4 make
    // the 33 checked below. A position that is in neither set and is not a title must work at both
    // voltages.
    std::set<int> only12 = {9, 52, 53, 56, 66, 68, 69};
    for (const auto &part : {range(23, 28), range(30, 36), range(39, 43), range(73, 76), range(79, 82)})
        only12.insert(part.begin(), part.end());
    const std::set<int> only24 = {77, 78};
    const std::set<int> titles(TitlePositions.begin(), TitlePositions.end());

    int both = 0;
    for (int i = 0; i < DeviceCatalogueSize; ++i) {
        SCOPED_TRACE(i);
        const bool title = titles.count(i) > 0;
        EXPECT_EQ(isFeedable(i, 12), !title && only24.count(i) == 0);
        EXPECT_EQ(isFeedable(i, 24), !title && only12.count(i) == 0);
        both += isFeedable(i, 12) && isFeedable(i, 24);
    }
    // 85 positions less 13 titles, 33 for 12 V only and 2 for 24 V only leave 37. This
    // cross-checks the expected sets themselves, which the loop takes as given.
    EXPECT_EQ(both, 37);
    EXPECT_EQ(only12.size(), 33u);
    // One below the first position and one past the last must answer false.
    EXPECT_FALSE(isFeedable(-1, 12));
    EXPECT_FALSE(isFeedable(85, 12));
}

TEST(DeviceCatalogue, ParameterKindsAndSampleCurrents)
{
    const std::set<int> withDialog = {15, 16, 17, 18, 19, 20, 45, 46, 84};
    for (int i = 0; i < DeviceCatalogueSize; ++i)
        EXPECT_EQ(catalogueDevice(i).paramKind != DeviceParamKind::None, withDialog.count(i) > 0) << i;
    EXPECT_EQ(catalogueDevice(20).paramKind, DeviceParamKind::FourLoopPanel);
    EXPECT_EQ(catalogueDevice(19).paramKind, DeviceParamKind::TenLoopPanel);
    EXPECT_EQ(catalogueDevice(45).paramKind, DeviceParamKind::LineController);
    EXPECT_EQ(catalogueDevice(84).paramKind, DeviceParamKind::UserDevice);

    const CurrentPair at12 = catalogueCurrents(54, 12);
    const CurrentPair at24 = catalogueCurrents(48, 24);
    EXPECT_EQ(at12.standby, 0.021);
    EXPECT_EQ(at12.alarm, 0.0225);
    EXPECT_EQ(at24.standby, 0.045);
    EXPECT_EQ(at24.alarm, 0.023);
    EXPECT_EQ(catalogueCurrents(77, 24).standby, 0.038);
    EXPECT_EQ(catalogueCurrents(77, 12).standby, 0.0); // cannot be fed at 12 V: stored as 0
}

TEST(AddressableCatalogue, FixedPositionsInAlphabeticalOrder)
{
    for (int i = 1; i < AddressableDeviceCount; ++i)
        EXPECT_LT(addressableDevice(i - 1).name.compare(addressableDevice(i).name), 0) << i;
    // Currents are stored in amperes, so 0.0225 becomes 22.5 mA here; the multiplication may
    // round, hence a comparison that allows a few units in the last place.
    EXPECT_DOUBLE_EQ(addressableDevice(31).current * 1000, 22.5);
    EXPECT_DOUBLE_EQ(addressableDevice(0).current * 1000, 0.04);
    EXPECT_DOUBLE_EQ(addressableDevice(57).current * 1000, 0.6);
    for (int i = 0; i < AddressableDeviceCount; ++i)
        EXPECT_EQ(addressableDevice(i).extraCurrent, 0.0);
    EXPECT_FALSE(isValidAddressablePosition(58));
}

TEST(SupplyCatalogue, TablesAndBoxes)
{
    // Fatal checks, because the fixed indexes below, up to 24 and 12, would read past the end of a
    // shorter table.
    ASSERT_EQ(powerSupplies12V().size(), 25u);
    ASSERT_EQ(powerSupplies24V().size(), 13u);
    // Comparing data pointers shows that the active table is the very same storage, not a copy
    // with equal contents.
    EXPECT_EQ(activeSupplyTable(12).data(), powerSupplies12V().data());
    EXPECT_EQ(activeSupplyTable(24).data(), powerSupplies24V().data());

    double most12 = 0, most24 = 0;
    for (const auto &s : powerSupplies12V())
        most12 = std::max(most12, s.outputCurrent);
    for (const auto &s : powerSupplies24V())
        most24 = std::max(most24, s.outputCurrent);
    EXPECT_EQ(most12, 8.0);
    EXPECT_EQ(most24, 4.0);

    // Values from 0 up are positions for batteryBox: the 12 V table uses 0 and 1, the 24 V entries
    // sampled below use 2 and 3.
    const std::vector<int> boxes12
        = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 1, 1, -1, -1, -1, -1, -1, -1, -1, 0, 1};
    for (std::size_t i = 0; i < boxes12.size(); ++i)
        EXPECT_EQ(powerSupplies12V()[i].boxIndex, boxes12[i]) << i;
    EXPECT_EQ(powerSupplies24V()[6].boxIndex, 3);
    EXPECT_EQ(powerSupplies24V()[7].boxIndex, 2);
    EXPECT_EQ(powerSupplies24V()[8].boxIndex, 3);
    EXPECT_EQ(batteryBox(0).capacity, 34.0);
    EXPECT_EQ(batteryBox(3).capacity, 17.0);
    EXPECT_EQ(batteryBox(0).link, batteryBox(2).link);
    EXPECT_EQ(batteryBox(1).link, batteryBox(3).link);
    EXPECT_NE(batteryBox(0).link, batteryBox(1).link);
    // One model with several battery fits has one product page.
    EXPECT_EQ(powerSupplies12V()[4].link, powerSupplies12V()[6].link);
    EXPECT_EQ(powerSupplies12V()[17].link, powerSupplies12V()[21].link);
    EXPECT_EQ(powerSupplies24V()[10].link, powerSupplies24V()[12].link);
    for (const auto &s : powerSupplies12V())
        EXPECT_TRUE(s.link.startsWith(u"https://veltan.example/"));

    EXPECT_EQ(interfaceKindName(InterfaceKind::Rs485), u"RS-485");
    EXPECT_EQ(interfaceKindName(InterfaceKind::Relay), u"Реле");
    EXPECT_EQ(interfaceKindName(InterfaceKind::OpenCollector), u"Открытый коллектор");
    EXPECT_EQ(interfaceKindName(InterfaceKind::NoInterface), u"Без интерфейса");
}

TEST(DeviceCatalogue, NamedPositionsHoldTheirKindAndVoltage)
{
    // ModelTest builds rows from these named positions and switches the voltage under them. A
    // panel that lost one of its voltages would be dropped from the list there, not just shown
    // with other currents.
    const std::pair<int, DeviceParamKind> kinds[] = {{TwentyLoopPanelIndex, DeviceParamKind::TwentyLoopPanel},
        {TenLoopPanelIndex, DeviceParamKind::TenLoopPanel}, {FourLoopPanelIndex, DeviceParamKind::FourLoopPanel},
        {LineControllerIndex, DeviceParamKind::LineController},
        {UserDeviceCatalogueIndex, DeviceParamKind::UserDevice}};
    for (const auto &[index, kind] : kinds) {
        EXPECT_EQ(catalogueDevice(index).paramKind, kind) << index;
        EXPECT_TRUE(isFeedable(index, 12) && isFeedable(index, 24)) << index;
    }
    EXPECT_TRUE(isFeedable(Only12VDeviceIndex, 12));
    EXPECT_FALSE(isFeedable(Only12VDeviceIndex, 24));
    EXPECT_FALSE(isFeedable(Only24VDeviceIndex, 12));
    EXPECT_TRUE(isFeedable(Only24VDeviceIndex, 24));
}
