// site-note: opens a site, calculates every group with the supply chosen for it and writes the
// site's calculation note as a PDF, through the pages of the module tokobalans-note.

#include "CliCommands.h"
#include "CliSiteDocuments.h"

#include "note/NoteModule.h"
#include "note/SiteNote.h"
#include "project/FileAccess.h"

#include <QDateTime>
#include <QFileInfo>

namespace toko::cli {
namespace {

const QString Command = QStringLiteral("site-note");

} // namespace

int runSiteNote(const QStringList &args, CliContext &context)
{
    SiteDocumentRequest request;
    if (const std::optional<QString> error = parseSiteDocumentArgs(args, QStringLiteral("PDF-файл"), request))
        return usageError(context, Command, *error);
    if (isSameFile(request.sitePath, request.outputPath))
        return usageError(context, Command, QStringLiteral("PDF-файл нельзя записать поверх файла объекта"));
    QString moduleError;
    const NoteModule *module = loadedNoteModule(moduleError);
    if (!module)
        return failure(context, moduleError);
    CalculatedSite site;
    if (const int status = openCalculatedSite(request.sitePath, context, site); status != ExitOk)
        return status;
    const CalculationNote note = buildSiteNote({site.site, site.groups, QFileInfo(request.sitePath).fileName(),
        QDateTime::currentDateTime(), context.version});
    const NoteWriteResult result = module->writePdf(note, request.outputPath);
    if (!result.saved)
        return failure(context, result.failureText);
    return ExitOk;
}

} // namespace toko::cli
