// The project's title: typed in the window, kept in the project file, shown in the window's
// caption and in the calculation note.

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "ui/SelectionPanel.h"

namespace toko {

void TForm1::ProjectTitleChange(const QString &text)
{
    // The field stops at MaxTitleLength code units, which may leave half a pair at the end.
    QStringView typed(text);
    if (!typed.isEmpty() && typed.back().isHighSurrogate())
        typed.chop(1);
    setProjectTitle(m_ws.project, typed);
    // The field shows what the project holds.
    showProjectTitle();
}

void TForm1::showProjectTitle()
{
    m_selectionPanel->showTitle(m_ws.project.title);
    projectTitleChanged();
}

void TForm1::projectTitleChanged()
{
    showDocumentState();
}

} // namespace toko
