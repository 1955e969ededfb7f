/*
 * Holds the fixed tables of 12 V and 24 V supplies, battery boxes and interface names, and hands
 * out views of them without copying. The tables are constexpr data that lasts for the whole run,
 * so a span, reference or string view taken from here stays valid. Rows refer to other tables by
 * position: a supply's boxIndex goes to batteryBox and its interfaceKind to interfaceKindName.
 * Reordering a table therefore changes what stored positions mean.
 */
#include "catalogue/SupplyCatalogue.h"

#include <array>
#include <cassert>

namespace toko {
namespace {

// Marks a supply that takes no battery box. Test for it before calling batteryBox, which accepts
// only positions from 0 up.
constexpr int NoBox = -1;
using I = InterfaceKind;

// Fields: box, name, output A, own A, battery Ah, interface, idle VA, full VA, product page.
// Entries of one model with different battery fits share one product page.
constexpr std::array<PowerSupplyModel, PowerSupplies12VCount> Supplies12V{{
    {NoBox, u"ВТ-ИП 12-1 Эконом", 1, 0.01, 7, I::NoInterface, 1.75, 28.8,
        u"https://veltan.example/products/vt-ip-12-1-e/"},
    {NoBox, u"ВТ-ИП 12-1 ОК", 1, 0.03, 7, I::OpenCollector, 3, 45, u"https://veltan.example/products/vt-ip-12-1-ok/"},
    {NoBox, u"ВТ-ИП 12-1 Р", 1, 0.015, 7, I::Relay, 3, 45, u"https://veltan.example/products/vt-ip-12-1-r/"},
    {NoBox, u"ВТ-ИП 12-1 ОК исп. 12", 1, 0.01, 12, I::OpenCollector, 3, 40,
        u"https://veltan.example/products/vt-ip-12-1-ok12/"},
    {NoBox, u"ВТ-ИП 12-2 ОК (АКБ 4,5 А*ч)", 2, 0.04, 4.5, I::OpenCollector, 5, 65,
        u"https://veltan.example/products/vt-ip-12-2-ok/"},
    {NoBox, u"ВТ-ИП 12-2 ОК-К", 2, 0.04, 7, I::OpenCollector, 5, 65,
        u"https://veltan.example/products/vt-ip-12-2-ok-k/"},
    {NoBox, u"ВТ-ИП 12-2 ОК (АКБ 7 А*ч)", 2, 0.04, 7, I::OpenCollector, 5, 65,
        u"https://veltan.example/products/vt-ip-12-2-ok/"},
    {NoBox, u"ВТ-ИП 12-2 Р", 2, 0.04, 7, I::Relay, 5, 65, u"https://veltan.example/products/vt-ip-12-2-r/"},
    {NoBox, u"ВТ-ИП 12-2 Р-Т", 2, 0.03, 7, I::Relay, 3, 60, u"https://veltan.example/products/vt-ip-12-2-r-t/"},
    {NoBox, u"ВТ-ИП 12-2 RS", 2, 0.03, 7, I::Rs485, 3, 60, u"https://veltan.example/products/vt-ip-12-2-rs/"},
    {NoBox, u"ВТ-ИП 12-3 RS", 3, 0.04, 17, I::Rs485, 10, 100, u"https://veltan.example/products/vt-ip-12-3-rs/"},
    {NoBox, u"ВТ-ИП 12-3 RS-Т", 3, 0.04, 17, I::Rs485, 10, 100, u"https://veltan.example/products/vt-ip-12-3-rs-t/"},
    {0, u"ВТ-ИП 12-3 Р", 3, 0.04, 17, I::Relay, 10, 100, u"https://veltan.example/products/vt-ip-12-3-r/"},
    {0, u"ВТ-ИП 12-3 Р-Т", 3, 0.04, 17, I::Relay, 10, 100, u"https://veltan.example/products/vt-ip-12-3-r-t/"},
    {1, u"ВТ-ИП 12-3 ОК", 3, 0.04, 17, I::OpenCollector, 10, 100, u"https://veltan.example/products/vt-ip-12-3-ok/"},
    {1, u"ВТ-ИП 12-3 ОК-Т", 3, 0.04, 17, I::OpenCollector, 10, 100,
        u"https://veltan.example/products/vt-ip-12-3-ok-t/"},
    {NoBox, u"ВТ-ИП 12-3 RS исп. 34", 3, 0.04, 34, I::Rs485, 15, 120,
        u"https://veltan.example/products/vt-ip-12-3-rs34/"},
    {NoBox, u"ВТ-ИП 12-6 RS (АКБ 26 А*ч)", 6, 0.07, 26, I::Rs485, 15, 250,
        u"https://veltan.example/products/vt-ip-12-6-rs/"},
    {NoBox, u"ВТ-ИП 12-6 RS (АКБ 40 А*ч)", 6, 0.07, 40, I::Rs485, 15, 250,
        u"https://veltan.example/products/vt-ip-12-6-rs/"},
    {NoBox, u"ВТ-ИП 12-6 RS (АКБ 2×26 А*ч)", 6, 0.07, 52, I::Rs485, 15, 250,
        u"https://veltan.example/products/vt-ip-12-6-rs/"},
    {NoBox, u"ВТ-ИП 12-6 Р (АКБ 2×26 А*ч)", 6, 0.09, 52, I::Relay, 15, 250,
        u"https://veltan.example/products/vt-ip-12-6-r/"},
    {NoBox, u"ВТ-ИП 12-6 RS (АКБ 2×40 А*ч)", 6, 0.07, 80, I::Rs485, 15, 250,
        u"https://veltan.example/products/vt-ip-12-6-rs/"},
    {NoBox, u"ВТ-ИП 12-6 Р (АКБ 2×40 А*ч)", 6, 0.09, 80, I::Relay, 15, 250,
        u"https://veltan.example/products/vt-ip-12-6-r/"},
    {0, u"ВТ-ИП 12-8 Р", 8, 0.09, 17, I::Relay, 15, 250, u"https://veltan.example/products/vt-ip-12-8-r/"},
    {1, u"ВТ-ИП 12-8 ОК", 8, 0.06, 17, I::OpenCollector, 15, 250, u"https://veltan.example/products/vt-ip-12-8-ok/"},
}};

// Fields run in the same order as in the 12 V table. The battery figure is the capacity at the
// supply's voltage: a 2×26 А*ч fit counts as 26 Ah here but as 52 Ah at 12 V, because batteries in
// series add voltage, not capacity. Rows with a box use positions 2 and 3 here, and 0 and 1 in the
// 12 V table; a 7 Ah supply with its 17 Ah box comes to 24 Ah. A row missing from the initialiser
// would still compile and leave a zeroed entry whose boxIndex 0 names a real box.
constexpr std::array<PowerSupplyModel, PowerSupplies24VCount> Supplies24V{{
    {NoBox, u"ВТ-ИП 24-1 ОК-М", 1, 0.04, 4.5, I::OpenCollector, 5, 80,
        u"https://veltan.example/products/vt-ip-24-1-ok-m/"},
    {NoBox, u"ВТ-ИП 24-1 Р", 1, 0.04, 7, I::Relay, 5, 80, u"https://veltan.example/products/vt-ip-24-1-r/"},
    {NoBox, u"ВТ-ИП 24-1 ОК", 1, 0.04, 7, I::OpenCollector, 5, 80, u"https://veltan.example/products/vt-ip-24-1-ok/"},
    {NoBox, u"ВТ-ИП 24-2 RS", 2, 0.04, 7, I::Rs485, 10, 110, u"https://veltan.example/products/vt-ip-24-2-rs/"},
    {NoBox, u"ВТ-ИП 24-2 RS-Т", 2, 0.04, 7, I::Rs485, 10, 110, u"https://veltan.example/products/vt-ip-24-2-rs-t/"},
    {NoBox, u"ВТ-ИП 24-2 RS исп. 17", 2, 0.04, 17, I::Rs485, 10, 120,
        u"https://veltan.example/products/vt-ip-24-2-rs17/"},
    {3, u"ВТ-ИП 24-3 Р", 3, 0.03, 7, I::Relay, 10, 200, u"https://veltan.example/products/vt-ip-24-3-r/"},
    {2, u"ВТ-ИП 24-3 Р-Т", 3, 0.03, 7, I::Relay, 10, 200, u"https://veltan.example/products/vt-ip-24-3-r-t/"},
    {3, u"ВТ-ИП 24-3 ОК", 3, 0.03, 7, I::OpenCollector, 10, 200, u"https://veltan.example/products/vt-ip-24-3-ok/"},
    {NoBox, u"ВТ-ИП 24-4 RS (АКБ 2×26 А*ч)", 4, 0.08, 26, I::Rs485, 15, 250,
        u"https://veltan.example/products/vt-ip-24-4-rs/"},
    {NoBox, u"ВТ-ИП 24-4 Р (АКБ 2×26 А*ч)", 4, 0.07, 26, I::Relay, 15, 250,
        u"https://veltan.example/products/vt-ip-24-4-r/"},
    {NoBox, u"ВТ-ИП 24-4 RS (АКБ 2×40 А*ч)", 4, 0.08, 40, I::Rs485, 15, 250,
        u"https://veltan.example/products/vt-ip-24-4-rs/"},
    {NoBox, u"ВТ-ИП 24-4 Р (АКБ 2×40 А*ч)", 4, 0.07, 40, I::Relay, 15, 250,
        u"https://veltan.example/products/vt-ip-24-4-r/"},
}};

// BOX-1 and BOX-3 are one box line, BOX-2 and BOX-4 another; each line has one page.
constexpr std::array<BatteryBox, BatteryBoxCount> Boxes{{
    {u"БАКБ ВТ-12/34", 34, u"https://veltan.example/products/bakb-vt/"},
    {u"БАКБ ВТ-12/34К", 34, u"https://veltan.example/products/bakb-vt-k/"},
    {u"БАКБ ВТ-24/17", 17, u"https://veltan.example/products/bakb-vt/"},
    {u"БАКБ ВТ-24/17К", 17, u"https://veltan.example/products/bakb-vt-k/"},
}};

// Indexed by the numeric value of InterfaceKind, so the order must follow the enum: Relay is 1 and
// gives the second name. Only the range is asserted later, so swapped entries would mislabel
// supplies without any error.
constexpr std::array<QStringView, InterfaceKindCount> InterfaceKindNames{{
    u"RS-485",
    u"Реле",
    u"Открытый коллектор",
    u"Без интерфейса",
}};

} // namespace

// The span takes its length from the array, so callers can loop over it without using the count
// constant.
std::span<const PowerSupplyModel> powerSupplies12V()
{
    return Supplies12V;
}

std::span<const PowerSupplyModel> powerSupplies24V()
{
    return Supplies24V;
}

// A row index means something only together with the voltage it was taken at. Index 20 is a valid
// row at 12 V but lies past the 13 rows of the 24 V table, so indices must be worked out again
// when the voltage changes.
std::span<const PowerSupplyModel> activeSupplyTable(int voltage)
{
    return voltage == 12 ? powerSupplies12V() : powerSupplies24V();
}

const BatteryBox &batteryBox(int position)
{
    // The assert vanishes in builds with NDEBUG, and operator[] does no check of its own. A
    // position of -1 would then turn into a huge unsigned index, so callers must rule it out
    // first.
    assert(position >= 0 && position < BatteryBoxCount);
    return Boxes[static_cast<std::size_t>(position)];
}

QStringView interfaceKindName(InterfaceKind kind)
{
    // A scoped enum does not convert to a number by itself. The signed type lets the assert below
    // catch negative values as well as too large ones.
    const auto position = static_cast<int>(kind);
    assert(position >= 0 && position < InterfaceKindCount);
    return InterfaceKindNames[static_cast<std::size_t>(position)];
}

} // namespace toko
