// The project as a document: the caption with the file's name and the modified mark, the
// questions before unsaved changes are lost, Ctrl+S, the recent projects on the open button,
// projects dropped on the window, and the window's size and place kept between runs.

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "ui/DocumentCaption.h"
#include "ui/UiLook.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

namespace toko {
namespace {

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
    m_savedProject.reset(m_ws.project);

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
    showDocumentState();
}

bool TForm1::hasUnsavedChanges() const
{
    // An empty list cannot be saved, so it holds nothing to lose.
    return m_ws.project.canSave() && m_savedProject.isModified(m_ws.project);
}

void TForm1::showDocumentState()
{
    setWindowTitle(documentCaption(QFileInfo(m_documentPath).fileName(), m_ws.project.title));
    setWindowModified(hasUnsavedChanges());
}

void TForm1::documentOpened(const QString &path)
{
    m_documentPath = QFileInfo(path).absoluteFilePath();
    m_savedProject.reset(m_ws.project);
    m_settings.addRecentProject(m_documentPath);
    showDocumentState();
}

void TForm1::documentSaved(const QString &path)
{
    documentOpened(path);
}

QString TForm1::documentFolder() const
{
    if (!m_documentPath.isEmpty())
        return QFileInfo(m_documentPath).absolutePath();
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

} // namespace toko
