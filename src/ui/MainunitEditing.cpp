// Editing the selection and the settings: every handler changes the project through the
// model's operations, shows the project again and runs the budget in refresh mode.

#include "ui/Mainunit.h"

#include "catalogue/DeviceCatalogue.h"
#include "common/Messages.h"
#include "ui/ResultsPanel.h"
#include "ui/SelectionPanel.h"
#include "ui/SettingsPanel.h"

#include <QToolButton>

namespace toko {
namespace {

bool hasParameters(const SelectedDevice &row)
{
    return catalogueDevice(row.catalogueIndex).paramKind != DeviceParamKind::None;
}

} // namespace

void TForm1::warnIfRefused(const QString &text)
{
    if (!text.isEmpty())
        m_messages.show(notice(text, MessageIcon::Warning));
}

void TForm1::SwAddClick()
{
    const AddOutcome outcome = addDevice(m_ws.project, m_selectionPanel->selectedCatalogueIndex(), 1);
    showSelection();
    switch (outcome.result) {
    case AddResult::Added:
        m_selectionPanel->scrollRowsToEnd();
        // As if the new row's "..." were clicked: a device with parameters asks for them now.
        DopParClick(outcome.row);
        break;
    case AddResult::Merged:
        break;
    case AddResult::Refused:
        warnIfRefused(refusalMessage(outcome.reason));
        break;
    }
    recalculate(false);
}

void TForm1::SwCopyClick()
{
    const int row = firstFocusedRow(m_ws.project);
    if (row < 0)
        return;
    const CopyOutcome outcome = copyRow(m_ws.project, row);
    if (outcome.copied) {
        showSelection();
        m_selectionPanel->scrollRowsToEnd();
    } else {
        warnIfRefused(refusalMessage(outcome.reason));
    }
    recalculate(false);
}

void TForm1::SwDelClick()
{
    const int row = firstFocusedRow(m_ws.project);
    if (row < 0)
        return;
    removeRow(m_ws.project, row);
    showSelection();
    // The row that moved up into the place takes over the focus, as its view keeps its place
    // and the focus; the highlight and the copy and delete buttons follow the row that really
    // holds the focus, whatever the removal did to it.
    const int focused = m_selectionPanel->rowWithFocus();
    for (int i = 0; i < m_ws.project.rowCount(); ++i)
        m_ws.project.selection.rows[static_cast<std::size_t>(i)].focused = i == focused;
    showSelection();
    recalculate(false);
}

void TForm1::ToolButton2Click()
{
    if (m_ws.project.rowCount() == 0)
        return;
    const Message question{ProgramTitle, QStringLiteral("Очистить список выбраных приборов?"), MessageIcon::Question,
        MessageButtons::YesNo, false};
    if (m_messages.show(question) != MessageAnswer::Yes)
        return;
    clearSelection(m_ws.project);
    showSelection();
    clearResults();
}

void TForm1::Chk12_24Enter(int voltage)
{
    Project &project = m_ws.project;
    if (firstUnfeedableRow(project, voltage) >= 0) {
        const Message question{
            MessageCaption, voltageSwitchQuestion(voltage), MessageIcon::Warning, MessageButtons::OkCancel, true};
        if (m_messages.show(question) != MessageAnswer::Ok) {
            // The focus leaves the radio button, so that it does not become checked.
            m_selectionPanel->focusRows();
            showSettings();
            return;
        }
    }
    applyVoltage(project, voltage);
    // The button the user chose keeps the focus, so the arrow keys go on switching from there.
    showSettings();
    showSelection();
    recalculate(false);
}

void TForm1::SpinEditChange(int row, const QString &text)
{
    if (row < 0 || row >= m_ws.project.rowCount())
        return;
    bool numeric = false;
    const int typed = text.toInt(&numeric);
    // An empty or unreadable text counts as the minimum.
    setQuantity(m_ws.project, row, numeric ? typed : MinQuantity);
    showRow(row);
    showButtons();
    recalculate(false);
}

void TForm1::AdvLoadChange(bool standby, int milliamperes)
{
    if (standby)
        setExtraLoadStandby(m_ws.project, milliamperes);
    else
        setExtraLoadAlarm(m_ws.project, milliamperes);
    showButtons();
    recalculate(false);
}

void TForm1::ChasChange(int standbyTimeIndex, int alarmTimeIndex)
{
    setStandbyTimeIndex(m_ws.project, standbyTimeIndex);
    setAlarmTimeIndex(m_ws.project, alarmTimeIndex);
    showButtons();
    recalculate(false);
}

void TForm1::EnterSelPribor(int row)
{
    if (row < 0 || row >= m_ws.project.rowCount())
        return;
    m_ws.project.selection.rows[static_cast<std::size_t>(row)].focused = true;
    m_selectionPanel->setRowHighlighted(row, true);
    showButtons();
}

void TForm1::ExitSelPribor(int row)
{
    if (row < 0 || row >= m_ws.project.rowCount())
        return;
    m_ws.project.selection.rows[static_cast<std::size_t>(row)].focused = false;
    m_selectionPanel->setRowHighlighted(row, false);
    showButtons();
}

void TForm1::StrK_AKBChange()
{
    ProjectSettings &settings = m_ws.project.settings;
    settings.batteryFactorK = batteryFactorK(settings.serviceLifeIndex);
}

void TForm1::showSelection()
{
    m_selectionPanel->showRows(m_ws.project.selection.rows);
    showButtons();
}

void TForm1::showRow(int row)
{
    m_selectionPanel->showRow(row, m_ws.project.selection.rows[static_cast<std::size_t>(row)]);
}

void TForm1::showSettings()
{
    m_settingsPanel->showSettings(m_ws.project.settings);
    m_selectionPanel->showVoltage(m_ws.project.settings.supplyVoltage);
}

void TForm1::showButtons()
{
    const Project &project = m_ws.project;
    const int focused = firstFocusedRow(project);
    m_selectionPanel->showButtons(
        focused >= 0 && hasParameters(project.selection.rows[static_cast<std::size_t>(focused)]), focused >= 0);
    m_resultsPanel->setCalculateEnabled(project.calculationDue);
    button_save_config->setEnabled(project.canSave());
    m_actions.save->setEnabled(project.canSave());
    showDocumentState();
}

} // namespace toko
