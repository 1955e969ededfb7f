// The worked site: its summary and equipment list against figures worked out by hand,
// and the heat and mains power of each group against the project session's own calculation.

#include "SiteFixture.h"

#include "common/Messages.h"
#include "session/ProjectSession.h"
#include "site/SiteCalculation.h"

#include <gtest/gtest.h>

namespace toko {
namespace {

using testing_support::workedSite;

// Answers No to every message without showing it, so a session can run with no window and no
// scripted answers.
class SilentMessages : public Messages {
public:
    MessageAnswer show(const Message &) override { return MessageAnswer::No; }
};

// A group calculated as one project in the window: "Рассчитать", then the listed row picked.
Workspace asSingleProject(const SiteGroup &group, int listingRow)
{
    // Declared before the session so that it is destroyed after it.
    SilentMessages messages;
    ProjectSession session(messages, {1, 6, 1, 55}, QLatin1Char(','));
    session.showProject(group.project);
    session.calculate();
    // A row number means something only in the listing that calculate() has just filled, so the
    // choice comes second. A negative row leaves the project without a chosen supply.
    if (listingRow >= 0)
        session.chooseListedSupply(listingRow);
    // Returned by value, because the session it comes from ends with this function.
    return session.workspace();
}

// Calculates each group first and then sums the results, the same two steps that the other tests
// build on. Currents are checked against figures done by hand, while heat and mains power are
// checked against ProjectSession, so the site and the single project cannot drift apart.
TEST(SiteCalculation, WorkedSiteSummary)
{
    const Site site = workedSite();
    const std::vector<CalculatedGroup> groups = calculateSite(site, QLatin1Char(','));
    const SiteSummary summary = summarizeSite(site, groups);
    // An assertion, because the loop below indexes three groups without looking at the size again.
    ASSERT_EQ(summary.groups.size(), 3u);

    // By hand: 2 × 45 + 10 × 90 mA, 2 × 60 + 10 × 90 mA; 25 + 10 × 50, 35 + 10 × 50 mA at 24 V; 45 / 60 mA.
    const struct {
        const char *name;
        int voltage;
        GroupState state;
        // In amperes, while the working above is in milliamperes: 2 × 45 + 10 × 90 = 990 mA is
        // 0.99 A.
        double standby, alarm;
        // Both stay empty for a group with no supply chosen, since there are then no batteries to
        // describe.
        const char *supply, *batteries;
    } expected[] = {
        {"Этаж 1", 12, GroupState::Ready, 0.99, 1.02, "ВТ-ИП 12-3 Р",
            "1 × 12 В 17 А*ч + БАКБ ВТ-12/34: 2 × 12 В 17 А*ч"},
        {"Этаж 2", 24, GroupState::Ready, 0.525, 0.535, "ВТ-ИП 24-3 Р-Т",
            "2 × 12 В 7 А*ч + БАКБ ВТ-24/17: 2 × 12 В 17 А*ч"},
        {"Подвал", 12, GroupState::NoSupplyChosen, 0.045, 0.06, "", ""},
    };
    for (std::size_t g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        const GroupSummary &line = summary.groups[g];
        EXPECT_EQ(line.name, QString::fromUtf8(expected[g].name));
        EXPECT_EQ(line.voltage, expected[g].voltage);
        EXPECT_EQ(line.state, expected[g].state);
        // The currents are sums of fractions that binary numbers cannot hold exactly, so a tiny
        // difference is allowed.
        EXPECT_NEAR(line.standbyCurrent, expected[g].standby, 1e-12);
        EXPECT_NEAR(line.alarmCurrent, expected[g].alarm, 1e-12);
        EXPECT_EQ(line.supplyName, QString::fromUtf8(expected[g].supply));
        EXPECT_EQ(line.batteriesText, QString::fromUtf8(expected[g].batteries));
    }
    // Totals are kept apart by voltage and include groups that are not ready: 0.99 A of group 1
    // and 0.045 A of group 3 make 1.035 A. The 24 V totals are those of group 2 alone.
    EXPECT_NEAR(summary.standbyCurrent12V, 1.035, 1e-12);
    EXPECT_NEAR(summary.alarmCurrent12V, 1.08, 1e-12);
    EXPECT_NEAR(summary.standbyCurrent24V, 0.525, 1e-12);
    EXPECT_NEAR(summary.alarmCurrent24V, 0.535, 1e-12);
    EXPECT_EQ(summary.readyGroups, 2);

    // Heat and mains power: each group as the window shows it as a single project (the chosen
    // rows are listing rows 4 and 4); the group without a supply gives off its equipment's power.
    const Workspace first = asSingleProject(site.groups[0], 4);
    const Workspace second = asSingleProject(site.groups[1], 4);
    // One group's figures must be exactly those of the single project. Only the totals further
    // down get a tolerance, because adding may round.
    EXPECT_EQ(summary.groups[0].reserveHours, first.result.reserveHours);
    EXPECT_EQ(summary.groups[0].minCapacity, first.result.minBatteryCapacity);
    EXPECT_EQ(summary.groups[1].mainsAlarm, second.result.mainsPowerAlarm);
    // The last term is group 3, whose equipment turns all it draws into heat: 12 V × 0.045 A =
    // 0.54 W in standby and 12 V × 0.06 A = 0.72 W in alarm. The mains totals have no such term,
    // because without a supply there is nothing to draw from the mains.
    EXPECT_NEAR(summary.heatStandby, first.result.totalHeatStandby + second.result.totalHeatStandby + 12 * 0.045, 1e-9);
    EXPECT_NEAR(summary.heatAlarm, first.result.totalHeatAlarm + second.result.totalHeatAlarm + 12 * 0.06, 1e-9);
    EXPECT_NEAR(summary.mainsStandby, first.result.mainsPowerStandby + second.result.mainsPowerStandby, 1e-9);
    EXPECT_NEAR(summary.mainsAlarm, first.result.mainsPowerAlarm + second.result.mainsPowerAlarm, 1e-9);
    // Keeps the comparison above from passing with zeros on both sides.
    EXPECT_GT(summary.mainsAlarm, 0.0);
}

// The same article is one line however many groups use it, and its note names those groups. The
// table fixes the order too: supplies, batteries, boxes, then devices.
TEST(SiteCalculation, WorkedSiteEquipmentList)
{
    const Site site = workedSite();
    const EquipmentList equipment = listSiteEquipment(site, calculateSite(site, QLatin1Char(',')));
    using S = EquipmentSection;
    // By hand: the 12 V supply holds one 17 Ah battery and its box two; the 24 V supply two 7 Ah
    // batteries in series and its box two of 17 Ah.
    const struct {
        S section;
        const char *name, *type;
        // Summed over the site. The 17 Ah batteries are 1 in the supply of group 1, 2 in its box
        // and 2 in the box of group 2, 5 in all. The keyboards are 2 + 1 + 1 = 4, so group 3
        // counts although it has no supply.
        int quantity;
        // A group is named once even when it adds to a line twice, as group 1 does for the 17 Ah
        // batteries. The word is singular for one group and plural for several.
        const char *note;
    } expected[] = {
        {S::Supplies, "Источник вторичного электропитания резервированный, 12 В, 3 А", "ВТ-ИП 12-3 Р", 1, "Группа 1"},
        {S::Supplies, "Источник вторичного электропитания резервированный, 24 В, 3 А", "ВТ-ИП 24-3 Р-Т", 1, "Группа 2"},
        {S::Batteries, "Батарея аккумуляторная свинцово-кислотная, 12 В 7 А*ч", "АКБ 12 В 7 А*ч", 2, "Группа 2"},
        {S::Batteries, "Батарея аккумуляторная свинцово-кислотная, 12 В 17 А*ч", "АКБ 12 В 17 А*ч", 5, "Группы 1, 2"},
        {S::Boxes, "Бокс для аккумуляторных батарей, 34 А*ч", "БАКБ ВТ-12/34", 1, "Группа 1"},
        {S::Boxes, "Бокс для аккумуляторных батарей, 17 А*ч", "БАКБ ВТ-24/17", 1, "Группа 2"},
        {S::Devices, "Пульт контроля и индикации", "ВТ-ПКИ", 4, "Группы 1, 2, 3"},
        {S::Devices, "Преобразователь RS-485/RS-232 в Ethernet", "ВТ-ПИ-Е", 20, "Группы 1, 2"},
    };
    ASSERT_EQ(equipment.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < equipment.lines.size(); ++i) {
        SCOPED_TRACE(i);
        const EquipmentLine &line = equipment.lines[i];
        // Positions start at one and run on from section to section without starting again.
        EXPECT_EQ(line.position, static_cast<int>(i) + 1);
        EXPECT_EQ(line.section, expected[i].section);
        EXPECT_EQ(line.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(line.type, QString::fromUtf8(expected[i].type));
        EXPECT_EQ(line.quantity, expected[i].quantity);
        EXPECT_EQ(line.unit, QStringLiteral("шт."));
        EXPECT_EQ(line.note, QString::fromUtf8(expected[i].note));
    }
    ASSERT_EQ(equipment.warnings.size(), 1);
    EXPECT_TRUE(equipment.warnings[0].startsWith(QStringLiteral("Группа 3 «Подвал»: источник питания не выбран")));
}

// Three groups fail for three different reasons, and each has to end in its own state and its own
// warning, in the order of the groups.
TEST(SiteCalculation, GroupsThatCannotBeSuppliedAreNamed)
{
    Site site;
    // An empty group, and 20 switches (300 mA) with 20 converters (120 mA): 8.4 A, beyond every supply.
    site.groups.push_back({QStringLiteral("Пусто"), Project{}, {}});
    site.groups.push_back({QStringLiteral("Много"), testing_support::projectOf(12, {{6, 20}, {8, 20}}), {}});
    // A supply chosen that the group's listing no longer holds is not counted.
    site.groups.push_back({QStringLiteral("Старый выбор"), testing_support::projectOf(12, {{1, 1}}), {0, 3}});
    const std::vector<CalculatedGroup> groups = calculateSite(site, QLatin1Char(','));
    const SiteSummary summary = summarizeSite(site, groups);
    EXPECT_EQ(summary.groups[0].state, GroupState::NoRows);
    EXPECT_EQ(summary.groups[1].state, GroupState::NoSupplyFits);
    // The stored choice does not make the group ready: it counts as if nothing had been chosen,
    // and the user has to pick again.
    EXPECT_EQ(summary.groups[2].state, GroupState::NoSupplyChosen);
    const EquipmentList equipment = listSiteEquipment(site, groups);
    ASSERT_EQ(equipment.warnings.size(), 3);
    EXPECT_TRUE(equipment.warnings[0].startsWith(QStringLiteral("Группа 1 «Пусто»: в группе нет приборов")));
    EXPECT_TRUE(equipment.warnings[1].startsWith(QStringLiteral("Группа 2 «Много»: ни один источник питания")));
    // No group here has a usable supply, so supplies, batteries and boxes must stay off the list.
    for (const EquipmentLine &line : equipment.lines)
        EXPECT_EQ(line.section, EquipmentSection::Devices);
}

// At 24 V two 12 V batteries stand in series, which leaves the capacity as it is: 7 Ah is 2 × 7
// Ah. At 12 V two batteries add their capacities, so 34 Ah is 2 × 17 Ah, while 17 Ah is a single
// battery. The voltage therefore has to be known along with the capacity.
TEST(SiteCalculation, BatterySetsOfEveryCatalogueCapacity)
{
    const struct {
        double capacity;
        int voltage;
        BatterySet set;
    } cases[] = {
        {4.5, 12, {1, 12, 4.5}},
        {7, 24, {2, 12, 7}},
        {17, 12, {1, 12, 17}},
        {34, 12, {2, 12, 17}},
        {26, 24, {2, 12, 26}},
        {52, 12, {2, 12, 26}},
        {80, 12, {2, 12, 40}},
        {40, 24, {2, 12, 40}},
    };
    for (const auto &c : cases) {
        const BatteryBox box{u"", c.capacity, u""};
        EXPECT_EQ(boxBatteries(box, c.voltage), c.set) << c.capacity << " Ah at " << c.voltage << " V";
    }
    // The decimal sign is the caller's, so 4.5 is written 4,5 here.
    EXPECT_EQ(batterySetText({2, 12, 4.5}, QLatin1Char(',')), QStringLiteral("2 × 12 В 4,5 А*ч"));
}

} // namespace
} // namespace toko
