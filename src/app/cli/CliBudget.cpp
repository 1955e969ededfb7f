// budget: opens a project as the window does, runs "Рассчитать" and, if asked, picks a listed supply.

#include "CliCommands.h"
#include "CliJson.h"

#include "calc/BatteryModel.h"
#include "calc/Calc.h"
#include "project/ProjectFile.h"

#include <optional>

namespace toko::cli {
namespace {

const QString Command = QStringLiteral("budget");

struct BudgetRequest {
    QString path;
    int serviceLifeIndex = 0;
    int temperatureIndex = 7;
    bool conditionsGiven = false;
    std::optional<int> choice;
    bool json = false;
};

std::optional<int> integerIn(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Fills the request; on a usage error returns its text.
std::optional<QString> parse(const QStringList &args, BudgetRequest &request)
{
    struct NumberOption {
        QLatin1String name;
        int low;
        int high;
    };
    const NumberOption serviceLife{QLatin1String("--service-life"), 0, ServiceLifeCount - 1};
    const NumberOption temperature{QLatin1String("--temperature"), 0, TemperatureCount - 1};
    const NumberOption choose{QLatin1String("--choose"), 0, SupplyListRowCount - 1};

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--json")) {
            request.json = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!request.path.isEmpty())
                return QStringLiteral("лишний аргумент \"%1\"").arg(arg);
            request.path = arg;
            continue;
        }
        const NumberOption *option = nullptr;
        for (const NumberOption *known : {&serviceLife, &temperature, &choose})
            if (arg == known->name || arg.startsWith(known->name + QLatin1Char('=')))
                option = known;
        if (!option)
            return QStringLiteral("неизвестный параметр \"%1\"").arg(arg);
        QString text;
        if (arg.size() > option->name.size()) {
            text = arg.mid(option->name.size() + 1);
        } else if (i + 1 < args.size()) {
            text = args[++i];
        } else {
            return QStringLiteral("после %1 нужно число").arg(option->name);
        }
        const std::optional<int> value = integerIn(text, option->low, option->high);
        if (!value)
            return QStringLiteral("%1: нужно целое число от %2 до %3")
                .arg(option->name)
                .arg(option->low)
                .arg(option->high);
        if (option == &serviceLife) {
            request.serviceLifeIndex = *value;
            request.conditionsGiven = true;
        } else if (option == &temperature) {
            request.temperatureIndex = *value;
            request.conditionsGiven = true;
        } else {
            request.choice = *value;
        }
    }
    if (request.path.isEmpty())
        return QStringLiteral("не указан файл проекта");
    return std::nullopt;
}

// The operating conditions as the conditions dialog accepts them.
void applyConditions(const BudgetRequest &request, ProjectSettings &settings)
{
    settings.serviceLifeIndex = request.serviceLifeIndex;
    settings.temperatureIndex = request.temperatureIndex;
    settings.batteryFactorK = batteryFactorK(request.serviceLifeIndex);
    if (request.conditionsGiven) {
        settings.serviceLifeText = serviceLifeTexts().at(request.serviceLifeIndex);
        settings.temperatureText = temperatureTexts().at(request.temperatureIndex);
    }
}

QString listedName(const SupplyListRow &row)
{
    return row.supplyLink + row.plusText + row.boxLink;
}

void printText(CliContext &context, const Workspace &ws)
{
    QTextStream &out = context.out;
    const Project &project = ws.project;
    out << "Выбранные приборы:\n";
    for (const SelectedDevice &row : project.selection.rows)
        out << "  " << row.catalogueIndex << '\t' << row.displayName << '\t' << row.quantity << '\t' << row.unitStandby
            << '\t' << row.unitAlarm << '\n';
    out << "Рассчитанные параметры:\n";
    for (int r = 0; r < ResultRowCount; ++r) {
        const ResultRowTexts &cells = ws.display.results[static_cast<std::size_t>(r)];
        out << "  " << resultCaption(r).toString() << '\t' << cells.standby << '\t' << cells.alarm << '\n';
    }
    out << ws.display.caption << '\n';
    for (int k = 0; k < listedSupplyCount(ws.display); ++k) {
        const SupplyListRow &row = ws.display.listing[static_cast<std::size_t>(k)];
        out << (row.choiceChecked ? "(*) " : "( ) ") << k << '\t' << listedName(row) << '\t' << row.outputCell << '\t'
            << row.capacityCell << '\t' << row.interfaceCell << '\n';
    }
}

void printJson(CliContext &context, const Workspace &ws, const BudgetResult &full)
{
    const Project &project = ws.project;
    const BudgetResult &chosen = ws.result;
    JsonWriter json;
    json.beginObject();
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
    json.value(static_cast<double>(project.settings.batteryFactorK));

    json.key(u"rows");
    json.beginArray();
    for (const SelectedDevice &row : project.selection.rows) {
        json.beginObject();
        json.key(u"catalogueIndex");
        json.value(row.catalogueIndex);
        json.key(u"displayName");
        json.value(row.displayName);
        json.key(u"quantity");
        json.value(row.quantity);
        json.key(u"unitStandby");
        json.value(row.unitStandby);
        json.key(u"unitAlarm");
        json.value(row.unitAlarm);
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
        json.endObject();
    }
    json.endArray();

    json.key(u"chosen");
    if (ws.display.chosenRow < 0) {
        json.null();
    } else {
        json.beginObject();
        json.key(u"row");
        json.value(ws.display.chosenRow);
        const std::pair<QStringView, double> figures[] = {
            {u"minBatteryCapacity", chosen.minBatteryCapacity},
            {u"supplyHeatStandby", chosen.supplyHeatStandby},
            {u"supplyHeatAlarm", chosen.supplyHeatAlarm},
            {u"totalHeatStandby", chosen.totalHeatStandby},
            {u"totalHeatAlarm", chosen.totalHeatAlarm},
            {u"mainsPowerStandby", chosen.mainsPowerStandby},
            {u"mainsPowerAlarm", chosen.mainsPowerAlarm},
        };
        for (const auto &[name, number] : figures) {
            json.key(name);
            json.value(number);
        }
        json.endObject();
    }

    json.key(u"resultTexts");
    json.beginArray();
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
    context.out << json.text();
}

} // namespace

int runBudget(const QStringList &args, CliContext &context)
{
    BudgetRequest request;
    if (const std::optional<QString> error = parse(args, request))
        return usageError(context, Command, *error);

    Workspace ws;
    ws.project.decimalSeparator = context.decimalSeparator;
    applyConditions(request, ws.project.settings);
    const ProjectFileStatus status = openProjectFile(request.path, context.versionTag, ws);
    if (status != ProjectFileStatus::Ok)
        return failure(context, projectFileMessage(status));

    CalculateBudget(ws, true);
    const BudgetResult full = ws.result;
    if (request.choice) {
        if (*request.choice >= listedSupplyCount(ws.display))
            return failure(context, QStringLiteral("В списке источников питания нет строки %1.").arg(*request.choice));
        ChooseSupply(ws, *request.choice);
    }

    if (request.json)
        printJson(context, ws, full);
    else
        printText(context, ws);
    return ExitOk;
}

} // namespace toko::cli
