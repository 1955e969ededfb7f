/*
 * Turns each user action on one project into a change of the workspace and a SessionChanges that
 * tells the view what to redraw. An edit checks its row, calls the model function that alters
 * m_ws.project, updates m_calculationDue and ends in recalculated(), which refreshes the budget.
 * m_calculationDue is raised by edits and lowered by a full run or when the rows are gone.
 * m_filePath and m_saved describe the document on disk and move together, after an open or save
 * that succeeded.
 */
#include "session/ProjectSession.h"

#include "catalogue/DeviceCatalogue.h"
#include "iomodule/IoModule.h"
#include "project/ProjectFile.h"
#include "session/DocumentCaption.h"

#include <QFileInfo>

namespace toko {

// Digits are joined across whatever stands between them, so "1 200 мА" reads 1200 and a text with
// no digit reads 0.
int extraLoadFromText(QStringView text)
{
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        value = value * 10 + (c.unicode() - '0');
        // Tested after each digit, so a long run of digits returns the limit early and value stops
        // growing.
        if (value > MaxExtraLoad)
            return MaxExtraLoad;
    }
    return value;
}

ProjectSession::ProjectSession(Messages &messages, const VersionNumber &version, QChar decimalSeparator)
    : m_messages(messages)
    , m_version(version)
    , m_versionTag(projectVersionTag(version))
{
    m_ws.decimalSeparator = decimalSeparator;
    // The baseline starts equal to the fresh project, so a new session does not count as modified.
    m_saved.reset(m_ws.project);
}

QString ProjectSession::caption() const
{
    return documentCaption(QFileInfo(m_filePath).fileName(), m_ws.project.title);
}

bool ProjectSession::hasUnsavedChanges() const
{
    // An empty list cannot be saved, so it holds nothing to lose.
    return canSave() && m_saved.isModified(m_ws.project);
}

bool ProjectSession::hasRow(int row) const
{
    return row >= 0 && row < m_ws.project.rowCount();
}

// Read off the displayed cell, not a flag, so it follows whatever CalculateBudget, ClearResults or
// an opened file leaves on display.
bool ProjectSession::hasFullCalculation() const
{
    return !m_ws.display.results[EquipmentHeatRow].standby.isEmpty();
}

// Only raises the flag. Where an operation may remove the last row, m_calculationDue is assigned
// from canSave() instead, which can also withdraw the offer.
void ProjectSession::offerCalculation()
{
    if (canSave())
        m_calculationDue = true;
}

// A reason whose message text is empty passes silently.
void ProjectSession::warnIfRefused(Refusal reason)
{
    const QString text = refusalMessage(reason);
    if (!text.isEmpty())
        m_messages.show(notice(text, MessageIcon::Warning));
}

// Adds the result flags to what the caller has already reported. A refresh run leaves
// m_calculationDue alone, so the caller must set it before the call; a full run clears it.
SessionChanges ProjectSession::recalculated(SessionChanges changes, bool fullMode)
{
    CalculateBudget(m_ws, fullMode);
    if (fullMode)
        m_calculationDue = false;
    changes.results = true;
    // Every run shows a new listing, or none, from its top.
    changes.newListing = true;
    return changes;
}

SessionChanges ProjectSession::addDevice(int catalogueIndex)
{
    // The toko:: prefix is needed: without it the name would find this member function instead of
    // the model's.
    const AddOutcome outcome = toko::addDevice(m_ws.project, catalogueIndex, 1);
    SessionChanges changes;
    changes.rows = true;
    if (outcome.result == AddResult::Refused)
        warnIfRefused(outcome.reason);
    else
        m_calculationDue = true;
    // A result that is neither Refused nor Added still makes the calculation due, but there is no
    // new row to bring into view or to ask parameters for.
    if (outcome.result == AddResult::Added) {
        changes.newRow = outcome.row;
        changes.askParameters = hasParameters(outcome.row);
    }
    return recalculated(changes, false);
}

bool ProjectSession::mayCopyRow(int row) const
{
    return hasRow(row) && hasParameters(row);
}

// Precondition: the row exists. Nothing here checks it, so mayCopyRow tests hasRow first.
bool ProjectSession::hasParameters(int row) const
{
    const int index = m_ws.project.selection.rows.at(static_cast<std::size_t>(row)).catalogueIndex;
    return catalogueDevice(index).paramKind != DeviceParamKind::None;
}

// A refused copy still runs the refresh and reports results, but neither rows nor a new row, and
// the calculation offer stays as it was.
SessionChanges ProjectSession::copyRow(int row)
{
    if (!hasRow(row))
        return {};
    const CopyOutcome outcome = toko::copyRow(m_ws.project, row);
    SessionChanges changes;
    if (outcome.copied) {
        m_calculationDue = true;
        changes.rows = true;
        changes.newRow = outcome.row;
    } else {
        warnIfRefused(outcome.reason);
    }
    return recalculated(changes, false);
}

SessionChanges ProjectSession::removeRow(int row)
{
    if (!hasRow(row))
        return {};
    toko::removeRow(m_ws.project, row);
    // Read after the removal, so taking out the last row withdraws the offer.
    m_calculationDue = canSave();
    SessionChanges changes;
    changes.rows = true;
    return recalculated(changes, false);
}

SessionChanges ProjectSession::clearRows()
{
    if (!canSave())
        return {};
    const Message question{ProgramTitle, QStringLiteral("Очистить список выбраных приборов?"), MessageIcon::Question,
        MessageButtons::YesNo, false};
    if (m_messages.show(question) != MessageAnswer::Yes)
        return {};
    // This path does not go through recalculated(), so the offer, the results and their change
    // flags are all set by hand.
    clearSelection(m_ws.project);
    m_calculationDue = false;
    ClearResults(m_ws);
    SessionChanges changes;
    changes.rows = true;
    changes.results = true;
    changes.newListing = true;
    return changes;
}

SessionChanges ProjectSession::setQuantity(int row, QStringView typed)
{
    if (!hasRow(row))
        return {};
    // An empty text, "7x" or a number too large for int leaves numeric false, and the row then
    // gets MinQuantity.
    bool numeric = false;
    const int value = typed.toInt(&numeric);
    toko::setQuantity(m_ws.project, row, numeric ? value : MinQuantity);
    offerCalculation();
    SessionChanges changes;
    changes.row = row;
    return recalculated(changes, false);
}

SessionChanges ProjectSession::setRowParameters(int row, const RowParameters &parameters)
{
    if (!hasRow(row))
        return {};
    // When the parameters are not applied, nothing is recalculated and the view gets an empty
    // change.
    if (!applyRowParameters(m_ws.project, row, parameters))
        return {};
    m_calculationDue = true;
    SessionChanges changes;
    changes.row = row;
    return recalculated(changes, false);
}

SessionChanges ProjectSession::switchVoltage(int voltage)
{
    // Asked before anything is altered, so declining needs no undo.
    if (firstUnfeedableRow(m_ws.project, voltage) >= 0) {
        const Message question{
            MessageCaption, voltageSwitchQuestion(voltage), MessageIcon::Warning, MessageButtons::OkCancel, true};
        if (m_messages.show(question) != MessageAnswer::Ok) {
            // The project is untouched, yet settings is reported so that the view shows the
            // voltage in force again in place of the one just picked.
            SessionChanges declined;
            declined.refused = true;
            declined.settings = true;
            return declined;
        }
    }
    applyVoltage(m_ws.project, voltage);
    // The switch may have removed rows, so the offer depends on what is left.
    m_calculationDue = canSave();
    SessionChanges changes;
    changes.settings = true;
    changes.rows = true;
    return recalculated(changes, false);
}

SessionChanges ProjectSession::setExtraLoad(bool standby, QStringView typed)
{
    const int value = extraLoadFromText(typed);
    if (standby)
        setExtraLoadStandby(m_ws.project, value);
    else
        setExtraLoadAlarm(m_ws.project, value);
    offerCalculation();
    return recalculated({}, false);
}

int ProjectSession::extraLoad(bool standby) const
{
    const ProjectSettings &settings = m_ws.project.settings;
    return standby ? settings.extraLoadStandby : settings.extraLoadAlarm;
}

SessionChanges ProjectSession::setBackupTimes(int standbyTimeIndex, int alarmTimeIndex)
{
    setStandbyTimeIndex(m_ws.project, standbyTimeIndex);
    setAlarmTimeIndex(m_ws.project, alarmTimeIndex);
    offerCalculation();
    return recalculated({}, false);
}

SessionChanges ProjectSession::setOperatingConditions(const OperatingConditions &conditions)
{
    if (!applyBatteryConditions(m_ws.project.settings, conditions))
        return {};
    offerCalculation();
    SessionChanges changes;
    changes.settings = true;
    return recalculated(changes, false);
}

// No recalculation runs and the calculation offer stays as it was.
SessionChanges ProjectSession::setTitle(QStringView typed)
{
    // The field stops at MaxTitleLength code units, which may leave half a pair at the end.
    if (!typed.isEmpty() && typed.back().isHighSurrogate())
        typed.chop(1);
    setProjectTitle(m_ws.project, typed);
    SessionChanges changes;
    changes.title = true;
    return changes;
}

SessionChanges ProjectSession::calculate()
{
    return recalculated({}, true);
}

// newListing stays false, so the view need not return the listing to its top when a supply is
// picked.
SessionChanges ProjectSession::chooseListedSupply(int listingRow)
{
    ChooseSupply(m_ws, listingRow);
    SessionChanges changes;
    changes.results = true;
    return changes;
}

// The note shows a full calculation: a project that shows less is calculated first, as
// "Рассчитать" would; a full calculation on screen stays, with its chosen supply.
SessionChanges ProjectSession::calculateUnlessShown()
{
    // A full calculation on display is kept only while no edit has made it due again.
    if (!canSave() || (!m_calculationDue && hasFullCalculation()))
        return {};
    return calculate();
}

SessionChanges ProjectSession::showProject(const Project &project)
{
    m_ws.project = project;
    // Cleared before the refresh, so that the previous project's results do not carry over to this
    // one.
    ClearResults(m_ws);
    m_calculationDue = false;
    offerCalculation();
    SessionChanges changes;
    changes.rows = true;
    changes.settings = true;
    changes.title = true;
    return recalculated(changes, false);
}

OpenOutcome ProjectSession::open(const QString &path)
{
    OpenOutcome outcome;
    // The file is read into a copy, so a failure halfway leaves m_ws, the path and the baseline
    // untouched. The copy also carries over the decimal separator.
    Workspace opened = m_ws;
    outcome.status = openProjectFile(path, m_versionTag, opened, &outcome.laterFormat);
    if (outcome.status != ProjectFileStatus::Ok)
        return outcome;
    m_ws = std::move(opened);
    m_filePath = QFileInfo(path).absoluteFilePath();
    // Must follow the move above: the baseline is taken from the project just opened.
    m_saved.reset(m_ws.project);
    // A file's rows come with the full calculation on offer.
    m_calculationDue = canSave();
    outcome.changes.rows = true;
    outcome.changes.settings = true;
    outcome.changes.title = true;
    outcome.changes.results = true;
    outcome.changes.newListing = true;
    return outcome;
}

ProjectFileStatus ProjectSession::save(const QString &path)
{
    const ProjectFileStatus status = saveProjectFile(path, m_ws.project, m_versionTag);
    // After a failed save the old path and baseline stay, so the changes still count as unsaved.
    if (status == ProjectFileStatus::Ok) {
        m_filePath = QFileInfo(path).absoluteFilePath();
        m_saved.reset(m_ws.project);
    }
    return status;
}

ReportResult ProjectSession::exportReport(
    const QString &path, const ReportSettingsTexts &settingsTexts, const QDateTime &now)
{
    // The writer comes from the module tokobalans-io, loaded at the first export.
    QString error;
    const IoModule *module = loadIoModule(error);
    // A module that does not load becomes a failed result with the loader's text; nothing is shown
    // through Messages here.
    if (!module)
        return {false, error};
    return module->exportReport(m_ws, settingsTexts, path, now, QLocale::system());
}

// Describes the workspace as it stands and calculates nothing; calculateUnlessShown must run first
// if the note is to show a full calculation.
CalculationNote ProjectSession::note(const QDateTime &now) const
{
    return buildCalculationNote(noteInputOf(m_ws, QFileInfo(m_filePath).fileName(), now, m_version));
}

} // namespace toko
