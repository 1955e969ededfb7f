#pragma once

#include "common/Messages.h"
#include "report/Report.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace toko {

struct ReportResult {
    bool saved = false;
    QString failureText; // for the user when not saved
};

// Builds the report of what the window shows and saves it as an .xlsx file under path.
// A failed save leaves no file behind and an earlier file of that name as it was.
ReportResult exportReport(const Workspace &workspace, const ReportSettingsTexts &settings, const QString &path,
    const QDateTime &now, const QLocale &locale = QLocale::system());

// The message box for a failed export.
Message reportFailureMessage(const ReportResult &result);

} // namespace toko
