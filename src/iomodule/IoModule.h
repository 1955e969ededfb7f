#pragma once

// The update check's exchange over the network and the report's spreadsheet writer, as a module
// of their own (libtokobalans-io) loaded with QLibrary the first time either is used. The
// programs link neither Qt Network nor libxlsxwriter (nor libcrypto behind them) and start
// without them: the window loads the module at its first update check or export, the command
// line only for report and check-update. The table uses QtCore types and the core's own; both
// sides are built together, which the build identifier and the sizes in the table confirm.

#include "calc/Calc.h"
#include "common/PrivateModule.h"
#include "report/ReportExport.h"
#include "report/SiteReport.h"
#include "update/UpdateService.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

namespace toko {

// One exchange with the update service at a time, as UpdateServiceQuery makes it; the outcome
// is handed to the function given at creation, from the event loop.
class UpdateCheck {
public:
    virtual ~UpdateCheck() = default;
    // False, and nothing done, while an exchange is running.
    virtual bool start(const QByteArray &requestDocument, const VersionNumber &ownVersion) = 0;
    virtual bool isRunning() const = 0;
    virtual UpdateAnswer &answer() = 0;
    virtual const UpdateServiceSettings &settings() const = 0;
};

// Raised whenever the table below or the types it passes change shape.
inline constexpr int IoModuleAbi = 3;
inline constexpr const char *IoModuleEntry = "tokobalansIoModule";

struct IoModule {
    PrivateModuleHeader header;
    int abi;
    // sizeof where the module was built, of what crosses the boundary
    std::size_t workspaceSize;
    std::size_t reportSettingsSize;
    std::size_t updateSettingsSize;
    std::size_t updateAnswerSize;
    std::size_t siteSize;
    std::size_t calculatedGroupSize;
    ReportResult (*exportReport)(const Workspace &workspace, const ReportSettingsTexts &settings, const QString &path,
        const QDateTime &now, const QLocale &locale);
    // The site's workbook (report/SiteReport.h).
    ReportResult (*exportSiteReport)(const Site &site, const std::vector<CalculatedGroup> &groups, const QString &path,
        const QDateTime &now, const QLocale &locale);
    // The caller owns the check; finished may be called only while it exists.
    UpdateCheck *(*createUpdateCheck)(
        const UpdateServiceSettings &settings, std::function<void(UpdateCheckResult)> finished);
    // One exchange for a program without a window (QueryUpdateService).
    UpdateCheckResult (*checkForUpdateOnce)(const QByteArray &requestDocument, UpdateAnswer &answer,
        const VersionNumber &ownVersion, const UpdateServiceSettings &settings);
};

// The module of this build, loaded on the first call from the program's module folder and kept
// for the rest of the run. Null when it cannot be loaded; error then
// holds a text for the user.
const IoModule *loadIoModule(QString &error);

} // namespace toko

extern "C" const toko::IoModule *tokobalansIoModule();
