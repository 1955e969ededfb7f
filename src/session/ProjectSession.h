#pragma once

// One project as a document: the workspace (the project, its results and what they show), the
// file it came from, the state it was last saved in, and whether the full calculation is on
// offer. The window and the command line change a project only through it, in the user's
// terms; each operation says what it changed, so a view shows just that. Questions and
// refusals of editing reach the user through Messages; what a file operation ends in is
// answered to the caller, who words it for its user.

#include "calc/BatteryModel.h"
#include "calc/Calc.h"
#include "common/Messages.h"
#include "common/Version.h"
#include "model/RowParameters.h"
#include "note/CalculationNote.h"
#include "project/ProjectBaseline.h"
#include "project/ProjectCodec.h"
#include "report/ReportExport.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace toko {

// What an operation changed. The document's state (caption, modified mark, whether it may be
// saved, whether "Рассчитать" is offered) may follow any change and is always shown again.
struct SessionChanges {
    bool rows = false; // rows came or went: every row again
    int row = -1; // only this row's texts changed
    int newRow = -1; // a row just added or copied, to be brought into view
    bool askParameters = false; // the new row's device has parameters the user sets now
    bool settings = false; // voltage, backup times, additional loads or operating conditions
    bool results = false; // result cells, listing caption and rows, reserve line
    bool newListing = false; // results from a new calculation: the listing is shown from its top
    bool title = false;
    bool refused = false; // the user declined (a voltage switch): nothing changed
};

struct OpenOutcome {
    ProjectFileStatus status = ProjectFileStatus::Busy;
    bool laterFormat = false; // read in part (laterFormatMessage)
    SessionChanges changes;
};

class ProjectSession {
public:
    // version: the program's own, which tags project files and heads the note.
    ProjectSession(Messages &messages, const VersionNumber &version, QChar decimalSeparator);

    const Workspace &workspace() const { return m_ws; }
    const Project &project() const { return m_ws.project; }
    QChar decimalSeparator() const { return m_ws.decimalSeparator; }
    double versionTag() const { return m_versionTag; }

    // The document.
    const QString &filePath() const { return m_filePath; } // absolute; empty for a new project
    QString caption() const; // with Qt's modified mark "[*]"
    bool hasUnsavedChanges() const;
    bool canSave() const { return !m_ws.project.selection.rows.empty(); }
    bool calculationDue() const { return m_calculationDue; }

    // Whether a row may be copied: a device with parameters (another of a fixed device is a
    // higher quantity); and whether it has any.
    bool mayCopyRow(int row) const;
    bool hasParameters(int row) const;

    // Editing the selection. A refusal (a device the voltage cannot feed, a full list) is told
    // through Messages; every change runs the budget in refresh mode.
    SessionChanges addDevice(int catalogueIndex);
    SessionChanges copyRow(int row);
    SessionChanges removeRow(int row);
    // Asks "Очистить список выбраных приборов?" first; nothing when there are no rows.
    SessionChanges clearRows();
    // The typed text of a quantity box; nothing readable counts as the least quantity.
    SessionChanges setQuantity(int row, QStringView typed);
    SessionChanges setRowParameters(int row, const RowParameters &parameters);

    // Settings. A switch that would remove rows asks first (refused when the user declines).
    SessionChanges switchVoltage(int voltage);
    // The typed text of an additional load in mA; extraLoad tells the value in force.
    SessionChanges setExtraLoad(bool standby, QStringView typed);
    int extraLoad(bool standby) const;
    SessionChanges setBackupTimes(int standbyTimeIndex, int alarmTimeIndex);
    SessionChanges setOperatingConditions(const OperatingConditions &conditions);
    // The title as typed; a half pair left at its end by the field's limit is dropped.
    SessionChanges setTitle(QStringView typed);

    // "Рассчитать", a listed supply picked, and the full calculation a note shows.
    SessionChanges calculate();
    SessionChanges chooseListedSupply(int listingRow);
    SessionChanges calculateUnlessShown();

    // Shows another project in its place, as a file brings one: results cleared and recalculated,
    // "Рассчитать" on offer. The document's file and saved state stay (a site's group comes on
    // screen this way).
    SessionChanges showProject(const Project &project);

    // Files. A refused file leaves the document as it was.
    OpenOutcome open(const QString &path);
    ProjectFileStatus save(const QString &path);
    ReportResult exportReport(const QString &path, const ReportSettingsTexts &settingsTexts, const QDateTime &now);
    CalculationNote note(const QDateTime &now) const;

private:
    bool hasRow(int row) const;
    bool hasFullCalculation() const; // the result cells of "Рассчитать" are shown
    SessionChanges recalculated(SessionChanges changes, bool fullMode);
    void offerCalculation(); // when there are rows
    void warnIfRefused(Refusal reason);

    Messages &m_messages;
    VersionNumber m_version;
    double m_versionTag;
    Workspace m_ws;
    QString m_filePath;
    ProjectBaseline m_saved;
    bool m_calculationDue = false;
};

// How the text of an additional-load field reads, in mA: its digits only, nothing reads 0,
// anything above the limit reads the limit.
int extraLoadFromText(QStringView text);

} // namespace toko
