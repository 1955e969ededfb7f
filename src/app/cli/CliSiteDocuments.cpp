/*
 * Gives the commands that make a document from a site their common start. The arguments are
 * reduced to a site path and an output path; then the site is read and its groups are calculated.
 * Both functions fill their result only on success, so the returned text or status must be checked
 * before the result is used.
 */
#include "CliSiteDocuments.h"

#include "site/SiteFile.h"

namespace toko::cli {

std::optional<QString> parseSiteDocumentArgs(
    const QStringList &args, const QString &outputRole, SiteDocumentRequest &request)
{
    QStringList files;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true; // what follows are file names, also when they start with "--"
            continue;
        }
        if (!optionsEnded && arg.startsWith(QLatin1String("--")))
            return QStringLiteral("неизвестный параметр \"%1\"").arg(arg);
        if (files.size() == 2)
            return QStringLiteral("лишний аргумент \"%1\"").arg(arg);
        files << arg;
    }
    if (files.size() != 2)
        return QStringLiteral("нужны два файла: объект и %1").arg(outputRole);
    request.sitePath = files[0];
    request.outputPath = files[1];
    return std::nullopt;
}

int openCalculatedSite(const QString &path, CliContext &context, CalculatedSite &site)
{
    SiteReadResult read = readSiteFile(path, context.versionTag);
    if (read.status != SiteFileStatus::Ok)
        return failure(context, siteFileMessage(read));
    // Moved into place first, so that the groups are calculated from the very site they are
    // returned with.
    site.site = std::move(read.site);
    site.groups = calculateSite(site.site, context.decimalSeparator);
    return ExitOk;
}

} // namespace toko::cli
