// The document in the window, a project or a site: open and save (Ctrl+S straight to the open
// file), the question before unsaved changes are lost, the recent files on the open button,
// files dropped on the window, the report and the calculation note, and the window's size and
// place kept between runs. What the document is and holds is the site session's.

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

#include <algorithm>

namespace toko {
namespace {

const QString ProjectSuffix = QStringLiteral("cnfg");

bool hasSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

// The local files a drag carries, when each is a project or a site file; else none.
QStringList droppedDocuments(const QMimeData *mime)
{
    if (mime == nullptr || !mime->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        const QString path = url.toLocalFile();
        if (!url.isLocalFile() || !(hasSuffix(path, ProjectSuffix) || hasSuffix(path, SiteFileSuffix)))
            return {};
        paths.append(path);
    }
    return paths;
}

bool allProjects(const QStringList &paths)
{
    return std::all_of(paths.begin(), paths.end(), [](const QString &path) { return hasSuffix(path, ProjectSuffix); });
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
    m_recentMenu->setAccessibleName(QStringLiteral("Последние проекты и объекты"));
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
    m_settings.addRecentProject(m_site.filePath());
    showButtons();
}

QString TForm1::documentFolder() const
{
    if (!m_site.filePath().isEmpty())
        return QFileInfo(m_site.filePath()).absolutePath();
    const QString last = m_settings.lastFolder();
    return last.isEmpty() ? initialDialogFolder(m_programFolder) : last;
}

bool TForm1::askToSaveChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const QString text = m_site.isSite() ? QStringLiteral("Сохранить текущий объект?")
                                         : QStringLiteral("Сохранить текущую конфигурацию?");
    const Message question{ProgramTitle, text, MessageIcon::Question, MessageButtons::YesNoCancel, false};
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

// One file opens as if chosen in the open dialog; a site takes any number of project files as
// new groups. Anything else shows the "no" cursor and is not taken.
void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    const QStringList paths = droppedDocuments(event->mimeData());
    if (paths.size() == 1 || (m_site.isSite() && !paths.isEmpty() && allProjects(paths)))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedDocuments(event->mimeData());
    const bool groups = m_site.isSite() && !paths.isEmpty() && allProjects(paths);
    if (!groups && paths.size() != 1)
        return;
    event->acceptProposedAction();
    // The drop ends first, so that the program that dragged is not held by our questions.
    QMetaObject::invokeMethod(
        this,
        [this, paths, groups] {
            if (groups)
                addGroupFiles(paths);
            else
                openConfiguration(paths.constFirst());
        },
        Qt::QueuedConnection);
}

void TForm1::ToolButton1Click()
{
    const QString path = m_fileDialogs.openFileName(
        this, {QStringLiteral("OpenDialog1"), DocumentFileFilter, ProjectSuffix, documentFolder()});
    if (path.isEmpty())
        return;
    openConfiguration(path);
}

void TForm1::openConfiguration(const QString &path)
{
    if (!askToSaveChanges())
        return;
    // The file is read whole and checked before the document changes: a refused file leaves
    // the document and the window exactly as they were.
    if (hasSuffix(path, SiteFileSuffix)) {
        const SiteOpenOutcome opened = m_site.openSite(path);
        if (opened.read.status != SiteFileStatus::Ok) {
            m_messages.show(siteFileNotice(opened.read));
            return;
        }
        documentStored();
        m_selectionPanel->focusRows();
        showSiteChanges(opened.changes);
        m_selectionPanel->scrollRowsToTop();
        m_messages.show(siteFileNotice(opened.read));
        return;
    }
    const OpenOutcome opened = m_site.openProject(path);
    if (opened.status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(opened.status));
        return;
    }
    documentStored();
    m_selectionPanel->focusRows();
    showSiteChanges(opened.changes);
    m_selectionPanel->scrollRowsToTop();
    m_messages.show(projectFileNotice(opened.status, opened.laterFormat));
}

void TForm1::button_save_configClick()
{
    SaveConfiguration();
}

// The dialog starts in the open project's folder with its name filled in; a site is saved as a
// site.
bool TForm1::SaveConfiguration()
{
    if (m_site.isSite())
        return SaveSite();
    const QString path = m_fileDialogs.saveFileName(this,
        {QStringLiteral("SaveDialog1"), ProjectFileFilter, ProjectSuffix, documentFolder(),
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
    if (m_site.isSite()) {
        if (m_site.filePath().isEmpty())
            return SaveSite();
        const SiteFileStatus status = m_site.saveSite(m_site.filePath());
        if (status != SiteFileStatus::Ok) {
            m_messages.show(siteSaveNotice(status));
            return false;
        }
        documentStored();
        return true;
    }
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
