// report: opens a project as the window does, runs "Рассчитать", picks a listed supply if asked
// and writes the spreadsheet report the window's export would write.

#include "CliCommands.h"

#include "calc/BatteryModel.h"
#include "calc/Calc.h"
#include "project/ProjectFile.h"
#include "report/ReportExport.h"

#include <optional>

namespace toko::cli {
namespace {

const QString Command = QStringLiteral("report");

struct ReportRequest {
    QStringList files; // project, then report
    std::optional<int> serviceLifeIndex;
    std::optional<int> temperatureIndex;
    std::optional<int> choice;
};

struct NumberOption {
    QLatin1String name;
    int low;
    int high;
    std::optional<int> ReportRequest::*target;
};

// Fills the request; on a usage error returns its text.
std::optional<QString> parse(const QStringList &args, ReportRequest &request)
{
    const NumberOption options[] = {
        {QLatin1String("--service-life"), 0, ServiceLifeCount - 1, &ReportRequest::serviceLifeIndex},
        {QLatin1String("--temperature"), 0, TemperatureCount - 1, &ReportRequest::temperatureIndex},
        {QLatin1String("--choose"), 0, SupplyListRowCount - 1, &ReportRequest::choice},
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (request.files.size() == 2)
                return QStringLiteral("лишний аргумент \"%1\"").arg(arg);
            request.files << arg;
            continue;
        }
        const NumberOption *option = nullptr;
        for (const NumberOption &known : options) {
            if (arg == known.name || arg.startsWith(known.name + QLatin1Char('=')))
                option = &known;
        }
        if (!option)
            return QStringLiteral("неизвестный параметр \"%1\"").arg(arg);
        QString text;
        if (arg.size() > option->name.size())
            text = arg.mid(option->name.size() + 1);
        else if (i + 1 < args.size())
            text = args[++i];
        else
            return QStringLiteral("после %1 нужно число").arg(option->name);
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < option->low || value > option->high)
            return QStringLiteral("%1: нужно целое число от %2 до %3")
                .arg(option->name)
                .arg(option->low)
                .arg(option->high);
        request.*(option->target) = value;
    }
    if (request.files.size() != 2)
        return QStringLiteral("нужны два файла: проект и отчёт");
    return std::nullopt;
}

// The operating conditions as "Принять" in the conditions dialog stores them.
void applyConditions(const ReportRequest &request, ProjectSettings &settings)
{
    if (!request.serviceLifeIndex && !request.temperatureIndex)
        return;
    settings.serviceLifeIndex = request.serviceLifeIndex.value_or(settings.serviceLifeIndex);
    settings.temperatureIndex = request.temperatureIndex.value_or(settings.temperatureIndex);
    settings.serviceLifeText = serviceLifeTexts().at(settings.serviceLifeIndex);
    settings.temperatureText = temperatureTexts().at(settings.temperatureIndex);
    settings.batteryFactorK = batteryFactorK(settings.serviceLifeIndex);
}

} // namespace

int runReport(const QStringList &args, CliContext &context)
{
    ReportRequest request;
    if (const std::optional<QString> error = parse(args, request))
        return usageError(context, Command, *error);

    Workspace ws;
    ws.project.decimalSeparator = context.decimalSeparator;
    applyConditions(request, ws.project.settings);
    const ProjectFileStatus status = openProjectFile(request.files[0], context.versionTag, ws);
    if (status != ProjectFileStatus::Ok)
        return failure(context, projectFileMessage(status));

    CalculateBudget(ws, true);
    if (request.choice) {
        if (*request.choice >= listedSupplyCount(ws.display))
            return failure(context, QStringLiteral("В списке источников питания нет строки %1.").arg(*request.choice));
        ChooseSupply(ws, *request.choice);
    }

    const ReportResult result
        = exportReport(ws, settingsTextsOf(ws.project.settings), request.files[1], QDateTime::currentDateTime());
    if (!result.saved)
        return failure(context, result.failureText);
    return ExitOk;
}

} // namespace toko::cli
