// The spreadsheet report.

#include "ui/Mainunit.h"

#include "report/ReportExport.h"
#include "ui/SettingsPanel.h"

#include <QDateTime>
#include <QGuiApplication>

namespace toko {

// Writes what the window shows as an .xlsx file under a name the user picks; always offered.
void TForm1::ToolButton3Click()
{
    const FileDialogRequest request{QStringLiteral("SaveDialog2"), QStringLiteral("Файл Excel (*.xlsx)"),
        QStringLiteral("xlsx"), initialDialogFolder(m_programFolder)};
    const QString path = m_fileDialogs.saveFileName(this, request);
    if (path.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ReportResult result = exportReport(m_ws, m_settingsPanel->shownTexts(), path, QDateTime::currentDateTime());
    QGuiApplication::restoreOverrideCursor();
    if (!result.saved)
        m_messages.show(reportFailureMessage(result));
}

} // namespace toko
