/*
 * Pins the capacity availability lookup and the service-life factor to known values: table entries
 * at the grid points, linear interpolation between them and a constant value past both ends.
 */
#include "calc/BatteryModel.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

using namespace toko;

TEST(AvailabilityFactor, PlusTwentyFiveRow)
{
    // Row 7 of the table. A rate between two grid points is interpolated: 0.075 lies halfway
    // between 0.05 and 0.1, giving (1.00 + 0.93) / 2 = 0.965.
    const struct {
        double rate;
        double expected;
    } cases[] = {
        {0.0, 1.00},
        {0.05, 1.00},
        {0.075, 0.965},
        {0.1, 0.93},
        {0.15, 0.875},
        {0.5, 0.73375},
        {1.0, 0.59},
        {2.5, 0.39},
        {3.0, 0.32},
        {10.0, 0.32},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(availabilityFactor(7, c.rate), c.expected, 1e-12) << c.rate;
}

TEST(AvailabilityFactor, GridPointsAndEndsAreExactTableValues)
{
    // Compared exactly: at a grid point the interpolation must leave no rounding residue.
    for (std::size_t t = 0; t < CapacityAvailability.size(); ++t) {
        for (std::size_t i = 0; i < DischargeRateGrid.size(); ++i)
            EXPECT_EQ(availabilityFactor(static_cast<int>(t), DischargeRateGrid[i]), CapacityAvailability[t][i]);
        EXPECT_EQ(availabilityFactor(static_cast<int>(t), 0.0), CapacityAvailability[t][0]);
        EXPECT_EQ(availabilityFactor(static_cast<int>(t), 0.01), CapacityAvailability[t][0]);
        EXPECT_EQ(availabilityFactor(static_cast<int>(t), 1e9), CapacityAvailability[t][5]); // no extrapolation
    }
    EXPECT_EQ(availabilityFactor(10, 0.05), 1.07); // no capping at 1
}

TEST(BatteryFactorK, ServiceLifeInSinglePrecision)
{
    const float expected[] = {1.0f, 0.95f, 0.90f, 0.85f, 0.78f, 0.73f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(batteryFactorK(i), expected[i]) << i;
    // Expected capacities must divide by the float widened to double, or they differ slightly.
    EXPECT_NE(static_cast<double>(batteryFactorK(5)), 0.73); // the float, not the double
}
