// The calculation note from the window: printed through the print preview and Qt's print
// dialog, or saved as a PDF file. Either shows what the window shows after "Рассчитать".

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "note/CalculationNote.h"
#include "note/NotePages.h"
#include "update/ProductVersion.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>

namespace toko {
namespace {

CalculationNote windowNote(const Workspace &ws, const QString &documentPath)
{
    return buildCalculationNote(
        noteInputOf(ws, QFileInfo(documentPath).fileName(), QDateTime::currentDateTime(), ownProductVersion()));
}

} // namespace

void TForm1::createNoteActions()
{
    auto *print = new QAction(QStringLiteral("Печать расчёта..."), this);
    print->setObjectName(QStringLiteral("ActionPrint"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &TForm1::printNote);
    addAction(print);

    auto *pdf = new QAction(QStringLiteral("Сохранить расчёт в PDF..."), this);
    pdf->setObjectName(QStringLiteral("ActionPdf"));
    pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(pdf, &QAction::triggered, this, &TForm1::saveNotePdf);
    addAction(pdf);

    // The report button keeps its click (the spreadsheet) and its size; held down or clicked
    // with the right button it offers the note as well.
    auto *report = findChild<QToolButton *>(QStringLiteral("ToolButton3"));
    if (!report)
        return;
    auto *menu = new QMenu(report);
    menu->setObjectName(QStringLiteral("ReportMenu"));
    menu->setAccessibleName(QStringLiteral("Отчёт и расчёт"));
    QAction *spreadsheet = menu->addAction(QStringLiteral("Экспорт в Excel..."));
    spreadsheet->setObjectName(QStringLiteral("ReportMenuExcel"));
    connect(spreadsheet, &QAction::triggered, this, &TForm1::ToolButton3Click);
    menu->addAction(print);
    menu->addAction(pdf);
    report->setMenu(menu);
    report->setPopupMode(QToolButton::DelayedPopup);
    report->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(report, &QWidget::customContextMenuRequested, menu,
        [report, menu](const QPoint &at) { menu->popup(report->mapToGlobal(at)); });
}

// The note shows a full calculation: a window that shows less calculates first, as
// "Рассчитать" would; a full calculation on screen stays, with its chosen supply.
void TForm1::calculateForNote()
{
    if (m_ws.project.rowCount() == 0)
        return;
    if (m_ws.project.calculationDue || m_ws.display.results[EquipmentHeatRow].standby.isEmpty())
        ToolButton4Click();
}

void TForm1::printNote()
{
    calculateForNote();
    const CalculationNote note = windowNote(m_ws, m_documentPath);
    const NotePrintJob job{
        note.title, notePageLayout(), [&note](QPagedPaintDevice &device) { return renderNote(note, device); }};
    if (!m_printDialogs.printWithPreview(this, job))
        m_messages.show(notice(QStringLiteral("Не удалось напечатать расчёт!"), MessageIcon::Error));
}

void TForm1::saveNotePdf()
{
    const FileDialogRequest request{QStringLiteral("SaveDialogPdf"), QStringLiteral("Документ PDF (*.pdf)"),
        QStringLiteral("pdf"), initialDialogFolder(m_programFolder)};
    const QString path = m_fileDialogs.saveFileName(this, request);
    if (path.isEmpty())
        return;
    calculateForNote();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const NoteWriteResult result = writeNotePdf(windowNote(m_ws, m_documentPath), path);
    QGuiApplication::restoreOverrideCursor();
    if (!result.saved)
        m_messages.show(
            notice(result.failureText + QLatin1Char('\n') + QDir::toNativeSeparators(path), MessageIcon::Error));
}

} // namespace toko
