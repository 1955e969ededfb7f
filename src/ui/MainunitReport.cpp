// The spreadsheet report.

#include "ui/Mainunit.h"

#include "iomodule/IoModule.h"
#include "report/ReportExport.h"
#include "ui/SettingsPanel.h"

#include <QDateTime>
#include <QGuiApplication>

namespace toko {

// Writes what the window shows as an .xlsx file under a name the user picks; always offered.
// The writer comes from the module tokobalans-io, loaded at the first export.
void TForm1::ToolButton3Click()
{
    const FileDialogRequest request{QStringLiteral("SaveDialog2"), QStringLiteral("Файл Excel (*.xlsx)"),
        QStringLiteral("xlsx"), initialDialogFolder(m_programFolder)};
    const QString path = m_fileDialogs.saveFileName(this, request);
    if (path.isEmpty())
        return;
    QString error;
    const IoModule *module = loadIoModule(error);
    if (!module) {
        m_messages.show(notice(error, MessageIcon::Error));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ReportResult result = module->exportReport(
        m_ws, m_settingsPanel->shownTexts(), path, QDateTime::currentDateTime(), QLocale::system());
    QGuiApplication::restoreOverrideCursor();
    if (!result.saved)
        m_messages.show(reportFailureMessage(result));
}

} // namespace toko
