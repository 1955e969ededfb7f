// Project files: opening, saving and the save prompt on closing.

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "project/ProjectFile.h"
#include "update/ProductVersion.h"

#include "ui/ResultsPanel.h"
#include "ui/SelectionPanel.h"

#include <QCloseEvent>

namespace toko {
namespace {

const QString ProjectFilter = QStringLiteral("Файл конфигурации (*.cnfg)");
const QString ProjectSuffix = QStringLiteral("cnfg");

// Files carry the tag of the running program's version: a file is read only by a program of
// the same tag.
double ownVersionTag()
{
    return projectVersionTag(OwnProductVersion());
}

} // namespace

void TForm1::ToolButton1Click()
{
    const QString path = m_fileDialogs.openFileName(
        this, {QStringLiteral("OpenDialog1"), ProjectFilter, ProjectSuffix, initialDialogFolder(m_programFolder)});
    if (path.isEmpty())
        return;
    openConfiguration(path);
}

void TForm1::openConfiguration(const QString &path)
{
    // The file is read whole and checked before the workspace changes: a refused file leaves
    // the project and the window exactly as they were.
    const ProjectFileStatus status = openProjectFile(path, ownVersionTag(), m_ws);
    if (status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(status));
        return;
    }
    m_documentPath = path;
    showProjectTitle();
    m_selectionPanel->focusRows();
    showSettings();
    showSelection();
    m_selectionPanel->scrollRowsToTop();
    m_messages.show(projectFileNotice(status));
    // The project came with its results computed in refresh mode.
    showResults();
    m_resultsPanel->scrollListingToTop();
    showButtons();
}

void TForm1::button_save_configClick()
{
    SaveConfiguration();
}

bool TForm1::SaveConfiguration()
{
    const QString path = m_fileDialogs.saveFileName(
        this, {QStringLiteral("SaveDialog1"), ProjectFilter, ProjectSuffix, initialDialogFolder(m_programFolder)});
    if (path.isEmpty())
        return false;
    const ProjectFileStatus status = saveProjectFile(path, m_ws.project, ownVersionTag());
    if (status != ProjectFileStatus::Ok) {
        m_messages.show(projectFileNotice(status));
        return false;
    }
    m_documentPath = path;
    return true;
}

// "Да" closes only once the project is saved: a cancelled or failed save keeps the window and
// the project, so that the user's work is not lost on the way out.
void TForm1::FormClose(QCloseEvent *event)
{
    if (m_ws.project.rowCount() == 0) {
        event->accept();
        return;
    }
    const Message question{ProgramTitle, QStringLiteral("Сохранить текущую конфигурацию?"), MessageIcon::Question,
        MessageButtons::YesNoCancel, false};
    switch (m_messages.show(question)) {
    case MessageAnswer::Yes:
        if (SaveConfiguration())
            event->accept();
        else
            event->ignore();
        break;
    case MessageAnswer::No:
        event->accept();
        break;
    default:
        event->ignore();
        break;
    }
}

} // namespace toko
