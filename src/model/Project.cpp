/*
 * Edits the list of selected devices and derives the current one unit of each row draws at the
 * project's supply voltage. Raw amperes are computed from the catalogue entry and the row's own
 * parameters, then stored rounded as they are shown. Rows are addressed by position, so a removal
 * shifts those behind it. Changing a row's loop load or user values does not recompute its
 * currents: a refresh must follow, while a voltage change refreshes the rows itself.
 */
#include "model/Project.h"

#include "catalogue/AddressableCatalogue.h"
#include "model/NumberFormat.h"

#include <algorithm>

namespace toko {
namespace {

// Line factor of a two-wire addressable line: line current to controller current.
constexpr double LineFactor12V = 160.0 / 127.0;
// Half the 12 V factor: a line current of 0.0635 A counts as 0.08 A at 12 V and 0.04 A at 24 V.
constexpr double LineFactor24V = 80.0 / 127.0;

// The factor scales only the current drawn from the line; extraCurrent is added per device as it
// is. Ten devices with 0.0005 A and 0.001 A extra give about 0.0163 A at 12 V. Types outside the
// catalogue add nothing.
double lineSum(const SelectedDevice &row, double factor)
{
    double sum = 0.0;
    const int count = std::clamp(row.lineCount, 0, MaxLineEntries);
    for (int j = 0; j < count; ++j) {
        const int type = row.lineDeviceType[static_cast<std::size_t>(j)];
        if (!isValidAddressablePosition(type))
            continue;
        const AddressableDevice &device = addressableDevice(type);
        sum = sum + row.lineDeviceQty[static_cast<std::size_t>(j)] * (device.current * factor + device.extraCurrent);
    }
    return sum;
}

bool hasRows(const Project &project)
{
    return !project.selection.rows.empty();
}

} // namespace

// None and Silent give an empty text, meaning there is nothing to tell the user.
QString refusalMessage(Refusal reason)
{
    switch (reason) {
    case Refusal::NotFeedable12V:
        return QStringLiteral("Этот прибор не может быть запитан от 12 вольт!");
    case Refusal::NotFeedable24V:
        return QStringLiteral("Этот прибор не может быть запитан от 24 вольт!");
    case Refusal::TooManyRows:
        return QStringLiteral("Превышено максимально возможное количество выбранных приборов!");
    case Refusal::None:
    case Refusal::Silent:
        break;
    }
    return {};
}

// Returns unrounded amperes for one unit, whatever the row's quantity. Any voltage other than 12
// takes the 24 V figures.
CurrentPair unitCurrents(const SelectedDevice &row, int voltage)
{
    const CatalogueDevice &device = catalogueDevice(row.catalogueIndex);
    const bool at12 = voltage == 12;
    const double L = row.loopCurrent;
    const double R = row.relayIndex;
    const double cs = at12 ? device.standby12V : device.standby24V;
    const double ca = at12 ? device.alarm12V : device.alarm24V;

    switch (device.paramKind) {
    case DeviceParamKind::None:
        return {cs, ca};
    case DeviceParamKind::TwentyLoopPanel:
        // The loop formulas yield milliamperes, hence the 0.001. With L = 3 this adds 0.010 A in
        // standby and 0.0125 A in alarm; at 24 V it adds 0.005 A and 0.0065 A.
        if (at12)
            return {cs + L * (10.0 / 3.0) * 0.001, ca + L * (25.0 / 6.0) * 0.001};
        return {cs + L * (5.0 / 3.0) * 0.001, ca + L * (13.0 / 6.0) * 0.001};
    case DeviceParamKind::TenLoopPanel:
        if (at12)
            return {cs + L * 3.0 * 0.001, ca + L * 6.0 * 0.001};
        return {cs + L * (4.0 / 3.0) * 0.001, ca + L * (17.0 / 6.0) * 0.001};
    // For L = 12 and R = 1, 12 V gives 30 + 30 + 110 = 170 mA in standby and 25 + 25 + 190 = 240
    // mA in alarm. In alarm a higher R lowers the factor on L while adding its own share.
    case DeviceParamKind::FourLoopPanel:
        // The panel's own draw without loops and relays is in the constants, not the catalogue.
        if (at12)
            return {(2.5 * L + 30.0 * R + 110.0) * 0.001, ((30.0 - 5.0 * R) / 12.0 * L + 25.0 * R + 190.0) * 0.001};
        return {((5.0 / 3.0) * L + 15.0 * R + 60.0) * 0.001, ((20.0 - 5.0 * R) / 12.0 * L + 15.0 * R + 100.0) * 0.001};
    case DeviceParamKind::LineController: {
        // The line's devices load standby and alarm alike, so one sum goes into both.
        const double s = lineSum(row, at12 ? LineFactor12V : LineFactor24V);
        return {cs + s, ca + s};
    }
    // Only the row's own values count here, kept in milliamperes; the catalogue's currents merely
    // seeded them in addDevice.
    case DeviceParamKind::UserDevice:
        if (at12)
            return {row.userStandby12V * 0.001, row.userAlarm12V * 0.001};
        return {row.userStandby24V * 0.001, row.userAlarm24V * 0.001};
    }
    return {cs, ca};
}

void refreshRow(Project &project, int position)
{
    SelectedDevice &row = project.selection.rows.at(static_cast<std::size_t>(position));
    const CurrentPair currents = unitCurrents(row, project.settings.supplyVoltage);
    row.unitStandby = shownValue(currents.standby, ResultDecimals);
    row.unitAlarm = shownValue(currents.alarm, ResultDecimals);
}

void refreshAllRows(Project &project)
{
    for (int i = 0; i < project.rowCount(); ++i)
        refreshRow(project, i);
}

AddOutcome addDevice(Project &project, int catalogueIndex, int quantity)
{
    // Group headings and invalid indexes are refused without a message, before catalogue data is
    // used to build a row.
    if (!isValidCatalogueIndex(catalogueIndex) || catalogueDevice(catalogueIndex).isGroupHeader)
        return {AddResult::Refused, -1, Refusal::Silent};
    const CatalogueDevice &device = catalogueDevice(catalogueIndex);

    // A fixed device is listed once; asking again raises its quantity, even in a full list.
    if (device.paramKind == DeviceParamKind::None) {
        auto &rows = project.selection.rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].catalogueIndex == catalogueIndex) {
                // Quantity plays no part in the per-unit currents, so the merged row needs no
                // refresh.
                rows[i].quantity = clampQuantity(rows[i].quantity + quantity);
                return {AddResult::Merged, static_cast<int>(i), Refusal::None};
            }
        }
    }

    const int voltage = project.settings.supplyVoltage;
    // Tested before the row limit, so a device that fails both is refused for its voltage.
    if (!isFeedable(catalogueIndex, voltage))
        return {AddResult::Refused, -1, voltage == 12 ? Refusal::NotFeedable12V : Refusal::NotFeedable24V};
    if (project.rowCount() >= MaxSelectedRows)
        return {AddResult::Refused, -1, Refusal::TooManyRows};

    SelectedDevice row;
    row.catalogueIndex = catalogueIndex;
    row.displayName = device.name.toString();
    row.quantity = quantity;
    // The user fields hold milliamperes while the catalogue holds amperes: 0.05 becomes 50, and
    // unitCurrents scales it back.
    row.userStandby12V = device.standby12V * 1000;
    row.userAlarm12V = device.alarm12V * 1000;
    row.userStandby24V = device.standby24V * 1000;
    row.userAlarm24V = device.alarm24V * 1000;
    const CurrentPair currents = catalogueCurrents(catalogueIndex, voltage);
    row.unitStandby = shownValue(currents.standby, ResultDecimals);
    row.unitAlarm = shownValue(currents.alarm, ResultDecimals);
    project.selection.rows.push_back(std::move(row));
    return {AddResult::Added, project.rowCount() - 1, Refusal::None};
}

// The copy goes to the end of the list, not beside its source. It takes over parameters and stored
// currents together, so they still agree without a refresh.
CopyOutcome copyRow(Project &project, int position)
{
    if (project.rowCount() >= MaxSelectedRows)
        return {false, -1, Refusal::TooManyRows};
    SelectedDevice copy = project.selection.rows.at(static_cast<std::size_t>(position));
    project.selection.rows.push_back(std::move(copy));
    return {true, project.rowCount() - 1, Refusal::None};
}

// The position must name an existing row; erase does not check it.
void removeRow(Project &project, int position)
{
    auto &rows = project.selection.rows;
    rows.erase(rows.begin() + position);
}

void clearSelection(Project &project)
{
    while (hasRows(project))
        removeRow(project, 0);
}

// Uses the same test as applyVoltage without changing anything: -1 means that switching would
// remove no row.
int firstUnfeedableRow(const Project &project, int targetVoltage)
{
    const auto &rows = project.selection.rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!isFeedable(rows[i].catalogueIndex, targetVoltage))
            return static_cast<int>(i);
    return -1;
}

QString voltageSwitchQuestion(int targetVoltage)
{
    return QStringLiteral("Приборы, не поддерживающие питание от ") + QString::number(targetVoltage)
        + QStringLiteral(" В, будут удалены из списка выбранных приборов!");
}

void applyVoltage(Project &project, int targetVoltage)
{
    // Stored first, because refreshRow reads the voltage from the settings.
    project.settings.supplyVoltage = targetVoltage;
    int i = 0;
    // The position advances only past a kept row. If rows 1 and 2 of three must go, removing row 1
    // moves the other into its place, where it is tested next.
    while (i < project.rowCount()) {
        if (isFeedable(project.selection.rows[static_cast<std::size_t>(i)].catalogueIndex, targetVoltage))
            ++i;
        else
            removeRow(project, i);
    }
    refreshAllRows(project);
}

LoopLoad loopLoadOf(const SelectedDevice &row)
{
    return {row.loopCurrent, row.relayIndex};
}

// Stores the parameters only; the row's currents stay as they were until refreshRow runs.
void applyLoopLoad(Project &project, int position, const LoopLoad &load)
{
    SelectedDevice &row = project.selection.rows.at(static_cast<std::size_t>(position));
    row.loopCurrent = load.loopCurrent;
    row.relayIndex = load.relayIndex;
}

UserDeviceParams userDeviceOf(const SelectedDevice &row)
{
    return {row.displayName, row.userStandby12V, row.userAlarm12V, row.userStandby24V, row.userAlarm24V};
}

// The values are in milliamperes and reach the row's currents at the next refreshRow. A name
// beyond MaxDisplayNameLength is cut.
void applyUserDevice(Project &project, int position, const UserDeviceParams &params)
{
    SelectedDevice &row = project.selection.rows.at(static_cast<std::size_t>(position));
    row.displayName = params.name.left(MaxDisplayNameLength);
    row.userStandby12V = params.standby12V;
    row.userAlarm12V = params.alarm12V;
    row.userStandby24V = params.standby24V;
    row.userAlarm24V = params.alarm24V;
}

int loopCurrentLimit(DeviceParamKind kind)
{
    switch (kind) {
    case DeviceParamKind::TwentyLoopPanel:
        return 6000;
    case DeviceParamKind::TenLoopPanel:
        return 3000;
    case DeviceParamKind::FourLoopPanel:
        return 1200;
    // The current formulas of these kinds do not read loopCurrent, so their limit is 0.
    case DeviceParamKind::None:
    case DeviceParamKind::LineController:
    case DeviceParamKind::UserDevice:
        break;
    }
    return 0;
}

void setQuantity(Project &project, int position, int quantity)
{
    project.selection.rows.at(static_cast<std::size_t>(position)).quantity = clampQuantity(quantity);
}

// An index beyond either end becomes the nearest valid one, so -1 selects the first time.
void setStandbyTimeIndex(Project &project, int index)
{
    project.settings.standbyTimeIndex = std::clamp(index, 0, StandbyTimeCount - 1);
}

void setAlarmTimeIndex(Project &project, int index)
{
    project.settings.alarmTimeIndex = std::clamp(index, 0, AlarmTimeCount - 1);
}

void setExtraLoadStandby(Project &project, int milliamperes)
{
    project.settings.extraLoadStandby = std::clamp(milliamperes, 0, MaxExtraLoad);
}

void setExtraLoadAlarm(Project &project, int milliamperes)
{
    project.settings.extraLoadAlarm = std::clamp(milliamperes, 0, MaxExtraLoad);
}

void setProjectTitle(Project &project, QStringView title)
{
    qsizetype length = std::min(title.size(), qsizetype{MaxTitleLength});
    // Lengths count UTF-16 units, so the cut may fall inside a surrogate pair. The high half is
    // then dropped too, leaving the title one unit below the limit instead of ending in half a
    // character. Testing the length first keeps both index reads within the text.
    if (length < title.size() && length > 0 && title[length - 1].isHighSurrogate() && title[length].isLowSurrogate())
        --length;
    project.title = title.left(length).toString();
}

// Shared by setQuantity and the merge in addDevice, so both hold to the same range.
int clampQuantity(int quantity)
{
    return std::clamp(quantity, MinQuantity, MaxQuantity);
}

} // namespace toko
