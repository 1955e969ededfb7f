#pragma once

// The spreadsheet report: the settings, the selected devices with their detail lines, the
// computed figures, the chosen supply and the listing of suitable supplies, as the window
// shows them at the moment of the export.

#include "calc/Calc.h"
#include "report/ReportSheet.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace toko {

// The settings as the window's controls show them.
struct ReportSettingsTexts {
    QString voltageGroupCaption = QStringLiteral("Напряжение питания");
    QString backupGroupCaption = QStringLiteral("Время резервирования");
    QString standbyTime; // item of the standby time list
    QString alarmTime; // item of the alarm time list
    QString extraLoadStandby; // mA, as typed
    QString extraLoadAlarm;
};

// The texts the controls show for these settings when nobody is typing in them.
ReportSettingsTexts settingsTextsOf(const ProjectSettings &settings);

struct ReportInput {
    const Workspace &workspace;
    ReportSettingsTexts settings;
    QDateTime time; // when the report is made
    QLocale locale = QLocale::system(); // date and time formats of the first line
};

// Writes the whole sheet, page setup included; does not save it.
void buildReport(const ReportInput &input, ReportSheet &sheet);

} // namespace toko
