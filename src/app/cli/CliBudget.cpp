// budget: opens a project as the window does, runs "Рассчитать" and, if asked, picks a listed supply.

#include "CliBudgetJson.h"
#include "CliCommands.h"
#include "CliJson.h"
#include "CliProjectRun.h"
#include "CliText.h"

#include "calc/Calc.h"
#include "model/NumberFormat.h"

#include <optional>

namespace toko::cli {
namespace {

const QString Command = QStringLiteral("budget");

// Joins the three name pieces with nothing between them. The JSON listing builds its "name" from
// the same pieces in the same order, so both outputs name a row alike; a change here belongs there
// too.
QString listedName(const SupplyListRow &row)
{
    return row.supplyLink + row.plusText + row.boxLink;
}

// Takes its figures from the workspace as the run left it, so with a supply picked the texts are
// those after the choice. The fields of a row are separated by tabs.
void printText(CliContext &context, const Workspace &ws)
{
    QTextStream &out = context.out;
    const Project &project = ws.project;
    if (!project.title.isEmpty())
        out << "Проект: " << project.title << '\n';
    out << "Выбранные приборы:\n";
    // A name comes from the file: it is shown as one field, never obeyed by the terminal.
    for (const SelectedDevice &row : project.selection.rows)
        out << "  " << row.catalogueIndex << '\t' << terminalText(row.displayName) << '\t' << row.quantity << '\t'
            << formatCurrent(row.unitStandby, ws.decimalSeparator) << '\t'
            << formatCurrent(row.unitAlarm, ws.decimalSeparator) << '\n';
    out << "Рассчитанные параметры:\n";
    // The number of result rows is fixed, and the index r ties a caption to its cells:
    // resultCaption(r) and results[r] must keep the same order.
    for (int r = 0; r < ResultRowCount; ++r) {
        const ResultRowTexts &cells = ws.display.results[static_cast<std::size_t>(r)];
        out << "  " << resultCaption(r).toString() << '\t' << cells.standby << '\t' << cells.alarm << '\n';
    }
    // The reserve line is left out when its text is empty, rather than printed as a blank row.
    if (!ws.display.reserveLine.isEmpty())
        out << "  " << ws.display.reserveLine << '\n';
    out << ws.display.caption << '\n';
    // Stops at the number of rows listed, which may be less than the listing can hold. The k
    // printed is counted from 0 and is the number --choose takes: the third row is shown as 2 and
    // picked with --choose 2.
    for (int k = 0; k < listedSupplyCount(ws.display); ++k) {
        const SupplyListRow &row = ws.display.listing[static_cast<std::size_t>(k)];
        out << (row.choiceChecked ? "(*) " : "( ) ") << k << '\t' << listedName(row) << '\t' << row.outputCell << '\t'
            << row.capacityCell << '\t' << row.interfaceCell << '\n';
    }
}

void printJson(CliContext &context, const Workspace &ws, const BudgetResult &full)
{
    JsonWriter json;
    writeBudgetJson(json, ws, full);
    context.out << json.text();
}

} // namespace

// The arguments are parsed before a session is made, so a usage error returns without opening the
// project. Nothing is printed to standard output until the whole run has succeeded.
int runBudget(const QStringList &args, CliContext &context)
{
    ProjectRunRequest request;
    if (const std::optional<QString> error = parseProjectRun(args, {QStringLiteral("файл проекта")}, true, request))
        return usageError(context, Command, *error);
    CliSession cli(context);
    // Filled by openAndCalculate before a choice is applied; the JSON needs it beside the
    // workspace, whose result is read after the choice.
    BudgetResult full;
    if (const int status = openAndCalculate(request, context, cli.session, &full); status != ExitOk)
        return status;
    if (request.json)
        printJson(context, cli.session.workspace(), full);
    else
        printText(context, cli.session.workspace());
    return ExitOk;
}

} // namespace toko::cli
