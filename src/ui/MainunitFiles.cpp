// Project files: opening, saving and the save prompt on closing.

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "project/ProjectFile.h"
#include "update/ProductVersion.h"

#include "ui/ResultsPanel.h"
#include "ui/SelectionPanel.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace toko {
namespace {

const QString ProjectFilter = QStringLiteral("Файл конфигурации (*.cnfg)");
const QString ProjectSuffix = QStringLiteral("cnfg");

// Files carry the tag of the running program's version: a file is read only by a program of
// the same tag.
double ownVersionTag()
{
    return projectVersionTag(ownProductVersion());
}

} // namespace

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
    // The file is read whole and checked before the workspace changes: a refused file leaves
    // the project and the window exactly as they were.
    bool laterFormat = false;
    const ProjectFileStatus status = openProjectFile(path, ownVersionTag(), m_ws, &laterFormat);
    if (status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(status));
        return;
    }
    documentOpened(path);
    showProjectTitle();
    m_selectionPanel->focusRows();
    showSettings();
    showSelection();
    m_selectionPanel->scrollRowsToTop();
    m_messages.show(projectFileNotice(status, laterFormat));
    // The project came with its results computed in refresh mode.
    showResults();
    m_resultsPanel->scrollListingToTop();
    showButtons();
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
            QFileInfo(m_documentPath).fileName()});
    if (path.isEmpty())
        return false;
    const ProjectFileStatus status = saveProjectFile(path, m_ws.project, ownVersionTag());
    if (status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(status));
        return false;
    }
    documentSaved(path);
    return true;
}

bool TForm1::saveProject()
{
    if (!m_ws.project.canSave())
        return false;
    if (m_documentPath.isEmpty())
        return SaveConfiguration();
    const ProjectFileStatus status = saveProjectFile(m_documentPath, m_ws.project, ownVersionTag());
    if (status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(status));
        return false;
    }
    documentSaved(m_documentPath);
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

} // namespace toko
