/*
 * Builds one constant table of build data, type sizes and function pointers, and hands out its
 * address through a symbol with C linkage. A program that resolves that one symbol reaches the
 * report writers and the update exchange through the table's pointers, with no link-time
 * dependency on them. The functions behind the pointers pass their arguments on unchanged; the
 * update check also turns a Qt signal into a plain callback.
 */
#include "iomodule/IoModule.h"

#include <memory>

namespace toko {
namespace {

class NetworkUpdateCheck final : public UpdateCheck {
public:
    NetworkUpdateCheck(const UpdateServiceSettings &settings, std::function<void(UpdateCheckResult)> finished)
        : m_query(settings)
    {
        // The query is also the context object, so the connection ends with it and the callback
        // cannot run once the check is destroyed.
        QObject::connect(&m_query, &UpdateServiceQuery::finished, &m_query,
            [finished = std::move(finished)](UpdateCheckResult result) { finished(result); });
    }

    bool start(const QByteArray &requestDocument, const VersionNumber &ownVersion) override
    {
        return m_query.start(requestDocument, ownVersion);
    }
    bool isRunning() const override { return m_query.isRunning(); }
    UpdateAnswer &answer() override { return m_query.answer(); }
    const UpdateServiceSettings &settings() const override { return m_query.settings(); }

private:
    UpdateServiceQuery m_query;
};

UpdateCheck *createUpdateCheck(const UpdateServiceSettings &settings, std::function<void(UpdateCheckResult)> finished)
{
    return new NetworkUpdateCheck(settings, std::move(finished));
}

// A function pointer carries no default arguments, so the table needs a function with exactly the
// slot's parameters.
ReportResult exportReportWithDefaults(const Workspace &workspace, const ReportSettingsTexts &settings,
    const QString &path, const QDateTime &now, const QLocale &locale)
{
    return exportReport(workspace, settings, path, now, locale);
}

ReportResult exportSiteReportWithDefaults(const Site &site, const std::vector<CalculatedGroup> &groups,
    const QString &path, const QDateTime &now, const QLocale &locale)
{
    return exportSiteReport(site, groups, path, now, locale);
}

UpdateCheckResult checkForUpdateOnce(const QByteArray &requestDocument, UpdateAnswer &answer,
    const VersionNumber &ownVersion, const UpdateServiceSettings &settings)
{
    return QueryUpdateService(requestDocument, answer, ownVersion, settings);
}

// Values stand in the order of IoModule's fields. The sizes share one type, so two swapped entries
// still compile and would show only when the loader compares them.
const IoModule Module{{PrivateModuleBuildId, sizeof(IoModule)}, IoModuleAbi, sizeof(Workspace),
    sizeof(ReportSettingsTexts), sizeof(UpdateServiceSettings), sizeof(UpdateAnswer), sizeof(Site),
    sizeof(CalculatedGroup), exportReportWithDefaults, exportSiteReportWithDefaults, createUpdateCheck,
    checkForUpdateOnce};

} // namespace
} // namespace toko

extern "C" Q_DECL_EXPORT const toko::IoModule *tokobalansIoModule()
{
    return &toko::Module;
}
