// report: opens a project as the window does, runs "Рассчитать", picks a listed supply if asked
// and writes the spreadsheet report the window's export would write, with the writer of the
// module tokobalans-io, loaded by this command only.

#include "CliCommands.h"
#include "CliProjectRun.h"

#include "project/FileAccess.h"
#include "report/ReportExport.h"

#include <QDateTime>

namespace toko::cli {
namespace {

const QString Command = QStringLiteral("report");

} // namespace

int runReport(const QStringList &args, CliContext &context)
{
    ProjectRunRequest request;
    const QStringList roles{QStringLiteral("проект"), QStringLiteral("отчёт")};
    if (const std::optional<QString> error = parseProjectRun(args, roles, false, request))
        return usageError(context, Command, *error);
    // The spreadsheet would replace the project it was made from.
    if (isSameFile(request.files[0], request.files[1]))
        return usageError(context, Command, QStringLiteral("отчёт нельзя записать поверх файла проекта"));
    CliSession cli(context);
    if (const int status = openAndCalculate(request, context, cli.session); status != ExitOk)
        return status;
    const ReportResult result = cli.session.exportReport(
        request.files[1], settingsTextsOf(cli.session.project().settings), QDateTime::currentDateTime());
    if (!result.saved)
        return failure(context, result.failureText);
    return ExitOk;
}

} // namespace toko::cli
