// The project as a document in the window: open and save (Ctrl+S straight to the open file),
// the question before unsaved changes are lost, the recent projects on the open button,
// projects dropped on the window, the report and the calculation note, and the window's size
// and place kept between runs. What the document is and holds is the project session's.

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "note/NotePages.h"
#include "project/ProjectFile.h"
#include "ui/ResultsPanel.h"
#include "ui/SelectionPanel.h"
#include "ui/SettingsPanel.h"
#include "ui/UiLook.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

namespace toko {
namespace {

const QString ProjectFilter = QStringLiteral("Файл конфигурации (*.cnfg)");
const QString ProjectSuffix = QStringLiteral("cnfg");

// The one local .cnfg file a drag carries, or an empty text.
QString droppedProjectFile(const QMimeData *mime)
{
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return path.endsWith(QLatin1String(".cnfg"), Qt::CaseInsensitive) ? path : QString();
}

} // namespace

void TForm1::createDocument()
{
    // The program's main window comes before the application's icon (showMainWindow) and
    // brings the icon; a window made after it shows the application's.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(programIcon());
    setAcceptDrops(true);

    auto *open = findChild<QToolButton *>(QStringLiteral("ToolButton1"));
    m_recentMenu = new QMenu(this);
    m_recentMenu->setObjectName(QStringLiteral("RecentProjectsMenu"));
    m_recentMenu->setAccessibleName(QStringLiteral("Последние проекты"));
    m_recentMenu->setToolTipsVisible(true);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &TForm1::showRecentProjects);
    open->setMenu(m_recentMenu);
    open->setPopupMode(QToolButton::MenuButtonPopup);

    auto *recent = new QAction(QStringLiteral("Последние проекты"), this);
    recent->setObjectName(QStringLiteral("ActionRecent"));
    recent->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    recent->setShortcutContext(Qt::WindowShortcut);
    connect(recent, &QAction::triggered, open, &QToolButton::showMenu);
    addAction(recent);

    const QByteArray geometry = m_settings.windowGeometry();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    showButtons();
}

// After an open or a save: the file joins the recent projects.
void TForm1::documentStored()
{
    m_settings.addRecentProject(m_session.filePath());
    showButtons();
}

QString TForm1::documentFolder() const
{
    if (!m_session.filePath().isEmpty())
        return QFileInfo(m_session.filePath()).absolutePath();
    const QString last = m_settings.lastFolder();
    return last.isEmpty() ? initialDialogFolder(m_programFolder) : last;
}

bool TForm1::askToSaveChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const Message question{ProgramTitle, QStringLiteral("Сохранить текущую конфигурацию?"), MessageIcon::Question,
        MessageButtons::YesNoCancel, false};
    switch (m_messages.show(question)) {
    case MessageAnswer::Yes:
        // A cancelled or failed save keeps the project: the user's work is not lost on the way.
        return saveProject();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

void TForm1::showRecentProjects()
{
    m_recentMenu->clear();
    const QStringList recent = m_settings.recentProjects();
    if (recent.isEmpty()) {
        m_recentMenu->addAction(QStringLiteral("Нет недавних проектов"))->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        const QFileInfo file(path);
        QString name = file.fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(name));
        action->setToolTip(QDir::toNativeSeparators(path));
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { openConfiguration(path); });
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // Anything but one project file shows the "no" cursor and is not taken.
    if (!droppedProjectFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QString path = droppedProjectFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop ends first, so that the program that dragged is not held by our questions.
    QMetaObject::invokeMethod(
        this, [this, path] { openConfiguration(path); }, Qt::QueuedConnection);
}

void TForm1::ToolButton1Click()
{
    const QString path = m_fileDialogs.openFileName(
        this, {QStringLiteral("OpenDialog1"), ProjectFilter, ProjectSuffix, documentFolder()});
    if (path.isEmpty())
        return;
    openConfiguration(path);
}

void TForm1::openConfiguration(const QString &path)
{
    if (!askToSaveChanges())
        return;
    // The file is read whole and checked before the project changes: a refused file leaves
    // the project and the window exactly as they were.
    const OpenOutcome opened = m_session.open(path);
    if (opened.status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(opened.status));
        return;
    }
    documentStored();
    m_selectionPanel->focusRows();
    showChanges(opened.changes);
    m_selectionPanel->scrollRowsToTop();
    m_messages.show(projectFileNotice(opened.status, opened.laterFormat));
}

void TForm1::button_save_configClick()
{
    SaveConfiguration();
}

// The dialog starts in the open project's folder with its name filled in.
bool TForm1::SaveConfiguration()
{
    const QString path = m_fileDialogs.saveFileName(this,
        {QStringLiteral("SaveDialog1"), ProjectFilter, ProjectSuffix, documentFolder(),
            QFileInfo(m_session.filePath()).fileName()});
    if (path.isEmpty())
        return false;
    const ProjectFileStatus status = m_session.save(path);
    if (status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(status));
        return false;
    }
    documentStored();
    return true;
}

bool TForm1::saveProject()
{
    if (!m_session.canSave())
        return false;
    if (m_session.filePath().isEmpty())
        return SaveConfiguration();
    const ProjectFileStatus status = m_session.save(m_session.filePath());
    if (status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(status));
        return false;
    }
    documentStored();
    return true;
}

// The question comes only when the project has changes its file has not. "Да" closes only once
// the project is saved: a cancelled or failed save keeps the window and the project, so that
// the user's work is not lost on the way out.
void TForm1::FormClose(QCloseEvent *event)
{
    if (!askToSaveChanges()) {
        event->ignore();
        return;
    }
    m_settings.setWindowGeometry(saveGeometry());
    event->accept();
}

// The report and the note are offered in the program's folder, or the user's own where that
// cannot be written; empty when the user cancels.
QString TForm1::exportFileName(const QString &dialogName, const QString &filter, const QString &suffix)
{
    return m_fileDialogs.saveFileName(this, {dialogName, filter, suffix, initialDialogFolder(m_programFolder)});
}

// Writes what the window shows as an .xlsx file under a name the user picks; always offered.
void TForm1::ToolButton3Click()
{
    const QString path
        = exportFileName(QStringLiteral("SaveDialog2"), QStringLiteral("Файл Excel (*.xlsx)"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ReportResult result
        = m_session.exportReport(path, m_settingsPanel->shownTexts(), QDateTime::currentDateTime());
    QGuiApplication::restoreOverrideCursor();
    if (!result.saved)
        m_messages.show(reportFailureMessage(result));
}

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

void TForm1::printNote()
{
    showChanges(m_session.calculateUnlessShown());
    const CalculationNote note = m_session.note(QDateTime::currentDateTime());
    const NotePrintJob job{
        note.title, notePageLayout(), [&note](QPagedPaintDevice &device) { return renderNote(note, device); }};
    if (!m_printDialogs.printWithPreview(this, job))
        m_messages.show(notice(QStringLiteral("Не удалось напечатать расчёт!"), MessageIcon::Error));
}

void TForm1::saveNotePdf()
{
    const QString path = exportFileName(
        QStringLiteral("SaveDialogPdf"), QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    showChanges(m_session.calculateUnlessShown());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const NoteWriteResult result = writeNotePdf(m_session.note(QDateTime::currentDateTime()), path);
    QGuiApplication::restoreOverrideCursor();
    if (!result.saved)
        m_messages.show(
            notice(result.failureText + QLatin1Char('\n') + QDir::toNativeSeparators(path), MessageIcon::Error));
}

} // namespace toko
