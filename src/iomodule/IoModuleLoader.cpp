/*
 * Obtains the module's table, compares it with what this program was compiled with, and keeps the
 * outcome, good or bad, for later calls. A table that fails the comparison is treated like one
 * that did not load.
 */
#include "iomodule/IoModule.h"

#include "common/PrivateModule.h"

namespace toko {
namespace {

struct Loaded {
    const IoModule *module = nullptr;
    QString error;
};

// Null function pointers are rejected too, so a caller may use each entry of an accepted table
// without testing it.
bool sameBuild(const IoModule &module)
{
    return module.abi == IoModuleAbi && module.workspaceSize == sizeof(Workspace)
        && module.reportSettingsSize == sizeof(ReportSettingsTexts)
        && module.updateSettingsSize == sizeof(UpdateServiceSettings) && module.updateAnswerSize == sizeof(UpdateAnswer)
        && module.siteSize == sizeof(Site) && module.calculatedGroupSize == sizeof(CalculatedGroup)
        && module.exportReport && module.exportSiteReport && module.createUpdateCheck && module.checkForUpdateOnce;
}

Loaded load()
{
    QString why;
    const auto *module = reinterpret_cast<const IoModule *>(
        loadPrivateModule(QStringLiteral("tokobalans-io"), IoModuleEntry, sizeof(IoModule), why));
    if (module && !sameBuild(*module)) {
        module = nullptr;
        why = QStringLiteral("модуль другой сборки");
    }
    if (!module)
        return {nullptr, QStringLiteral("Не удалось загрузить модуль tokobalans-io: %1").arg(why)};
    return {module, {}};
}

} // namespace

const IoModule *loadIoModule(QString &error)
{
    // Initialised once, even when first calls coincide. A failure is kept as well: later calls
    // repeat its text without a new attempt.
    static const Loaded loaded = load();
    error = loaded.error;
    return loaded.module;
}

} // namespace toko
