// The budget of one project as JSON, shared by budget and site.

#include "CliBudgetJson.h"

#include "model/NumberFormat.h"

namespace toko::cli {
namespace {

// Must stay the same join as the one in the text output of budget, or a row would carry two names.
QString listedName(const SupplyListRow &row)
{
    return row.supplyLink + row.plusText + row.boxLink;
}

} // namespace

// Appends one object to a writer the caller owns and leaves the finished text to the caller, so
// the object can also stand as a value inside a larger document. The keys come out in the order of
// the calls.
void writeBudgetJson(JsonWriter &json, const Workspace &ws, const BudgetResult &full)
{
    const Project &project = ws.project;
    // Read after any choice, while full was copied before it. Mixing the two up would put figures
    // of the chosen supply among those that hold before one is picked.
    const BudgetResult &chosen = ws.result;
    json.beginObject();
    json.key(u"title");
    json.value(project.title);
    json.key(u"voltage");
    json.value(full.voltage);
    json.key(u"standbyHours");
    json.value(full.standbyHours);
    json.key(u"alarmHours");
    json.value(full.alarmHours);
    json.key(u"extraLoadStandby");
    json.value(project.settings.extraLoadStandby);
    json.key(u"extraLoadAlarm");
    json.value(project.settings.extraLoadAlarm);
    json.key(u"serviceLifeIndex");
    json.value(project.settings.serviceLifeIndex);
    json.key(u"temperatureIndex");
    json.value(project.settings.temperatureIndex);
    json.key(u"batteryFactorK");
    // The cast settles the overload: the number is written as a double, in its shortest form, so
    // 1.0 comes out as 1.
    json.value(static_cast<double>(project.settings.batteryFactorK));

    json.key(u"rows");
    json.beginArray();
    // The currents of a row are formatted texts with the workspace's decimal separator, so they
    // are JSON strings; the totals further down are plain numbers with a point. A reader must not
    // parse them alike.
    for (const SelectedDevice &row : project.selection.rows) {
        json.beginObject();
        json.key(u"catalogueIndex");
        json.value(row.catalogueIndex);
        json.key(u"displayName");
        json.value(row.displayName);
        json.key(u"quantity");
        json.value(row.quantity);
        json.key(u"unitStandby");
        json.value(formatCurrent(row.unitStandby, ws.decimalSeparator));
        json.key(u"unitAlarm");
        json.value(formatCurrent(row.unitAlarm, ws.decimalSeparator));
        json.endObject();
    }
    json.endArray();

    json.key(u"standbyCurrent");
    json.value(full.standbyCurrent);
    json.key(u"alarmCurrent");
    json.value(full.alarmCurrent);
    json.key(u"standbyPower");
    json.value(full.standbyPower);
    json.key(u"alarmPower");
    json.value(full.alarmPower);
    json.key(u"minBatteryCapacity");
    json.value(full.minBatteryCapacity);

    json.key(u"caption");
    json.value(ws.display.caption);
    json.key(u"captionIsRecommendation");
    json.value(ws.display.captionIsRecommendation);
    json.key(u"listing");
    json.beginArray();
    // Rows stand in listing order and unused places are not written, so the position in this
    // array, counted from 0, is the number --choose takes.
    for (int k = 0; k < listedSupplyCount(ws.display); ++k) {
        const SupplyListRow &row = ws.display.listing[static_cast<std::size_t>(k)];
        json.beginObject();
        json.key(u"supplyIndex");
        json.value(row.supplyIndex);
        json.key(u"boxIndex");
        json.value(row.boxIndex);
        json.key(u"name");
        json.value(listedName(row));
        json.key(u"output");
        json.value(row.outputCell);
        json.key(u"capacity");
        json.value(row.capacityCell);
        json.key(u"interface");
        json.value(row.interfaceCell);
        json.key(u"reserveHours");
        json.value(row.reserveHours);
        json.endObject();
    }
    json.endArray();

    json.key(u"chosen");
    // A negative row means no supply is chosen. The key is written all the same, with null, so a
    // reader can test one key instead of looking for a missing one.
    if (ws.display.chosenRow < 0) {
        json.null();
    } else {
        json.beginObject();
        json.key(u"row");
        json.value(ws.display.chosenRow);
        // The order of this table is the order of the keys in the output. minBatteryCapacity
        // appears here as well as at the top level: this one is from the workspace's result, the
        // other from full.
        const std::pair<QStringView, double> figures[] = {
            {u"minBatteryCapacity", chosen.minBatteryCapacity},
            {u"supplyHeatStandby", chosen.supplyHeatStandby},
            {u"supplyHeatAlarm", chosen.supplyHeatAlarm},
            {u"totalHeatStandby", chosen.totalHeatStandby},
            {u"totalHeatAlarm", chosen.totalHeatAlarm},
            {u"mainsPowerStandby", chosen.mainsPowerStandby},
            {u"mainsPowerAlarm", chosen.mainsPowerAlarm},
            {u"reserveHours", chosen.reserveHours},
        };
        for (const auto &[name, number] : figures) {
            json.key(name);
            json.value(number);
        }
        json.key(u"reserveText");
        // The text budget prints under its results, here beside the number reserveHours. It is
        // written even when empty, as "".
        json.value(ws.display.reserveLine);
        json.endObject();
    }

    json.key(u"resultTexts");
    json.beginArray();
    // A row becomes an array of three strings, told apart by place: caption, standby, alarm. The
    // rows follow the same index as in the text output.
    for (int r = 0; r < ResultRowCount; ++r) {
        const ResultRowTexts &cells = ws.display.results[static_cast<std::size_t>(r)];
        json.beginArray();
        json.value(resultCaption(r));
        json.value(cells.standby);
        json.value(cells.alarm);
        json.endArray();
    }
    json.endArray();
    json.endObject();
}

} // namespace toko::cli
