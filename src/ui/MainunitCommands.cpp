// The window's commands: every editing handler hands what the user did to the project session
// and shows what the session changed, the rules (limits, questions, what runs the budget) being
// all the session's; then the About box, the web links and the version check.

#include "ui/Mainunit.h"

#include "catalogue/DeviceCatalogue.h"
#include "common/Messages.h"
#include "dialogs/Dialogs.h"
#include "iomodule/IoModule.h"
#include "ui/AboutText.h"
#include "ui/ResultsPanel.h"
#include "ui/SelectionPanel.h"
#include "ui/SettingsPanel.h"
#include "update/ProductVersion.h"
#include "update/UpdateRequest.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QToolButton>
#include <QUrl>

namespace toko {

void TForm1::SwAddClick()
{
    const SessionChanges changes = m_session.addDevice(m_selectionPanel->selectedCatalogueIndex());
    showChanges(changes);
    // As if the new row's "..." were clicked: a device with parameters asks for them now.
    if (changes.askParameters)
        DopParClick(changes.newRow);
}

void TForm1::SwCopyClick()
{
    if (m_focusedRow >= 0)
        showChanges(m_session.copyRow(m_focusedRow));
}

void TForm1::SwDelClick()
{
    if (m_focusedRow < 0)
        return;
    // The row that moves up into the place takes over the focus, as its view keeps its place
    // and the focus (showSelection).
    showChanges(m_session.removeRow(m_focusedRow));
}

void TForm1::ToolButton2Click()
{
    showChanges(m_session.clearRows());
}

void TForm1::Chk12_24Enter(int voltage)
{
    const SessionChanges changes = m_session.switchVoltage(voltage);
    // Declined: the focus leaves the radio button, so that it does not become checked. Else the
    // button the user chose keeps the focus, so the arrow keys go on switching from there.
    if (changes.refused)
        m_selectionPanel->focusRows();
    showChanges(changes);
}

void TForm1::SpinEditChange(int row, const QString &text)
{
    showChanges(m_session.setQuantity(row, text));
}

void TForm1::AdvLoadChange(bool standby, const QString &text)
{
    const SessionChanges changes = m_session.setExtraLoad(standby, text);
    m_settingsPanel->showExtraLoad(standby, m_session.extraLoad(standby));
    showChanges(changes);
}

void TForm1::ChasChange(int standbyTimeIndex, int alarmTimeIndex)
{
    showChanges(m_session.setBackupTimes(standbyTimeIndex, alarmTimeIndex));
}

void TForm1::EnterSelPribor(int row)
{
    if (row < 0 || row >= m_session.project().rowCount())
        return;
    m_focusedRow = row;
    m_selectionPanel->setRowHighlighted(row, true);
    showButtons();
}

void TForm1::ExitSelPribor(int row)
{
    if (row < 0 || row >= m_session.project().rowCount())
        return;
    if (m_focusedRow == row)
        m_focusedRow = -1;
    m_selectionPanel->setRowHighlighted(row, false);
    showButtons();
}

// The row's parameter dialog, chosen by its device's kind; "OK" hands the session its value.
void TForm1::DopParClick(int row)
{
    if (row < 0 || row >= m_session.project().rowCount() || !m_session.hasParameters(row))
        return;
    const SelectedDevice &device = m_session.project().selection.rows[static_cast<std::size_t>(row)];
    RowParameters accepted;
    bool wasAccepted = false;
    if (std::unique_ptr<QDialog> dialog = createParameterDialog(
            device, m_session.decimalSeparator(), m_messages, this, [&](const RowParameters &parameters) {
                accepted = parameters;
                wasAccepted = true;
            })) {
        placeParameterDialog(*dialog, catalogueDevice(device.catalogueIndex).paramKind, *this);
        dialog->exec();
    }
    if (wasAccepted)
        showChanges(m_session.setRowParameters(row, accepted));
}

void TForm1::ToolButton6Click()
{
    const std::unique_ptr<QDialog> dialog = createConditionsDialog(operatingConditionsOf(m_session.project().settings),
        this, [this](const OperatingConditions &chosen) { showChanges(m_session.setOperatingConditions(chosen)); });
    dialog->exec();
}

void TForm1::ProjectTitleChange(const QString &text)
{
    showChanges(m_session.setTitle(text));
}

// Through the site, so that a group keeps the supply chosen for it while its listing holds it.
void TForm1::ToolButton4Click()
{
    showChanges(m_site.calculate());
}

void TForm1::ChkRIP(int tag)
{
    showChanges(m_session.chooseListedSupply(tag));
}

void TForm1::showChanges(const SessionChanges &changes)
{
    if (changes.rows) {
        showSelection();
        if (changes.newRow >= 0)
            m_selectionPanel->scrollRowsToEnd();
    } else if (changes.row >= 0) {
        m_selectionPanel->showRow(
            changes.row, m_session.project().selection.rows[static_cast<std::size_t>(changes.row)]);
    }
    if (changes.settings)
        showSettings();
    if (changes.title)
        m_selectionPanel->showTitle(m_session.project().title);
    if (changes.results) {
        showResults();
        if (changes.newListing)
            m_resultsPanel->scrollListingToTop();
    }
    showButtons();
    showCurrentGroup();
}

// The highlight and the copy and delete buttons follow the row that really holds the focus,
// whatever the change of rows did to it.
void TForm1::showSelection()
{
    m_selectionPanel->showRows(m_session.project().selection.rows);
    m_focusedRow = m_selectionPanel->rowWithFocus();
    for (int i = 0; i < m_session.project().rowCount(); ++i)
        m_selectionPanel->setRowHighlighted(i, i == m_focusedRow);
}

void TForm1::showSettings()
{
    m_settingsPanel->showSettings(m_session.project().settings);
    m_selectionPanel->showVoltage(m_session.project().settings.supplyVoltage);
}

void TForm1::showResults()
{
    m_resultsPanel->showResults(m_session.workspace().display);
}

void TForm1::showButtons()
{
    const bool focused = m_focusedRow >= 0 && m_focusedRow < m_session.project().rowCount();
    m_selectionPanel->showButtons(focused && m_session.mayCopyRow(m_focusedRow), focused);
    m_resultsPanel->setCalculateEnabled(m_session.calculationDue());
    // A site is saved whatever its groups hold; a project once it has a row.
    const bool canSave = m_site.isSite() || m_session.canSave();
    button_save_config->setEnabled(canSave);
    m_actions.save->setEnabled(canSave);
    setWindowTitle(m_site.caption());
    setWindowModified(m_site.hasUnsavedChanges());
}

namespace {

// A listing row's address; nothing for a tag outside the listing or a row without one.
QString listingUrl(const BudgetDisplay &display, int tag, QString SupplyListRow::*url)
{
    if (tag < 0 || tag >= static_cast<int>(display.listing.size()))
        return {};
    return display.listing[static_cast<std::size_t>(tag)].*url;
}

} // namespace

void TForm1::ToolButton5Click()
{
    m_messages.show({AboutCaption, aboutText(ownProductVersion()), MessageIcon::Question, MessageButtons::Ok, false});
}

// The opener returns at once and opens nothing but http and https addresses.
void TForm1::Image1Click()
{
    m_linkOpener.openLink(QUrl(MakerHomePage));
}

void TForm1::RIPClick(int tag)
{
    const QString url = listingUrl(m_session.workspace().display, tag, &SupplyListRow::supplyUrl);
    if (!url.isEmpty())
        m_linkOpener.openLink(QUrl(url));
}

void TForm1::BOXClick(int tag)
{
    const QString url = listingUrl(m_session.workspace().display, tag, &SupplyListRow::boxUrl);
    if (!url.isEmpty())
        m_linkOpener.openLink(QUrl(url));
}

void TForm1::connectUpdateCheck()
{
    // The reminder is for the program becoming active from outside: it must learn when the
    // program stops being active, not only when the window is activated again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            m_reminder.applicationActiveChanged(false);
    });
}

// One click is one exchange. The window keeps painting while it runs; the busy cursor and
// the disabled button tell the user to wait. The exchange comes from the module tokobalans-io,
// loaded at the first check.
void TForm1::PanelCheckUpdateClick()
{
    if (!m_updateCheck) {
        QString error;
        const IoModule *module = loadIoModule(error);
        if (!module) {
            m_messages.show(notice(error, MessageIcon::Error));
            return;
        }
        m_updateCheck.reset(module->createUpdateCheck(
            m_updateSettings, [this](UpdateCheckResult result) { UpdateCheckFinished(result); }));
    }
    if (m_updateCheck->isRunning())
        return;
    ToolButtonUpdate->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_updateCheck->start(BuildVersionRequest(), ownProductVersion());
}

void TForm1::UpdateCheckFinished(UpdateCheckResult result)
{
    QGuiApplication::restoreOverrideCursor();
    ToolButtonUpdate->setEnabled(true);
    presentUpdateCheck(result, m_updateCheck->answer(), m_updateCheck->settings().serviceUrl, m_messages, m_linkOpener);
}

// Runs on every activation of the window; the reminder itself decides whether it is due.
void TForm1::FormActivate()
{
    m_reminder.applicationActiveChanged(true);
}

} // namespace toko
