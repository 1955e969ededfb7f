/*
 * Runs the budget for every group of a site, then turns the outcomes into a summary with site
 * totals and a merged equipment list. calculateSite returns one entry per group in site order, and
 * summarizeSite and listSiteEquipment pair the two lists by index, so the site's groups must not
 * be reordered in between. Both take a group's state from stateOf and its supply from the row
 * chosen in the calculated workspace, not from the stored SiteGroup::supply. Only a group in state
 * Ready contributes a supply, batteries and a box.
 */
#include "site/SiteCalculation.h"

#include "catalogue/AddressableCatalogue.h"
#include "catalogue/DeviceCatalogue.h"
#include "model/NumberFormat.h"

#include <QMap>
#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace toko {

// Supply and box must both match: the same supply listed with another box is a different choice.
// The result is -1 when nothing is chosen or the pair is no longer listed.
int listingRowOf(const BudgetDisplay &display, const SupplyChoice &choice)
{
    if (!choice.isChosen())
        return -1;
    for (int k = 0; k < listedSupplyCount(display); ++k) {
        const SupplyListRow &row = display.listing[static_cast<std::size_t>(k)];
        if (row.supplyIndex == choice.supplyIndex && row.boxIndex == choice.boxIndex)
            return k;
    }
    return -1;
}

// The reverse of listingRowOf: from the chosen row back to catalogue positions. A chosen row
// outside the listed ones gives the default choice, which isChosen() reports as none.
SupplyChoice chosenSupplyOf(const Workspace &workspace)
{
    const int k = workspace.display.chosenRow;
    if (k < 0 || k >= listedSupplyCount(workspace.display))
        return {};
    const SupplyListRow &row = workspace.display.listing[static_cast<std::size_t>(k)];
    return {row.supplyIndex, row.boxIndex};
}

CalculatedGroup calculateGroup(const SiteGroup &group, QChar decimalSeparator)
{
    // As the window shows a project from a file and then runs "Рассчитать" and picks the supply.
    CalculatedGroup calculated;
    Workspace &ws = calculated.workspace;
    ws.project = group.project;
    ws.decimalSeparator = decimalSeparator;
    CalculateBudget(ws, false);
    // A group without rows gets the refresh only; its full result keeps its initial values and no
    // supply is picked.
    if (!ws.project.canSave())
        return calculated;
    CalculateBudget(ws, true);
    // Copied before a supply is picked, so full holds the calculation's own figures while
    // ws.result goes on to serve the chosen supply. summarizeSite reads both.
    calculated.full = ws.result;
    // A stored choice that is no longer listed is passed over, not replaced by a similar supply.
    if (const int k = listingRowOf(ws.display, group.supply); k >= 0)
        ChooseSupply(ws, k);
    return calculated;
}

std::vector<CalculatedGroup> calculateSite(const Site &site, QChar decimalSeparator)
{
    std::vector<CalculatedGroup> groups;
    groups.reserve(site.groups.size());
    for (const SiteGroup &group : site.groups)
        groups.push_back(calculateGroup(group, decimalSeparator));
    return groups;
}

namespace {

constexpr int BatteryVoltage = 12;

// How the capacity of a set is made of standard 12 V batteries: strings in parallel of one size.
struct Strings {
    // The capacity of the whole set, in A*h.
    double total;
    int strings;
};
// Dividing gives the size of one battery: 34 is two strings of 17, 52 two of 26 and 80 two of 40.
// A capacity not in this table counts as a single string.
constexpr std::array<Strings, 3> ParallelSets{{{34, 2}, {52, 2}, {80, 2}}};

// Batteries in series make up the voltage and parallel strings the capacity. For 34 A*h at 24 V:
// 24 / 12 = 2 in series, times 2 strings, gives 4 batteries of 12 V 17 A*h.
BatterySet batteriesOf(double capacity, int voltage)
{
    int strings = 1;
    for (const Strings &set : ParallelSets)
        if (capacity == set.total)
            strings = set.strings;
    // The lower bound keeps at least one battery in the set when the voltage is below 12.
    const int series = std::max(1, voltage / BatteryVoltage);
    return {series * strings, BatteryVoltage, capacity / strings};
}

// Takes positions counted from 0 and prints them from 1; the set has already sorted them and
// dropped repeats. {0, 2} gives "Группы 1, 3" and {2} gives "Группа 3".
QString groupNumbers(const std::set<int> &groups)
{
    QStringList numbers;
    for (int g : groups)
        numbers << QString::number(g + 1);
    return (groups.size() == 1 ? QStringLiteral("Группа ") : QStringLiteral("Группы ")) + numbers.join(u", ");
}

// A device name of this catalogue ends in its model ("Пульт контроля … ВТ-ПКИ"): the words
// before it name the device, the model is its type.
std::pair<QString, QString> nameAndType(const QString &displayName)
{
    const QStringList words = displayName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Starts at the second word, so a name that begins with its model stays whole with an empty
    // type, and the name part is never empty when a split is made. Words after the model go into
    // the type with it.
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words[i].startsWith(u"ВТ-") || words[i].startsWith(u"ВТА-"))
            return {words.first(i).join(QLatin1Char(' ')), words.sliced(i).join(QLatin1Char(' '))};
    return {displayName, QString()};
}

const QString Supplier = QStringLiteral("Велтан");
const QString Piece = QStringLiteral("шт.");

} // namespace

BatterySet supplyBatteries(const PowerSupplyModel &supply, int voltage)
{
    return batteriesOf(supply.batteryCapacity, voltage);
}

BatterySet boxBatteries(const BatteryBox &box, int voltage)
{
    return batteriesOf(box.capacity, voltage);
}

// Format 'g' drops trailing zeros: 17.0 prints as "17", and 7.2 as "7,2" with a comma separator.
QString batterySetText(const BatterySet &set, QChar decimalSeparator)
{
    QString capacity = QString::number(set.capacity, 'g', 6);
    capacity.replace(QLatin1Char('.'), decimalSeparator);
    // listSiteEquipment cuts the first four characters off this text for a set of one, so the
    // count and the " × " must stay at its start.
    return QStringLiteral("%1 × %2 В %3 А*ч").arg(set.count).arg(set.nominalVoltage).arg(capacity);
}

QString groupStateText(GroupState state)
{
    switch (state) {
    case GroupState::Ready:
        return {};
    case GroupState::NoRows:
        return QStringLiteral("нет приборов");
    case GroupState::NoSupplyFits:
        return QStringLiteral("нет подходящего РИП");
    case GroupState::NoSupplyChosen:
        return QStringLiteral("РИП не выбран");
    }
    return {};
}

namespace {

// The order of the tests decides the reason given: a group without rows is NoRows whatever its
// listing holds, and a missing choice counts only when there was something to choose from.
GroupState stateOf(const CalculatedGroup &group)
{
    const Workspace &ws = group.workspace;
    if (!ws.project.canSave())
        return GroupState::NoRows;
    if (listedSupplyCount(ws.display) == 0)
        return GroupState::NoSupplyFits;
    if (chosenSupplyOf(ws).isChosen())
        return GroupState::Ready;
    return GroupState::NoSupplyChosen;
}

} // namespace

SiteSummary summarizeSite(const Site &site, const std::vector<CalculatedGroup> &groups)
{
    SiteSummary summary;
    summary.groups.reserve(site.groups.size());
    // Stops at the shorter list, so a calculation made for fewer groups is not read past its end.
    for (std::size_t g = 0; g < site.groups.size() && g < groups.size(); ++g) {
        const Workspace &ws = groups[g].workspace;
        const BudgetResult &full = groups[g].full;
        GroupSummary line;
        line.name = site.groups[g].name;
        line.voltage = ws.project.settings.supplyVoltage;
        line.state = stateOf(groups[g]);
        line.standbyCurrent = full.standbyCurrent;
        line.alarmCurrent = full.alarmCurrent;
        line.minCapacity = ws.result.minBatteryCapacity;
        // These heat figures stand for a group without a supply, so it still adds to the site
        // totals. A Ready group replaces them below with the totals of ws.result.
        line.heatStandby = full.standbyPower;
        line.heatAlarm = full.alarmPower;
        if (line.state == GroupState::Ready) {
            const SupplyChoice choice = chosenSupplyOf(ws);
            // The index is a position in the table of the group's own voltage and means nothing in
            // another. Ready guarantees that it is not negative.
            const PowerSupplyModel &supply
                = activeSupplyTable(line.voltage)[static_cast<std::size_t>(choice.supplyIndex)];
            line.supplyName = supply.name.toString();
            line.batteriesText = batterySetText(supplyBatteries(supply, line.voltage), ws.decimalSeparator);
            // A box adds its own set to the text, so the two sets may differ in count and
            // capacity.
            if (choice.boxIndex >= 0) {
                const BatteryBox &box = batteryBox(choice.boxIndex);
                line.batteriesText += QStringLiteral(" + %1: %2")
                                          .arg(box.name.toString(),
                                              batterySetText(boxBatteries(box, line.voltage), ws.decimalSeparator));
            }
            line.reserveHours = ws.result.reserveHours;
            line.heatStandby = ws.result.totalHeatStandby;
            line.heatAlarm = ws.result.totalHeatAlarm;
            // Mains power is filled in only for a Ready group.
            line.mainsStandby = ws.result.mainsPowerStandby;
            line.mainsAlarm = ws.result.mainsPowerAlarm;
            ++summary.readyGroups;
        }
        // Currents at different voltages cannot be added meaningfully, so each voltage has its own
        // sum; any voltage other than 12 goes to the 24 V one. Heat and mains power are power
        // figures and share one sum each.
        if (line.voltage == 12) {
            summary.standbyCurrent12V += line.standbyCurrent;
            summary.alarmCurrent12V += line.alarmCurrent;
        } else {
            summary.standbyCurrent24V += line.standbyCurrent;
            summary.alarmCurrent24V += line.alarmCurrent;
        }
        summary.heatStandby += line.heatStandby;
        summary.heatAlarm += line.heatAlarm;
        summary.mainsStandby += line.mainsStandby;
        summary.mainsAlarm += line.mainsAlarm;
        summary.groups.push_back(std::move(line));
    }
    return summary;
}

QStringList equipmentColumnTitles()
{
    return {QStringLiteral("Поз."), QStringLiteral("Наименование и техническая характеристика"),
        QStringLiteral("Тип, марка, обозначение документа"), QStringLiteral("Поставщик"), QStringLiteral("Ед. изм."),
        QStringLiteral("Кол."), QStringLiteral("Примечание")};
}

QString equipmentSectionTitle(EquipmentSection section)
{
    switch (section) {
    case EquipmentSection::Supplies:
        return QStringLiteral("Источники электропитания");
    case EquipmentSection::Batteries:
        return QStringLiteral("Аккумуляторные батареи");
    case EquipmentSection::Boxes:
        return QStringLiteral("Боксы аккумуляторных батарей");
    case EquipmentSection::Devices:
        return QStringLiteral("Приборы и устройства");
    }
    return {};
}

namespace {

// One merged line in the making. Quantities add up while a group is noted once: add(2, 0), add(3,
// 0) and add(1, 2) give 6 with groups {0, 2}.
struct Count {
    int quantity = 0;
    std::set<int> groups;

    void add(int n, int group)
    {
        quantity += n;
        groups.insert(group);
    }
};

QString groupWarning(int position, const SiteGroup &group, GroupState state)
{
    // Both values go into one arg() call, which is why the number is made a string first: a "%1"
    // inside a group's name then stays as typed instead of being filled in.
    const QString head = QStringLiteral("Группа %1 «%2»: ").arg(QString::number(position + 1), group.name);
    switch (state) {
    case GroupState::NoRows:
        return head + QStringLiteral("в группе нет приборов, источник питания не выбран.");
    case GroupState::NoSupplyFits:
        return head
            + QStringLiteral(
                "ни один источник питания не обеспечивает группу; РИП и АКБ группы в спецификацию не вошли.");
    case GroupState::NoSupplyChosen:
        return head + QStringLiteral("источник питания не выбран; РИП и АКБ группы в спецификацию не вошли.");
    case GroupState::Ready:
        break;
    }
    return {};
}

} // namespace

EquipmentList listSiteEquipment(const Site &site, const std::vector<CalculatedGroup> &groups)
{
    // Keys order the lines: supplies by voltage table and position, batteries by voltage and
    // capacity, boxes by position, devices by catalogue position then name.
    std::map<std::pair<int, int>, Count> supplies; // voltage, index
    // A capacity as key needs exact equality, which halving keeps: a 34 A*h set split into 17
    // falls on the same line as a single 17 A*h battery.
    std::map<std::pair<int, double>, Count> batteries; // nominal voltage, capacity
    std::map<int, Count> boxes;
    std::map<std::pair<int, QString>, Count> devices; // catalogue index, name (user devices differ by name)
    // Kept apart from devices because these positions belong to another catalogue and could
    // coincide with its indexes.
    std::map<int, Count> lineDevices; // addressable position

    EquipmentList equipment;
    for (std::size_t g = 0; g < site.groups.size() && g < groups.size(); ++g) {
        const int group = static_cast<int>(g);
        const Workspace &ws = groups[g].workspace;
        // Devices are counted before the state is tested, so a group without a supply still has
        // them in the list; only its supply, batteries and box are left out, with a warning.
        for (const SelectedDevice &row : ws.project.selection.rows) {
            devices[{row.catalogueIndex, row.displayName}].add(row.quantity, group);
            for (int i = 0; i < row.lineCount && i < MaxLineEntries; ++i) {
                const int type = row.lineDeviceType[static_cast<std::size_t>(i)];
                const int count = row.lineDeviceQty[static_cast<std::size_t>(i)];
                // Entries with a type outside the catalogue or without a quantity are skipped. The
                // count is per device, so a row of 2 devices with 10 detectors each adds 20.
                if (type >= 0 && type < AddressableDeviceCount && count > 0)
                    lineDevices[type].add(row.quantity * count, group);
            }
        }
        const GroupState state = stateOf(groups[g]);
        if (state != GroupState::Ready) {
            equipment.warnings << groupWarning(group, site.groups[g], state);
            continue;
        }
        const int voltage = ws.project.settings.supplyVoltage;
        const SupplyChoice choice = chosenSupplyOf(ws);
        const PowerSupplyModel &supply = activeSupplyTable(voltage)[static_cast<std::size_t>(choice.supplyIndex)];
        supplies[{voltage, choice.supplyIndex}].add(1, group);
        const BatterySet own = supplyBatteries(supply, voltage);
        // Counted in single batteries, not sets, and merged with those of the box: a 34 A*h supply
        // and a 34 A*h box at 24 V give 4 + 4 = 8 of 17 A*h.
        batteries[{own.nominalVoltage, own.capacity}].add(own.count, group);
        if (choice.boxIndex >= 0) {
            boxes[choice.boxIndex].add(1, group);
            const BatterySet inBox = boxBatteries(batteryBox(choice.boxIndex), voltage);
            batteries[{inBox.nominalVoltage, inBox.capacity}].add(inBox.count, group);
        }
    }

    // calculateSite gives every group the same separator, so the first one serves. With no groups
    // there are no lines to format.
    const QChar separator = groups.empty() ? QLatin1Char(',') : groups.front().workspace.decimalSeparator;
    auto add
        = [&equipment](EquipmentSection section, QString name, QString type, QString supplier, const Count &count) {
              EquipmentLine line;
              line.section = section;
              // Taken from the size before the line is appended, so positions run from 1 without a
              // break across the sections. The order of the loops below is therefore the order of
              // the list.
              line.position = static_cast<int>(equipment.lines.size()) + 1;
              line.name = std::move(name);
              line.type = std::move(type);
              line.supplier = std::move(supplier);
              line.unit = Piece;
              line.quantity = count.quantity;
              line.note = groupNumbers(count.groups);
              equipment.lines.push_back(std::move(line));
          };
    for (const auto &[key, count] : supplies) {
        const PowerSupplyModel &supply = activeSupplyTable(key.first)[static_cast<std::size_t>(key.second)];
        QString output = QString::number(supply.outputCurrent, 'g', 6);
        output.replace(QLatin1Char('.'), separator);
        add(EquipmentSection::Supplies,
            QStringLiteral("Источник вторичного электропитания резервированный, %1 В, %2 А").arg(key.first).arg(output),
            supply.name.toString(), Supplier, count);
    }
    // The key holds one battery's voltage and capacity, so the text is built for a set of one. The
    // supplier is left empty.
    for (const auto &[key, count] : batteries) {
        const QString set = batterySetText({1, key.first, key.second}, separator).mid(4); // without "1 × "
        add(EquipmentSection::Batteries, QStringLiteral("Батарея аккумуляторная свинцово-кислотная, ") + set,
            QStringLiteral("АКБ ") + set, QString(), count);
    }
    for (const auto &[index, count] : boxes) {
        const BatteryBox &box = batteryBox(index);
        QString capacity = QString::number(box.capacity, 'g', 6);
        capacity.replace(QLatin1Char('.'), separator);
        add(EquipmentSection::Boxes, QStringLiteral("Бокс для аккумуляторных батарей, %1 А*ч").arg(capacity),
            box.name.toString(), Supplier, count);
    }
    for (const auto &[key, count] : devices) {
        // A user's own device gets no supplier; the catalogue's devices do.
        const bool own = key.first == UserDeviceCatalogueIndex;
        auto [name, type] = nameAndType(key.second);
        // Happens only when the row's display name is itself empty, as a split always leaves at
        // least one word here.
        if (name.isEmpty())
            name = QStringLiteral("Устройство пользователя без названия");
        add(EquipmentSection::Devices, name, type, own ? QString() : Supplier, count);
    }
    // These follow the other devices in the same section and continue its numbering.
    for (const auto &[index, count] : lineDevices) {
        auto [name, type] = nameAndType(addressableDevice(index).name.toString());
        add(EquipmentSection::Devices, name, type, Supplier, count);
    }
    return equipment;
}

} // namespace toko
