// The backup time a listed battery set gives: the largest tenth of an hour of standby, with the
// alarm time as set, for which the required capacity stays within the set's capacity.

#include "calc/Calc.h"
#include "catalogue/SupplyCatalogue.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <tuple>

using namespace toko;

namespace {

constexpr int UserDevice = 84;

BatteryConditions conditions(double alarmHours, int serviceLifeIndex = 0, int temperatureIndex = 7)
{
    return {24.0, alarmHours, batteryFactorK(serviceLifeIndex), temperatureIndex};
}

// Every tenth from 0.1 to 999.9 h tried with the required-capacity function: the slow answer the
// search must agree with.
double scannedReserve(const BatteryConditions &c, double standby, double alarm, double capacity)
{
    BatteryConditions at = c;
    for (int tenths = 9999; tenths >= 1; --tenths) {
        at.standbyHours = tenths / 10.0;
        if (requiredCapacity(at, standby, alarm, capacity) <= capacity)
            return tenths / 10.0;
    }
    return 0.0;
}

bool carries(const BatteryConditions &c, double standbyHours, double standby, double alarm, double capacity)
{
    BatteryConditions at = c;
    at.standbyHours = standbyHours;
    return requiredCapacity(at, standby, alarm, capacity) <= capacity;
}

Workspace workspaceWith(int voltage, double standbyAmperes, double alarmAmperes)
{
    Workspace ws;
    Project &p = ws.project;
    p.settings.supplyVoltage = voltage;
    const AddOutcome added = addDevice(p, UserDevice, 4);
    EXPECT_EQ(added.result, AddResult::Added);
    SelectedDevice &row = p.selection.rows[0];
    row.userStandby12V = row.userStandby24V = standbyAmperes * 1000 / 4;
    row.userAlarm12V = row.userAlarm24V = alarmAmperes * 1000 / 4;
    refreshRow(p, 0);
    return ws;
}

} // namespace

// Worked by hand. With the availabilities kS, kA fixed by the rates, the requirement is
// (Is t + Ia Ta)(t + Ta) / (kS t + kA Ta) <= C, i.e. Is t^2 + ((Is + Ia) Ta - C kS) t + (Ia Ta - C kA) Ta <= 0.
TEST(Reserve, WorkedCases)
{
    struct Case {
        const char *what;
        BatteryConditions conditions;
        double standby;
        double alarm;
        double capacity;
        double hours;
        int firstTenths; // the smallest tenth of an hour that qualifies
    };
    const Case cases[] = {
        // 12 V worked example with PS12-10: kS = 1, kA = 0.944; 0.23 t^2 - 6.14 t - 5.978 <= 0, t <= 27.636.
        {"12 V, 7 Ah", conditions(1.0), 0.23, 0.63, 7.0, 27.6, 1},
        // 24 V worked example with PS24-07 and its 17 Ah box: kS = kA = 1, so 0.53 t + 1.03 <= 24, t <= 43.34.
        {"24 V, 7 + 17 Ah", conditions(1.0), 0.53, 1.03, 24.0, 43.3, 1},
        // A small standby and a large alarm: kS = 1, kA = 0.7929; 0.05 t^2 - 1.85 t + 4.56 <= 0 holds for
        // 2.655 <= t <= 34.345 only, so the requirement first falls with t and a search from below
        // stops at once.
        {"not monotonic", conditions(3.0), 0.05, 5.0, 17.0, 34.3, 27},
        // The alarm alone needs 6 A x 3 h / 0.79 and more of a 7 Ah battery.
        {"no t carries", conditions(3.0), 0.05, 6.0, 7.0, 0.0, 0},
        // No alarm time: 0.2 t / 1.00 <= 7 up to exactly 35 h, decided by the rounding of the function.
        {"no alarm time", conditions(0.0), 0.2, 0.0, 7.0, 35.0, 1},
        // A very light load runs into the 999.9 h limit.
        {"limit", conditions(0.0), 0.001, 0.0, 80.0, 999.9, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reserveHours(c.conditions, c.standby, c.alarm, c.capacity), c.hours);
        EXPECT_EQ(scannedReserve(c.conditions, c.standby, c.alarm, c.capacity), c.hours);
        if (c.hours > 0) {
            EXPECT_TRUE(carries(c.conditions, c.firstTenths / 10.0, c.standby, c.alarm, c.capacity));
            if (c.firstTenths > 1) {
                EXPECT_FALSE(carries(c.conditions, (c.firstTenths - 1) / 10.0, c.standby, c.alarm, c.capacity));
            }
        }
    }
}

// Many groups, conditions and capacities against the scan of every tenth.
TEST(Reserve, AgreesWithTheScanOfEveryTenth)
{
    std::mt19937 random(20240305);
    std::uniform_real_distribution<double> standby(0.005, 4.0);
    std::uniform_real_distribution<double> logRatio(-2.0, 6.0); // alarm up to 400 times the standby
    std::uniform_real_distribution<double> lightRate(0.0005, 0.02);
    std::uniform_real_distribution<double> heavyRate(0.1, 1.0);
    std::uniform_int_distribution<int> alarmIndex(0, AlarmTimeCount - 1);
    std::uniform_int_distribution<int> life(0, ServiceLifeCount - 1);
    std::uniform_int_distribution<int> temperature(0, TemperatureCount - 1);
    std::uniform_int_distribution<int> capacityIndex(0, StandardCapacityCount - 2);
    int nonMonotonic = 0;
    int none = 0;
    for (int i = 0; i < 400; ++i) {
        const BatteryConditions c = conditions(alarmHoursAt(alarmIndex(random)), life(random), temperature(random));
        const double capacity = StandardCapacities[static_cast<std::size_t>(capacityIndex(random))];
        double is = standby(random);
        double ia = is * std::exp(logRatio(random));
        if (i % 2) { // a light standby and a heavy alarm: where the requirement first falls
            is = capacity * lightRate(random);
            ia = capacity * heavyRate(random);
        }
        const double expected = scannedReserve(c, is, ia, capacity);
        ASSERT_EQ(reserveHours(c, is, ia, capacity), expected)
            << "Is " << is << " Ia " << ia << " C " << capacity << " Ta " << c.alarmHours;
        none += expected == 0.0;
        nonMonotonic += expected > 0.1 && !carries(c, 0.1, is, ia, capacity);
    }
    // The draw covers the awkward shapes too.
    EXPECT_GT(none, 10);
    EXPECT_GT(nonMonotonic, 3);
}

// Inputs a listed supply never gives (its own current is never 0), handled all the same.
TEST(Reserve, DegenerateInputs)
{
    struct Case {
        const char *what;
        double alarmHours;
        double standby;
        double alarm;
        double capacity;
    };
    const Case cases[] = {
        {"no load", 1.0, 0.0, 0.0, 7.0},
        {"no standby current, a light alarm", 1.0, 0.0, 1.0, 7.0},
        {"no standby current, an alarm too heavy", 3.0, 0.0, 10.0, 7.0},
        {"no standby current, no alarm time", 0.0, 0.0, 10.0, 7.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reserveHours(conditions(c.alarmHours), c.standby, c.alarm, c.capacity),
            scannedReserve(conditions(c.alarmHours), c.standby, c.alarm, c.capacity))
            << c.what;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto &[standby, alarm, capacity] :
        {std::tuple{0.2, 0.6, 0.0}, std::tuple{0.2, 0.6, -7.0}, std::tuple{nan, 0.6, 7.0}, std::tuple{0.2, inf, 7.0},
            std::tuple{-0.2, 0.6, 7.0}, std::tuple{0.2, 0.6, inf}})
        EXPECT_EQ(reserveHours(conditions(1.0), standby, alarm, capacity), 0.0)
            << standby << ' ' << alarm << ' ' << capacity;
}

TEST(Reserve, ListedAndChosenSuppliesCarryTheirBatterySet)
{
    struct Case {
        int voltage;
        double standby;
        double alarm;
        int chosenRow;
        double chosenHours;
        QString chosenLine;
    };
    const Case cases[] = {
        {12, 0.2, 0.6, 0, 27.6, QStringLiteral("Время работы от АКБ выбранного РИП = 27,6 ч")},
        // Row 3 lists PS24-07 with BOX-4: 7 + 17 Ah.
        {24, 0.5, 1.0, 3, 43.3, QStringLiteral("Время работы от АКБ выбранного РИП = 43,3 ч")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.voltage);
        Workspace ws = workspaceWith(c.voltage, c.standby, c.alarm);
        CalculateBudget(ws, true);
        const auto table = activeSupplyTable(c.voltage);
        const BatteryConditions now = batteryConditionsOf(ws.project.settings);
        bool boxed = false;
        for (int k = 0; k < listedSupplyCount(ws.display); ++k) {
            const SupplyListRow &row = ws.display.listing[static_cast<std::size_t>(k)];
            const PowerSupplyModel &supply = table[static_cast<std::size_t>(row.supplyIndex)];
            const double capacity
                = supply.batteryCapacity + (row.boxIndex >= 0 ? batteryBox(row.boxIndex).capacity : 0.0);
            boxed = boxed || row.boxIndex >= 0;
            EXPECT_EQ(row.reserveHours,
                scannedReserve(now, c.standby + supply.ownCurrent, c.alarm + supply.ownCurrent, capacity))
                << k;
            // A listed set carries at least the standby time asked for.
            EXPECT_GE(row.reserveHours, ws.result.standbyHours) << k;
        }
        EXPECT_EQ(boxed, c.voltage == 24);
        for (const SupplyListRow &row : ws.display.listing) {
            if (row.supplyIndex < 0) {
                EXPECT_EQ(row.reserveHours, 0.0);
            }
        }
        EXPECT_TRUE(ws.display.reserveLine.isEmpty());

        ChooseSupply(ws, c.chosenRow);
        EXPECT_EQ(ws.result.reserveHours, c.chosenHours);
        EXPECT_EQ(ws.display.listing[static_cast<std::size_t>(c.chosenRow)].reserveHours, c.chosenHours);
        EXPECT_EQ(ws.display.reserveLine, c.chosenLine);

        // Any change clears the line with the other results.
        CalculateBudget(ws, false);
        EXPECT_TRUE(ws.display.reserveLine.isEmpty());
        EXPECT_EQ(ws.display.listing[0].reserveHours, 0.0);
    }
}

TEST(Reserve, LineFollowsTheSeparatorAndTheConditions)
{
    Workspace ws = workspaceWith(12, 0.2, 0.6);
    ws.decimalSeparator = QLatin1Char('.');
    applyBatteryConditions(ws.project.settings, {5, 0}); // 5 years, -10 °C
    CalculateBudget(ws, true);
    ASSERT_GT(listedSupplyCount(ws.display), 0);
    ChooseSupply(ws, 0);
    const double hours = ws.result.reserveHours;
    const SupplyListRow &row = ws.display.listing[0];
    const PowerSupplyModel &supply = powerSupplies12V()[static_cast<std::size_t>(row.supplyIndex)];
    const double capacity = supply.batteryCapacity + (row.boxIndex >= 0 ? batteryBox(row.boxIndex).capacity : 0.0);
    const double is = 0.2 + supply.ownCurrent;
    const double ia = 0.6 + supply.ownCurrent;
    EXPECT_EQ(hours, scannedReserve(conditions(1.0, 5, 0), is, ia, capacity));
    EXPECT_LT(hours, reserveHours(conditions(1.0), is, ia, capacity)); // an old, cold battery lasts less
    EXPECT_EQ(ws.display.reserveLine,
        QStringLiteral("Время работы от АКБ выбранного РИП = ") + QString::number(hours, 'f', 1)
            + QStringLiteral(" ч"));
}
