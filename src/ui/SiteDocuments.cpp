// The site's documents from the window: the spreadsheet report and the calculation note
// (preview with printing, PDF) of every group.

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "iomodule/IoModule.h"
#include "note/NotePages.h"
#include "note/SiteNote.h"
#include "update/ProductVersion.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <QAction>
#include <QMenu>

namespace toko {

// Each action's work sits in a lambda that runs on triggered, so the site, its groups and the time
// are read when the user picks the command, not when the menu is built.
void TForm1::createSiteDocumentActions(QMenu &menu)
{
    menu.addSeparator();
    // This helper holds the menu by reference and is called only before the function returns. The
    // lambdas passed as run live on with the actions, so they capture this and copies, never a
    // local by reference.
    auto add = [this, &menu](const char *name, const QString &text, auto run) {
        QAction *action = menu.addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, run);
    };
    add("ActionSiteReport", QStringLiteral("Отчёт по объекту в Excel..."), [this] {
        const QString path = exportFileName(
            QStringLiteral("SaveDialogSiteReport"), QStringLiteral("Файл Excel (*.xlsx)"), QStringLiteral("xlsx"));
        // An empty path ends the command without a message, before the module is loaded.
        if (path.isEmpty())
            return;
        // The workbook's writer comes from the module tokobalans-io, as a group's report does.
        QString error;
        const IoModule *module = loadIoModule(error);
        if (!module) {
            m_messages.show(notice(error, MessageIcon::Error));
            return;
        }
        // Override cursors stack, so this call needs exactly one restore; it comes before the
        // failure message, which would otherwise appear under the wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const ReportResult result = module->exportSiteReport(
            m_site.site(), m_site.calculatedGroups(), path, QDateTime::currentDateTime(), QLocale::system());
        QGuiApplication::restoreOverrideCursor();
        if (!result.saved)
            m_messages.show(reportFailureMessage(result));
    });
    // The note of the site as it stands: every group calculated as its line in the list shows it.
    const auto siteNote = [this] {
        // The note gets the file's name without its folder; an empty path gives an empty name.
        const Site site = m_site.site();
        const std::vector<CalculatedGroup> groups = m_site.calculatedGroups();
        return buildSiteNote(
            {site, groups, QFileInfo(m_site.filePath()).fileName(), QDateTime::currentDateTime(), ownProductVersion()});
    };
    add("ActionSitePrint", QStringLiteral("Печать расчёта объекта..."), [this, siteNote] {
        const CalculationNote note = siteNote();
        // The job's callback refers to the local note, so it may be called only until
        // printWithPreview returns. The note is built once, so each rendering of the job has the
        // same contents and time.
        const NotePrintJob job{
            note.title, notePageLayout(), [&note](QPagedPaintDevice &device) { return renderNote(note, device); }};
        if (!m_printDialogs.printWithPreview(this, job))
            m_messages.show(notice(QStringLiteral("Не удалось напечатать расчёт!"), MessageIcon::Error));
    });
    add("ActionSitePdf", QStringLiteral("Расчёт объекта в PDF..."), [this, siteNote] {
        const QString path = exportFileName(
            QStringLiteral("SaveDialogSitePdf"), QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf"));
        if (path.isEmpty())
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The note is built inside this call, so its calculation also runs under the wait cursor.
        const NoteWriteResult result = writeNotePdf(siteNote(), path);
        QGuiApplication::restoreOverrideCursor();
        if (!result.saved)
            m_messages.show(
                notice(result.failureText + QLatin1Char('\n') + QDir::toNativeSeparators(path), MessageIcon::Error));
    });
}

} // namespace toko
