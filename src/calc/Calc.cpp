#include "calc/Calc.h"

#include "catalogue/SupplyCatalogue.h"
#include "model/NumberFormat.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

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

// Constants, so that their lengths are counted once, by the compiler.
constexpr QStringView NormalListingCaption = u"Возможно использовать следующие источники резервированного питания:";
constexpr QStringView RecommendationCaption
    = u"Для увеличения надежности системы рекомендуется распределить приборы на меньшие группы";
constexpr QStringView ReserveCaption = u"Время работы от АКБ выбранного РИП = ";

constexpr QStringView AmpereSuffix = u" А";
constexpr QStringView AmpereHourSuffix = u" А*ч";
constexpr QStringView WattSuffix = u" Вт";
constexpr QStringView VoltAmpereSuffix = u" ВА";
constexpr QStringView HourSuffix = u" ч";

constexpr int MaxReserveTenths = 9999; // 999.9 h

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

// prefix, the number as formatFixed shows it and suffix, built with one allocation.
QString numberText(QStringView prefix, double value, int decimals, QChar separator, QStringView suffix)
{
    std::array<char16_t, FixedTextCapacity> number; // written before it is read
    const qsizetype numberSize = writeFixed(number.data(), value, decimals, separator);
    QString text(prefix.size() + numberSize + suffix.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    // copy_n, not memcpy: an empty view may hold no pointer at all.
    const auto put = [&out](const char16_t *from, qsizetype size) { out = std::copy_n(from, size, out); };
    put(prefix.utf16(), prefix.size());
    put(number.data(), numberSize);
    put(suffix.utf16(), suffix.size());
    return text;
}

QString resultText(const Workspace &workspace, double value, QStringView suffix)
{
    return numberText({}, value, ResultDecimals, workspace.decimalSeparator, suffix);
}

void showPair(Workspace &workspace, int row, double standby, double alarm, QStringView suffix)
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

// Capacity of the battery set a listing row names: the supply's own, plus its box when listed.
double listedCapacity(const PowerSupplyModel &supply, int boxIndex)
{
    if (boxIndex < 0)
        return supply.batteryCapacity;
    return supply.batteryCapacity + batteryBox(boxIndex).capacity;
}

// Reserve time of a listed battery set, with the supply's own current added to both totals as
// for its minimum capacity.
double listedReserveHours(
    const BatteryConditions &conditions, const BudgetResult &r, const PowerSupplyModel &supply, int boxIndex)
{
    return reserveHours(conditions, r.standbyCurrent + supply.ownCurrent, r.alarmCurrent + supply.ownCurrent,
        listedCapacity(supply, boxIndex));
}

// Values worked out for the rows of one listing, by their inputs. Keys match bit for bit, so a
// value found is the one its computation would give again.
template <typename Key, typename Value> class ListingMemo {
public:
    template <typename Compute> const Value &get(const Key &key, Compute compute)
    {
        for (std::size_t i = 0; i < m_size; ++i) {
            if (sameBits(m_keys[i], key))
                return m_values[i];
        }
        assert(m_size < m_keys.size());
        m_keys[m_size] = key;
        m_values[m_size] = compute();
        return m_values[m_size++];
    }

private:
    static bool sameBits(double a, double b)
    {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
    static bool sameBits(const std::pair<double, double> &a, const std::pair<double, double> &b)
    {
        return sameBits(a.first, b.first) && sameBits(a.second, b.second);
    }

    std::array<Key, SupplyListRowCount> m_keys{};
    std::array<Value, SupplyListRowCount> m_values{};
    std::size_t m_size = 0;
};

// Catalogue texts live as long as the program: the listing, rebuilt by every calculation, shares
// them instead of copying.
QString sharedText(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}

// " " and the interface's name, as the listing's interface cell shows it.
const QString &interfaceCellText(InterfaceKind interfaceKind)
{
    static const std::array<QString, InterfaceKindCount> texts = [] {
        std::array<QString, InterfaceKindCount> t;
        for (int k = 0; k < InterfaceKindCount; ++k)
            t[static_cast<std::size_t>(k)]
                = QLatin1Char(' ') + interfaceKindName(static_cast<InterfaceKind>(k)).toString();
        return t;
    }();
    return texts[static_cast<std::size_t>(interfaceKind)];
}

} // namespace

QStringView resultCaption(int row)
{
    return ResultCaptions[static_cast<std::size_t>(row)];
}

QStringView normalListingCaption()
{
    return NormalListingCaption;
}

QStringView recommendationCaption()
{
    return RecommendationCaption;
}

QStringView reserveCaption()
{
    return ReserveCaption;
}

BatteryConditions batteryConditionsOf(const ProjectSettings &settings)
{
    return {standbyHoursAt(settings.standbyTimeIndex), alarmHoursAt(settings.alarmTimeIndex), settings.batteryFactorK,
        settings.temperatureIndex};
}

namespace {

// The requirement from the derated factors and the weights of the two times.
inline double weightedRequirement(
    double standbyCurrent, double alarmCurrent, double kS, double kA, double T, double wS, double wA)
{
    return (wS * standbyCurrent + wA * alarmCurrent) * T / (kS * wS + kA * wA);
}

// What the formula takes of the conditions alone, the same for every current and capacity.
struct TimeWeights {
    double K = 0.0;
    double T = 0.0;
    double wS = 0.0;
    double wA = 0.0;
};

TimeWeights timeWeights(const BatteryConditions &c)
{
    TimeWeights t;
    t.K = c.batteryFactorK;
    t.T = c.standbyHours + c.alarmHours;
    t.wS = c.standbyHours / t.T;
    t.wA = c.alarmHours / t.T;
    return t;
}

// The required-capacity formula, written once; with Record it also keeps every intermediate
// value, without it the calculation's hot path stores nothing.
template <bool Record>
double capacityFormula(const BatteryConditions &c, const TimeWeights &t, double standbyCurrent, double alarmCurrent,
    double nominalCapacity, CapacityWorking *w)
{
    const double standbyRate = standbyCurrent / nominalCapacity;
    const double alarmRate = alarmCurrent / nominalCapacity;
    double standbyFactor = 0.0;
    double alarmFactor = 0.0;
    if constexpr (Record) {
        w->standbyAvailability = availabilityWorking(c.temperatureIndex, standbyRate);
        w->alarmAvailability = availabilityWorking(c.temperatureIndex, alarmRate);
        standbyFactor = w->standbyAvailability.factor;
        alarmFactor = w->alarmAvailability.factor;
    } else {
        standbyFactor = availabilityFactor(c.temperatureIndex, standbyRate);
        alarmFactor = availabilityFactor(c.temperatureIndex, alarmRate);
    }
    const double kS = t.K * standbyFactor;
    const double kA = t.K * alarmFactor;
    const double required = weightedRequirement(standbyCurrent, alarmCurrent, kS, kA, t.T, t.wS, t.wA);
    if constexpr (Record) {
        w->standbyCurrent = standbyCurrent;
        w->alarmCurrent = alarmCurrent;
        w->nominalCapacity = nominalCapacity;
        w->K = t.K;
        w->kS = kS;
        w->kA = kA;
        w->T = t.T;
        w->wS = t.wS;
        w->wA = t.wA;
        w->required = required;
    }
    return required;
}

// The search of findStandardCapacity; requirement(C) is the requiredCapacity at capacity C.
template <typename Requirement> CapacitySearch searchStandardCapacity(Requirement requirement)
{
    CapacitySearch search;
    for (int p = 0; p < StandardCapacityCount; ++p) {
        const double capacity = StandardCapacities[static_cast<std::size_t>(p)];
        search.lastRequired = requirement(capacity);
        if (search.lastRequired <= capacity) {
            search.position = p;
            return search;
        }
    }
    return search;
}

} // namespace

double requiredCapacity(const BatteryConditions &c, double standbyCurrent, double alarmCurrent, double nominalCapacity)
{
    return capacityFormula<false>(c, timeWeights(c), standbyCurrent, alarmCurrent, nominalCapacity, nullptr);
}

CapacityWorking requiredCapacityWorking(
    const BatteryConditions &c, double standbyCurrent, double alarmCurrent, double nominalCapacity)
{
    CapacityWorking working;
    capacityFormula<true>(c, timeWeights(c), standbyCurrent, alarmCurrent, nominalCapacity, &working);
    return working;
}

namespace {

CapacitySearch findStandardCapacity(
    const BatteryConditions &conditions, const TimeWeights &weights, double standbyCurrent, double alarmCurrent)
{
    return searchStandardCapacity([&](double capacity) {
        return capacityFormula<false>(conditions, weights, standbyCurrent, alarmCurrent, capacity, nullptr);
    });
}

} // namespace

CapacitySearch findStandardCapacity(const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent)
{
    return findStandardCapacity(conditions, timeWeights(conditions), standbyCurrent, alarmCurrent);
}

std::vector<CapacityWorking> standardCapacityTrials(
    const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent)
{
    std::vector<CapacityWorking> trials;
    searchStandardCapacity([&](double capacity) {
        trials.push_back(requiredCapacityWorking(conditions, standbyCurrent, alarmCurrent, capacity));
        return trials.back().required;
    });
    return trials;
}

double reserveHours(
    const BatteryConditions &conditions, double standbyCurrent, double alarmCurrent, double nominalCapacity)
{
    const double Is = standbyCurrent;
    const double Ia = alarmCurrent;
    const double C = nominalCapacity;
    if (!(C > 0.0) || !std::isfinite(C) || !(Is >= 0.0) || !(Ia >= 0.0) || !std::isfinite(Is) || !std::isfinite(Ia))
        return 0.0;

    // The availabilities depend on the rates, not on t, so with T = t + Ta the requirement is
    // (Is t + Ia Ta)(t + Ta) / (kS t + kA Ta), and it stays within C exactly where
    // a t^2 + b t + c <= 0: one interval of t, though not one that starts at 0.
    const double K = conditions.batteryFactorK;
    const double kS = K * availabilityFactor(conditions.temperatureIndex, Is / C);
    const double kA = K * availabilityFactor(conditions.temperatureIndex, Ia / C);
    const double Ta = conditions.alarmHours;

    // requiredCapacity at the standby time t, step for step as capacityFormula takes it, with the
    // factors above that do not change with t.
    const auto qualifies = [&](int tenths) {
        const double t = tenths / 10.0;
        const double T = t + Ta;
        return weightedRequirement(Is, Ia, kS, kA, T, t / T, Ta / T) <= C;
    };
    const double a = Is;
    const double b = (Is + Ia) * Ta - C * kS;
    const double c = (Ia * Ta - C * kA) * Ta;

    // The interval's upper end, in the form that does not cancel. When the parabola stays above 0
    // the tenths beside its vertex are still tried: rounding at its foot is settled by the
    // function itself.
    double upper = std::numeric_limits<double>::infinity();
    if (a > 0.0) {
        const double d = b * b - 4.0 * a * c;
        if (d >= 0.0) {
            const double root = std::sqrt(d);
            upper = b <= 0.0 ? (root - b) / (2.0 * a) : (2.0 * c) / (-b - root);
        } else {
            upper = -b / (2.0 * a) + 0.1;
        }
    } else if (b > 0.0) {
        upper = -c / b;
    } else if (b == 0.0 && c > 0.0) {
        return 0.0;
    }
    if (std::isnan(upper))
        return 0.0;

    // Clamped as a double: a far-off end must not overflow the conversion.
    int k = static_cast<int>(std::clamp(std::floor(upper * 10.0), 1.0, double{MaxReserveTenths}));
    if (qualifies(k)) {
        while (k < MaxReserveTenths && qualifies(k + 1))
            ++k;
        return k / 10.0;
    }
    // The estimate is off by rounding only; below the interval's upper end every t down to its
    // lower end qualifies, so a few tenths decide.
    for (int tries = 0; tries < 8 && k > 1; ++tries) {
        if (qualifies(--k))
            return k / 10.0;
    }
    return 0.0;
}

void ClearResults(Workspace &workspace)
{
    BudgetDisplay &display = workspace.display;
    for (auto &cells : display.results)
        cells = {};
    display.caption = sharedText(normalListingCaption());
    display.captionIsRecommendation = false;
    for (auto &row : display.listing) {
        const int keptBox = row.boxIndex;
        row = {};
        row.boxIndex = keptBox;
    }
    display.chosenRow = -1;
    display.reserveLine.clear();
}

void CalculateBudget(Workspace &workspace, bool fullMode)
{
    ClearResults(workspace);
    const Project &project = workspace.project;
    if (project.selection.rows.empty())
        return;

    BudgetResult &result = workspace.result;
    const ProjectSettings &settings = project.settings;
    result.voltage = settings.supplyVoltage == 12 ? 12.0 : 24.0;
    workspace.display.scannedRowCount = static_cast<int>(tableOf(workspace).size());
    result.standbyHours = standbyHoursAt(settings.standbyTimeIndex);
    result.alarmHours = alarmHoursAt(settings.alarmTimeIndex);

    const CurrentPair extra = extraLoadCurrents(settings);
    double standby = extra.standby;
    double alarm = extra.alarm;
    for (const SelectedDevice &row : project.selection.rows) {
        const CurrentPair share = rowCurrents(row);
        standby = standby + share.standby;
        alarm = alarm + share.alarm;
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

    // A supply's search gives the same in every pass, so it runs once per supply.
    const TimeWeights weights = timeWeights(conditions);
    std::array<CapacitySearch, PowerSupplies12VCount> searches{};
    for (std::size_t s = 0; s < table.size() && s < searches.size(); ++s)
        searches[s]
            = findStandardCapacity(conditions, weights, standby + table[s].ownCurrent, alarm + table[s].ownCurrent);

    for (int pass = 1; pass <= 3; ++pass) {
        for (std::size_t s = 0; s < table.size() && s < searches.size(); ++s) {
            const PowerSupplyModel &supply = table[s];
            // Every supply's search counts in every pass: when nothing suits, the capacity shown
            // is the one left by the very last search.
            const CapacitySearch &search = searches[s];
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
    if (const std::optional<CapacityWorking> working = listingCapacityWorking(workspace, listingPosition))
        workspace.result.minBatteryCapacity = working->required;
}

std::optional<CapacityWorking> listingCapacityWorking(const Workspace &workspace, int listingPosition)
{
    if (listingPosition < 0 || listingPosition >= SupplyListRowCount)
        return std::nullopt;
    const SupplyListRow &row = workspace.display.listing[static_cast<std::size_t>(listingPosition)];
    if (row.supplyIndex < 0)
        return std::nullopt;
    const PowerSupplyModel &supply = tableOf(workspace)[static_cast<std::size_t>(row.supplyIndex)];
    double capacity = supply.batteryCapacity;
    if (row.boxIndex >= 0)
        capacity = capacity + batteryBox(row.boxIndex).capacity;
    return requiredCapacityWorking(batteryConditionsOf(workspace.project.settings),
        workspace.result.standbyCurrent + supply.ownCurrent, workspace.result.alarmCurrent + supply.ownCurrent,
        capacity);
}

void ShowListingCaption(Workspace &workspace)
{
    BudgetDisplay &display = workspace.display;
    const bool none = display.listing[0].supplyIndex < 0;
    display.caption = sharedText(none ? recommendationCaption() : normalListingCaption());
    display.captionIsRecommendation = none;
}

void ShowListing(Workspace &workspace)
{
    ShowListingCaption(workspace);
    const auto table = tableOf(workspace);
    const QChar separator = workspace.decimalSeparator;
    const BatteryConditions conditions = batteryConditionsOf(workspace.project.settings);
    // Listed supplies often share an output current, a capacity or a whole battery set with its
    // own current: such a text or reserve time is worked out once for this listing.
    ListingMemo<double, QString> outputTexts;
    ListingMemo<double, QString> capacityTexts;
    ListingMemo<std::pair<double, double>, double> reserveTimes; // by own current and capacity
    for (std::size_t i = 0; i < table.size() && i < workspace.display.listing.size(); ++i) {
        SupplyListRow &row = workspace.display.listing[i];
        if (row.supplyIndex < 0)
            break;
        const PowerSupplyModel &supply = table[static_cast<std::size_t>(row.supplyIndex)];
        row.supplyLink = sharedText(supply.name);
        row.supplyUrl = sharedText(supply.link);
        if (row.boxIndex >= 0) {
            const BatteryBox &box = batteryBox(row.boxIndex);
            row.plusText = QStringLiteral(" + ");
            row.boxLink = sharedText(box.name);
            row.boxUrl = sharedText(box.link);
        }
        const double capacity = listedCapacity(supply, row.boxIndex);
        row.capacityCell = capacityTexts.get(
            capacity, [&] { return numberText(u" АКБ = ", capacity, ListingDecimals, separator, AmpereHourSuffix); });
        row.outputCell = outputTexts.get(supply.outputCurrent,
            [&] { return numberText(u"Iout = ", supply.outputCurrent, ListingDecimals, separator, AmpereSuffix); });
        // Kept for the program's life: shared as raw data, so no count is kept per row.
        row.interfaceCell = sharedText(interfaceCellText(supply.interfaceKind));
        row.reserveHours = reserveTimes.get({supply.ownCurrent, capacity},
            [&] { return listedReserveHours(conditions, workspace.result, supply, row.boxIndex); });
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
    const SupplyFigures f = supplyFigures(supply, r);
    UpdateMinimumCapacity(workspace, k);

    r.supplyHeatStandby = f.heatStandby;
    r.supplyHeatAlarm = f.heatAlarm;
    r.totalHeatStandby = f.totalHeatStandby;
    r.totalHeatAlarm = f.totalHeatAlarm;
    r.mainsPowerStandby = f.mainsStandby;
    r.mainsPowerAlarm = f.mainsAlarm;

    showMinimumCapacity(workspace);
    showPair(workspace, SupplyHeatRow, f.heatStandby, f.heatAlarm, WattSuffix);
    showPair(workspace, TotalHeatRow, f.totalHeatStandby, f.totalHeatAlarm, WattSuffix);
    showPair(workspace, MainsPowerRow, f.mainsStandby, f.mainsAlarm, VoltAmpereSuffix);
    r.reserveHours = listedReserveHours(batteryConditionsOf(workspace.project.settings), r, supply, chosen.boxIndex);
    workspace.display.reserveLine
        = numberText(reserveCaption(), r.reserveHours, 1, workspace.decimalSeparator, HourSuffix);

    for (auto &row : workspace.display.listing)
        row.choiceChecked = false;
    chosen.choiceChecked = true;
    workspace.display.chosenRow = k;
}

SupplyFigures supplyFigures(const PowerSupplyModel &supply, const BudgetResult &r)
{
    const double U = r.voltage;
    const double Ps = r.standbyPower;
    const double Pa = r.alarmPower;
    SupplyFigures f;
    // Mains power by the load fraction of the rated output, then the supply's heat from it.
    f.mainsStandbyByLoad = supply.idleMainsPower
        + (supply.fullMainsPower - supply.idleMainsPower) * r.standbyCurrent / supply.outputCurrent;
    f.mainsAlarmByLoad = supply.idleMainsPower
        + (supply.fullMainsPower - supply.idleMainsPower) * r.alarmCurrent / supply.outputCurrent;
    f.heatStandby = 0.2 * Ps + 0.15 * f.mainsStandbyByLoad + U * supply.ownCurrent;
    f.heatAlarm = 0.2 * Pa + 0.15 * f.mainsAlarmByLoad + U * supply.ownCurrent;
    f.totalHeatStandby = Ps + f.heatStandby;
    f.totalHeatAlarm = Pa + f.heatAlarm;
    f.mainsStandby = f.mainsStandbyByLoad;
    f.mainsAlarm = f.mainsAlarmByLoad;
    if (1.2 * f.totalHeatStandby > f.mainsStandby)
        f.mainsStandby = 1.2 * f.totalHeatStandby;
    if (1.2 * f.totalHeatAlarm > f.mainsAlarm)
        f.mainsAlarm = 1.2 * f.totalHeatAlarm;
    return f;
}

CurrentPair rowCurrents(const SelectedDevice &row)
{
    return {row.unitStandby * row.quantity, row.unitAlarm * row.quantity};
}

CurrentPair extraLoadCurrents(const ProjectSettings &settings)
{
    return {settings.extraLoadStandby * 0.001, settings.extraLoadAlarm * 0.001};
}

int listedSupplyCount(const BudgetDisplay &display)
{
    int count = 0;
    while (count < SupplyListRowCount && display.listing[static_cast<std::size_t>(count)].supplyIndex >= 0)
        ++count;
    return count;
}

} // namespace toko
