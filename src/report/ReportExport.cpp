/*
 * Builds a single project's report in an in-memory XlsxSheet, then saves it; nothing reaches path
 * before save(), whose false becomes the failure text.
 */
#include "report/ReportExport.h"

#include "report/XlsxSheet.h"

namespace toko {

ReportResult exportReport(const Workspace &workspace, const ReportSettingsTexts &settings, const QString &path,
    const QDateTime &now, const QLocale &locale)
{
    XlsxSheet sheet;
    buildReport(ReportInput{workspace, settings, now, locale}, sheet);
    if (!sheet.save(path))
        return {false, QStringLiteral("Не удалось сохранить файл!")};
    return {true, {}};
}

} // namespace toko
