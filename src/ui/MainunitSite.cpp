// The site in the window: the site's menu on the tool bar, the list of its groups beside the
// panels, the group commands and the summary with the equipment list. Each handler
// hands the user's action to the site session and shows what it changed; the group on screen
// is shown by the same panels and handlers as a single project.

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "dialogs/UiScale.h"
#include "project/ProjectFile.h"
#include "ui/SelectionPanel.h"
#include "ui/SiteGroupsPanel.h"
#include "ui/SiteSummaryView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

namespace toko {
namespace {

const QString NotCalculatedMark = QStringLiteral("не рассчитана");

// A file name made of a group's or a site's name: no folder separators, never empty.
QString fileNameOf(QString name, const QString &fallback, const QString &suffix)
{
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name = name.trimmed();
    return (name.isEmpty() ? fallback : name) + QLatin1Char('.') + suffix;
}

} // namespace

void TForm1::createSite()
{
    m_groupsPanel = new SiteGroupsPanel(this);
    m_groupsPanel->resize(scaled(SiteGroupsPanel::DesignWidth), height());
    m_groupsPanel->hide();
    connect(m_groupsPanel, &SiteGroupsPanel::groupChosen, this, &TForm1::SiteGroupsChange);
    connect(m_groupsPanel, &SiteGroupsPanel::addClicked, this, &TForm1::SiteGroupAddClick);
    connect(m_groupsPanel, &SiteGroupsPanel::addFilesClicked, this, &TForm1::SiteGroupAddFilesClick);
    connect(m_groupsPanel, &SiteGroupsPanel::duplicateClicked, this, &TForm1::SiteGroupDuplicateClick);
    connect(m_groupsPanel, &SiteGroupsPanel::removeClicked, this, &TForm1::SiteGroupRemoveClick);
    connect(m_groupsPanel, &SiteGroupsPanel::moveClicked, this, &TForm1::SiteGroupMove);
    connect(m_groupsPanel, &SiteGroupsPanel::renamed, this, &TForm1::SiteGroupRenamed);
    connect(m_groupsPanel, &SiteGroupsPanel::filesDropped, this, &TForm1::addGroupFiles);
    connect(m_groupsPanel, &SiteGroupsPanel::summaryClicked, this, &TForm1::SiteSummaryClick);
    connect(m_groupsPanel, &SiteGroupsPanel::groupEntered, this, [this] { m_selectionPanel->focusRows(); });

    // Tab visits the list and its buttons after the tool bar, before the settings; hidden, they
    // are passed over.
    auto *button = findChild<QToolButton *>(QStringLiteral("ToolButtonSite"));
    QWidget *previous = button;
    for (QWidget *control : m_groupsPanel->focusOrder()) {
        setTabOrder(previous, control);
        previous = control;
    }
    m_siteMenu = new QMenu(button);
    m_siteMenu->setObjectName(QStringLiteral("SiteMenu"));
    m_siteMenu->setAccessibleName(QStringLiteral("Объект"));
    const struct {
        const char *name;
        const char *text;
        QKeySequence keys;
        void (TForm1::*run)();
    } commands[] = {
        {"ActionSiteNew", "Новый объект из проекта", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
            &TForm1::SiteNewClick},
        {"ActionSiteGroupAdd", "Добавить группу", {}, &TForm1::SiteGroupAddClick},
        {"ActionSiteGroupFiles", "Добавить группы из файлов...", {}, &TForm1::SiteGroupAddFilesClick},
        {"ActionSiteSaveAs", "Сохранить объект как...", {}, nullptr},
        {"ActionSiteGroupExport", "Сохранить группу как проект...", {}, &TForm1::SiteGroupExportClick},
        {"ActionSiteSummary", "Сводка и спецификация...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
            &TForm1::SiteSummaryClick},
    };
    for (const auto &c : commands) {
        auto *action = new QAction(QString::fromUtf8(c.text), this);
        action->setObjectName(QLatin1String(c.name));
        if (!c.keys.isEmpty()) {
            action->setShortcut(c.keys);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        if (c.run)
            connect(action, &QAction::triggered, this, c.run);
        else
            connect(action, &QAction::triggered, this, [this] { SaveSite(); });
        m_siteMenu->addAction(action);
        if (action->objectName() == u"ActionSiteGroupFiles" || action->objectName() == u"ActionSiteGroupExport")
            m_siteMenu->addSeparator();
    }
    createSiteDocumentActions(*m_siteMenu);
    // What applies only to a site, or only to a project, is offered accordingly.
    connect(m_siteMenu, &QMenu::aboutToShow, this, [this] {
        findChild<QAction *>(QStringLiteral("ActionSiteNew"))->setEnabled(!m_site.isSite());
        findChild<QAction *>(QStringLiteral("ActionSiteGroupExport"))->setEnabled(m_site.isSite());
    });
    button->setMenu(m_siteMenu);
}

GroupLine TForm1::groupLine(int index) const
{
    // A group edited since its calculation is marked as such before any other lack: its
    // figures are not known yet.
    const QString mark
        = m_site.groupNeedsCalculation(index) ? NotCalculatedMark : groupStateText(m_site.groupState(index));
    return {m_site.groupName(index), m_site.groupVoltage(index), mark};
}

void TForm1::showSite()
{
    showGroupList();
    showButtons();
}

void TForm1::showGroupList()
{
    const bool isSite = m_site.isSite();
    if (m_groupsPanel->isHidden() == isSite) {
        // The list takes a column of its own: the window grows by it, and gives it back.
        const int column = m_groupsPanel->width();
        const int wanted = width() + (isSite ? column : -column); // before the minimum moves it
        m_groupsPanel->setVisible(isSite);
        setMinimumWidth(m_bodyMinimumWidth + (isSite ? column : 0));
        if (!isMaximized() && !isFullScreen())
            resize(std::max(minimumWidth(), wanted), height());
        layoutBody();
    }
    if (isSite) {
        std::vector<GroupLine> lines;
        lines.reserve(static_cast<std::size_t>(m_site.groupCount()));
        for (int i = 0; i < m_site.groupCount(); ++i)
            lines.push_back(groupLine(i));
        m_groupsPanel->showGroups(lines, m_site.currentGroup());
    }
    if (m_summaryView && m_summaryView->isVisible()) {
        if (isSite)
            m_summaryView->showSite(m_site.info(), m_site.summary(), m_site.equipment(), m_session.decimalSeparator());
        else
            m_summaryView->hide();
    }
}

void TForm1::showCurrentGroup()
{
    if (!m_groupsPanel || !m_site.isSite() || m_groupsPanel->isHidden())
        return;
    m_groupsPanel->showGroup(m_site.currentGroup(), groupLine(m_site.currentGroup()));
    if (m_summaryView && m_summaryView->isVisible())
        m_summaryView->showSite(m_site.info(), m_site.summary(), m_site.equipment(), m_session.decimalSeparator());
}

// showChanges shows the document's state already; the other groups' lines follow here.
void TForm1::showSiteChanges(const SessionChanges &changes)
{
    showChanges(changes);
    if (changes.newListing)
        m_selectionPanel->scrollRowsToTop();
    showGroupList();
}

void TForm1::SiteNewClick()
{
    showSiteChanges(m_site.makeSite());
    m_groupsPanel->list()->setFocus();
}

void TForm1::SiteGroupAddClick()
{
    showSiteChanges(m_site.addGroup());
}

void TForm1::SiteGroupAddFilesClick()
{
    const QStringList paths = m_fileDialogs.openFileNames(
        this, {QStringLiteral("OpenDialogGroups"), ProjectFileFilter, QStringLiteral("cnfg"), documentFolder()});
    if (!paths.isEmpty())
        addGroupFiles(paths);
}

// Every file that reads whole becomes a group; the others are named with their reason at once.
void TForm1::addGroupFiles(const QStringList &paths)
{
    SessionChanges changes;
    const AddedGroups added = m_site.addGroupsFromFiles(paths, &changes);
    showSiteChanges(changes);
    if (!added.refused.isEmpty())
        m_messages.show(notice(
            QStringLiteral("Не добавлены в объект:\n") + added.refused.join(QLatin1Char('\n')), MessageIcon::Warning));
}

void TForm1::SiteGroupDuplicateClick()
{
    showSiteChanges(m_site.duplicateGroup(m_site.currentGroup()));
}

void TForm1::SiteGroupRemoveClick()
{
    showSiteChanges(m_site.removeGroup(m_site.currentGroup()));
    m_groupsPanel->list()->setFocus();
}

void TForm1::SiteGroupMove(int step)
{
    const int from = m_site.currentGroup();
    if (m_site.moveGroup(from, from + step))
        showSite();
}

void TForm1::SiteGroupsChange(int index)
{
    showSiteChanges(m_site.selectGroup(index));
}

void TForm1::SiteGroupRenamed(int index, const QString &name)
{
    // A name that cleans to nothing is refused; the line shows the name it keeps.
    m_site.renameGroup(index, name);
    showSite();
}

void TForm1::SiteSummaryClick()
{
    if (!m_site.isSite())
        return;
    if (!m_summaryView) {
        m_summaryView = new SiteSummaryView(this);
        m_summaryView->setWindowFlag(Qt::Window);
        // A window of its own takes the application's font, not the main window's.
        m_summaryView->setFont(font());
        connect(m_summaryView, &SiteSummaryView::infoEdited, this, [this](const SiteInfo &info) {
            m_site.setInfo(info);
            showButtons();
        });
    }
    const bool first = m_summaryView->isHidden();
    m_summaryView->show();
    m_summaryView->raise();
    m_summaryView->activateWindow();
    showSite();
    if (first)
        m_summaryView->sizeToContents();
}

void TForm1::SiteGroupExportClick()
{
    if (!m_site.isSite())
        return;
    const int group = m_site.currentGroup();
    const QString path = m_fileDialogs.saveFileName(this,
        {QStringLiteral("SaveDialogGroup"), ProjectFileFilter, QStringLiteral("cnfg"), documentFolder(),
            fileNameOf(m_site.groupName(group), QStringLiteral("группа"), QStringLiteral("cnfg"))});
    if (path.isEmpty())
        return;
    const ProjectFileStatus status = m_site.exportGroup(group, path);
    if (status != ProjectFileStatus::Ok)
        m_messages.show(projectFileNotice(status));
}

// The dialog starts in the site's folder with its file's name, or one made of the site's name.
bool TForm1::SaveSite()
{
    const QString name = m_site.isSite() && !m_site.filePath().isEmpty()
        ? QFileInfo(m_site.filePath()).fileName()
        : fileNameOf(m_site.info().name, QStringLiteral("объект"), SiteFileSuffix);
    const QString path = m_fileDialogs.saveFileName(
        this, {QStringLiteral("SaveDialogSite"), SiteFileFilter, SiteFileSuffix, documentFolder(), name});
    if (path.isEmpty())
        return false;
    const SiteFileStatus status = m_site.saveSite(path);
    if (status != SiteFileStatus::Ok) {
        m_messages.show(siteSaveNotice(status));
        return false;
    }
    documentStored();
    showSite();
    return true;
}

} // namespace toko
