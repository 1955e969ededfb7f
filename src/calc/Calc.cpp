#include "calc/Calc.h"

#include "catalogue/SupplyCatalogue.h"
#include "model/NumberFormat.h"

namespace toko {
namespace {

constexpr std::array<QStringView, ResultRowCount> ResultCaptions{{
    u"Сумарный ток всех приборов = ",
    u"Минимальная емкость АКБ = ",
    u"Мощность тепловыделения оборудования = ",
    u"Мощность тепловыделения РИП = ",
    u"Общая мощность тепловыделения = ",
    u"Мощность РИП потребляемая от сети = ",
}};

const QString AmpereSuffix = QStringLiteral(" А");
const QString AmpereHourSuffix = QStringLiteral(" А*ч");
const QString WattSuffix = QStringLiteral(" Вт");
const QString VoltAmpereSuffix = QStringLiteral(" ВА");

// Interface kinds listed in each of the three passes.
bool belongsToPass(InterfaceKind interfaceKind, int pass)
{
    switch (pass) {
    case 1:
        return interfaceKind == InterfaceKind::Rs485;
    case 2:
        return interfaceKind == InterfaceKind::Relay;
    default:
        return interfaceKind == InterfaceKind::OpenCollector || interfaceKind == InterfaceKind::NoInterface;
    }
}

std::span<const PowerSupplyModel> tableOf(const Workspace &workspace)
{
    return activeSupplyTable(workspace.project.settings.supplyVoltage);
}

QString resultText(const Workspace &workspace, double value, const QString &suffix)
{
    return FormatResult(value, workspace.project.decimalSeparator) + suffix;
}

void showPair(Workspace &workspace, int row, double standby, double alarm, const QString &suffix)
{
    auto &cells = workspace.display.results[static_cast<std::size_t>(row)];
    cells.standby = resultText(workspace, standby, suffix);
    cells.alarm = resultText(workspace, alarm, suffix);
}

void showMinimumCapacity(Workspace &workspace)
{
    workspace.display.results[MinCapacityRow].standby
        = resultText(workspace, workspace.result.minBatteryCapacity, AmpereHourSuffix);
}

double shownCurrent(const QString &text, QChar separator)
{
    // The row texts were written by refreshRow; they always read back.
    return parseFixed(text, separator).value_or(0.0);
}

} // namespace

QStringView resultCaption(int row)
{
    return ResultCaptions[static_cast<std::size_t>(row)];
}

QStringView normalListingCaption()
{
    return u"Возможно использовать следующие источники резервированного питания:";
}

QStringView recommendationCaption()
{
    return u"Для увеличения надежности системы рекомендуется распределить приборы на меньшие группы";
}

BatteryConditions batteryConditionsOf(const ProjectSettings &settings)
{
    return {standbyHoursAt(settings.standbyTimeIndex), alarmHoursAt(settings.alarmTimeIndex), settings.batteryFactorK,
        settings.temperatureIndex};
}

double requiredCapacity(const BatteryConditions &c, double standbyCurrent, double alarmCurrent, double nominalCapacity)
{
    const double K = c.batteryFactorK;
    const double standbyRate = standbyCurrent / nominalCapacity;
    const double alarmRate = alarmCurrent / nominalCapacity;
    const double kS = K * availabilityFactor(c.temperatureIndex, standbyRate);
    const double kA = K * availabilityFactor(c.temperatureIndex, alarmRate);
    const double T = c.standbyHours + c.alarmHours;
    const double wS = c.standbyHours / T;
    const double wA = c.alarmHours / T;
    return (wS * standbyCurrent + wA * alarmCurrent) * T / (kS * wS + kA * wA);
}

CapacitySearch findStandardCapacity(const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent)
{
    CapacitySearch search;
    for (int p = 0; p < StandardCapacityCount; ++p) {
        const double capacity = StandardCapacities[static_cast<std::size_t>(p)];
        search.lastRequired = requiredCapacity(conditions, standbyCurrent, alarmCurrent, capacity);
        if (search.lastRequired <= capacity) {
            search.position = p;
            return search;
        }
    }
    return search;
}

void ClearResults(Workspace &workspace)
{
    BudgetDisplay &display = workspace.display;
    for (auto &cells : display.results)
        cells = {};
    display.caption = normalListingCaption().toString();
    display.captionIsRecommendation = false;
    for (auto &row : display.listing) {
        const int keptBox = row.boxIndex;
        row = {};
        row.boxIndex = keptBox;
    }
    display.chosenRow = -1;
}

void CalculateBudget(Workspace &workspace, bool fullMode)
{
    ClearResults(workspace);
    Project &project = workspace.project;
    if (project.selection.rows.empty())
        return;

    BudgetResult &result = workspace.result;
    const ProjectSettings &settings = project.settings;
    result.voltage = settings.supplyVoltage == 12 ? 12.0 : 24.0;
    workspace.display.scannedRowCount = static_cast<int>(tableOf(workspace).size());
    result.standbyHours = standbyHoursAt(settings.standbyTimeIndex);
    result.alarmHours = alarmHoursAt(settings.alarmTimeIndex);

    double standby = settings.extraLoadStandby * 0.001;
    double alarm = settings.extraLoadAlarm * 0.001;
    for (const SelectedDevice &row : project.selection.rows) {
        standby = standby + shownCurrent(row.unitStandby, project.decimalSeparator) * row.quantity;
        alarm = alarm + shownCurrent(row.unitAlarm, project.decimalSeparator) * row.quantity;
    }
    result.standbyCurrent = standby;
    result.alarmCurrent = alarm;
    result.standbyPower = result.voltage * standby;
    result.alarmPower = result.voltage * alarm;

    AssessSupplies(workspace);
    UpdateMinimumCapacity(workspace, 0);

    showPair(workspace, TotalCurrentRow, standby, alarm, AmpereSuffix);
    showMinimumCapacity(workspace);
    if (fullMode) {
        showPair(workspace, EquipmentHeatRow, result.standbyPower, result.alarmPower, WattSuffix);
        ShowListing(workspace);
        project.calculationDue = false;
    } else {
        ShowListingCaption(workspace);
    }
}

void AssessSupplies(Workspace &workspace)
{
    const auto table = tableOf(workspace);
    const BatteryConditions conditions = batteryConditionsOf(workspace.project.settings);
    const double standby = workspace.result.standbyCurrent;
    const double alarm = workspace.result.alarmCurrent;
    std::size_t listed = 0;

    for (int pass = 1; pass <= 3; ++pass) {
        for (std::size_t s = 0; s < table.size(); ++s) {
            const PowerSupplyModel &supply = table[s];
            // The search runs for every supply in every pass: when nothing suits, the
            // capacity shown is the one left by the very last search.
            const CapacitySearch search
                = findStandardCapacity(conditions, standby + supply.ownCurrent, alarm + supply.ownCurrent);
            workspace.result.minBatteryCapacity = search.lastRequired;

            const bool qualifies = supply.outputCurrent >= alarm && belongsToPass(supply.interfaceKind, pass);
            if (!qualifies || search.position < 0)
                continue;
            const double needed = StandardCapacities[static_cast<std::size_t>(search.position)];
            SupplyListRow &row = workspace.display.listing[listed];
            if (supply.batteryCapacity >= needed) {
                row.supplyIndex = static_cast<int>(s);
                row.boxIndex = -1;
                ++listed;
            } else if (supply.boxIndex >= 0
                && supply.batteryCapacity + batteryBox(supply.boxIndex).capacity >= needed) {
                row.supplyIndex = static_cast<int>(s);
                row.boxIndex = supply.boxIndex;
                ++listed;
            }
        }
    }
}

void UpdateMinimumCapacity(Workspace &workspace, int listingPosition)
{
    const SupplyListRow &row = workspace.display.listing[static_cast<std::size_t>(listingPosition)];
    if (row.supplyIndex < 0)
        return;
    const PowerSupplyModel &supply = tableOf(workspace)[static_cast<std::size_t>(row.supplyIndex)];
    double capacity = supply.batteryCapacity;
    if (row.boxIndex >= 0)
        capacity = capacity + batteryBox(row.boxIndex).capacity;
    workspace.result.minBatteryCapacity = requiredCapacity(batteryConditionsOf(workspace.project.settings),
        workspace.result.standbyCurrent + supply.ownCurrent, workspace.result.alarmCurrent + supply.ownCurrent,
        capacity);
}

void ShowListingCaption(Workspace &workspace)
{
    BudgetDisplay &display = workspace.display;
    const bool none = display.listing[0].supplyIndex < 0;
    display.caption = (none ? recommendationCaption() : normalListingCaption()).toString();
    display.captionIsRecommendation = none;
}

void ShowListing(Workspace &workspace)
{
    ShowListingCaption(workspace);
    const auto table = tableOf(workspace);
    const QChar separator = workspace.project.decimalSeparator;
    for (std::size_t i = 0; i < table.size() && i < workspace.display.listing.size(); ++i) {
        SupplyListRow &row = workspace.display.listing[i];
        if (row.supplyIndex < 0)
            break;
        const PowerSupplyModel &supply = table[static_cast<std::size_t>(row.supplyIndex)];
        row.supplyLink = supply.name.toString();
        row.supplyUrl = supply.link.toString();
        double capacity = supply.batteryCapacity;
        if (row.boxIndex >= 0) {
            const BatteryBox &box = batteryBox(row.boxIndex);
            row.plusText = QStringLiteral(" + ");
            row.boxLink = box.name.toString();
            row.boxUrl = box.link.toString();
            capacity = supply.batteryCapacity + box.capacity;
        }
        row.capacityCell = QStringLiteral(" АКБ = ") + formatListingValue(capacity, separator) + AmpereHourSuffix;
        row.outputCell = QStringLiteral("Iout = ") + formatListingValue(supply.outputCurrent, separator) + AmpereSuffix;
        row.interfaceCell = QLatin1Char(' ') + interfaceKindName(supply.interfaceKind).toString();
        row.choiceVisible = true;
    }
}

void ChooseSupply(Workspace &workspace, int k)
{
    if (k < 0 || k >= SupplyListRowCount)
        return;
    SupplyListRow &chosen = workspace.display.listing[static_cast<std::size_t>(k)];
    if (chosen.supplyIndex < 0)
        return;
    const PowerSupplyModel &supply = tableOf(workspace)[static_cast<std::size_t>(chosen.supplyIndex)];
    BudgetResult &r = workspace.result;
    const double U = r.voltage;
    const double Ps = r.standbyPower;
    const double Pa = r.alarmPower;

    double mS = supply.idleMainsPower
        + (supply.fullMainsPower - supply.idleMainsPower) * r.standbyCurrent / supply.outputCurrent;
    double mA = supply.idleMainsPower
        + (supply.fullMainsPower - supply.idleMainsPower) * r.alarmCurrent / supply.outputCurrent;
    const double hS = 0.2 * Ps + 0.15 * mS + U * supply.ownCurrent;
    const double hA = 0.2 * Pa + 0.15 * mA + U * supply.ownCurrent;
    const double tS = Ps + hS;
    const double tA = Pa + hA;
    if (1.2 * tS > mS)
        mS = 1.2 * tS;
    if (1.2 * tA > mA)
        mA = 1.2 * tA;
    UpdateMinimumCapacity(workspace, k);

    r.supplyHeatStandby = hS;
    r.supplyHeatAlarm = hA;
    r.totalHeatStandby = tS;
    r.totalHeatAlarm = tA;
    r.mainsPowerStandby = mS;
    r.mainsPowerAlarm = mA;

    showMinimumCapacity(workspace);
    showPair(workspace, SupplyHeatRow, hS, hA, WattSuffix);
    showPair(workspace, TotalHeatRow, tS, tA, WattSuffix);
    showPair(workspace, MainsPowerRow, mS, mA, VoltAmpereSuffix);

    for (auto &row : workspace.display.listing)
        row.choiceChecked = false;
    chosen.choiceChecked = true;
    workspace.display.chosenRow = k;
}

int listedSupplyCount(const BudgetDisplay &display)
{
    int count = 0;
    while (count < SupplyListRowCount && display.listing[static_cast<std::size_t>(count)].supplyIndex >= 0)
        ++count;
    return count;
}

} // namespace toko
