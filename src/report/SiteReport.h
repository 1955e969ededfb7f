#pragma once

// The site's spreadsheet report: one workbook with the summary of every group and the site's
// totals ("Сводка"), the equipment list ("Спецификация"), then one sheet per group in
// the layout of a single project's report.

#include "report/ReportExport.h"
#include "report/ReportSheet.h"
#include "site/SiteCalculation.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <vector>

namespace toko {

inline const QString SiteSummarySheetName = QStringLiteral("Сводка");
inline const QString SiteEquipmentSheetName = QStringLiteral("Спецификация");

// The sheet name of the group at this position (from 0): "N. name", at most 31 characters, none
// of []:*?/\ nor a control character, never ending in an apostrophe. The number keeps the names
// of a site distinct from each other and from the two sheets above.
QString groupSheetName(int index, QStringView groupName);

// The site's head (name, document code, designer, when made), one line per group as the
// summary gives it, and the totals.
void buildSiteSummarySheet(const SiteInfo &info, const SiteSummary &summary, QChar decimalSeparator,
    const QDateTime &time, const QLocale &locale, ReportSheet &sheet);

// The equipment list's lines in its columns, each section under its title, and the warnings
// under the table.
void buildSiteEquipmentSheet(const SiteInfo &info, const EquipmentList &equipment, ReportSheet &sheet);

// Builds the whole workbook and saves it as an .xlsx file under path, as a single report is
// saved: a failed save leaves no file behind and an earlier file of that name as it was.
ReportResult exportSiteReport(const Site &site, const std::vector<CalculatedGroup> &groups, const QString &path,
    const QDateTime &now, const QLocale &locale = QLocale::system());

} // namespace toko
