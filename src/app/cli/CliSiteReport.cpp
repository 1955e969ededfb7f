// site-report: opens a site, calculates every group with the supply chosen for it and writes the
// site's workbook with the writer of the module tokobalans-io, loaded by this command only.

#include "CliCommands.h"
#include "CliSiteDocuments.h"

#include "iomodule/IoModule.h"
#include "project/FileAccess.h"

#include <QDateTime>

namespace toko::cli {
namespace {

const QString Command = QStringLiteral("site-report");

} // namespace

int runSiteReport(const QStringList &args, CliContext &context)
{
    SiteDocumentRequest request;
    if (const std::optional<QString> error = parseSiteDocumentArgs(args, QStringLiteral("отчёт"), request))
        return usageError(context, Command, *error);
    // The workbook would replace the site it was made from.
    if (isSameFile(request.sitePath, request.outputPath))
        return usageError(context, Command, QStringLiteral("отчёт нельзя записать поверх файла объекта"));
    CalculatedSite site;
    if (const int status = openCalculatedSite(request.sitePath, context, site); status != ExitOk)
        return status;
    QString moduleError;
    const IoModule *module = loadIoModule(moduleError);
    if (!module)
        return failure(context, moduleError);
    const ReportResult result = module->exportSiteReport(
        site.site, site.groups, request.outputPath, QDateTime::currentDateTime(), QLocale::system());
    if (!result.saved)
        return failure(context, result.failureText);
    return ExitOk;
}

} // namespace toko::cli
