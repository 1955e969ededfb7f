#pragma once

// What site-report and site-note share: their arguments, and the site opened and calculated as
// the window shows it before it exports.

#include "CliCommands.h"

#include "site/SiteCalculation.h"

#include <optional>
#include <vector>

namespace toko::cli {

struct SiteDocumentRequest {
    QString sitePath;
    QString outputPath;
};

// Exactly the site file and the output file ("--" ends the options; every option is unknown);
// on a usage error returns its text.
std::optional<QString> parseSiteDocumentArgs(
    const QStringList &args, const QString &outputRole, SiteDocumentRequest &request);

struct CalculatedSite {
    Site site;
    std::vector<CalculatedGroup> groups;
};

// Reads the site whole and calculates every group, each with the supply chosen for it. Returns
// ExitOk, or prints why the file is refused and returns ExitRefused.
int openCalculatedSite(const QString &path, CliContext &context, CalculatedSite &site);

} // namespace toko::cli
