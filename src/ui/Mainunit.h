#pragma once

#include "calc/Calc.h"
#include "model/NumberFormat.h"
#include "session/ProjectSession.h"
#include "site/SiteSession.h"
#include "ui/DesktopLinks.h"
#include "ui/FileDialogs.h"
#include "ui/NotePrinting.h"
#include "ui/WindowActions.h"
#include "ui/WindowSettings.h"
#include "update/UpdateReminder.h"
#include "update/UpdateService.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>

class QAction;
class QCloseEvent;
class QMenu;
class QScrollArea;
class QToolButton;

namespace toko {

class Messages;
class ResultRowsView;
class ResultsPanel;
class SelectionPanel;
class SelectionRowView;
class SettingsPanel;
class SiteGroupsPanel;
struct GroupLine;
class SiteSummaryView;
class SupplyListRowView;
class UpdateCheck;

struct FormOptions {
    QChar decimalSeparator = systemDecimalSeparator();
    // Logical dots per inch the layout is built for; 0 reads the primary screen.
    double logicalDpi = 0.0;
    // The window's outside world; null takes the desktop's own. Tests give their own.
    FileDialogs *fileDialogs = nullptr;
    LinkOpener *linkOpener = nullptr;
    NotePrintDialogs *notePrintDialogs = nullptr;
    const Clock *clock = nullptr;
    UpdateServiceSettings updateSettings;
    // Folder of the program's executable; empty takes the running program's.
    QString programFolder;
    // File of the remembered folder, recent projects and window place; empty takes the one in
    // the user's configuration folder.
    QString settingsPath;
    // The free part of the screen the window starts in; empty takes the primary screen's.
    QRect screenArea;
};

// Where a window of the given outer size sits on a screen: centred, never at a negative position.
QPoint centredWindowPosition(const QSize &screen, const QSize &window);

// The height the window starts at: as designed, or lower where the free part of the screen is
// lower, its frame included; never below the window's minimum.
int startWindowHeight(int designed, int areaHeight, int frameHeight, int minimum);

// Height of the tool bar and top of the body below it, in device-independent pixels.
inline constexpr int ToolBarHeight = 42;

// The main window: a tool bar over a scrolling body of three panels, the settings, the
// catalogue with the selection, and the results with the supply listing; for a site, the list
// of its groups beside them. The panels own their controls and tell what the user did; the
// window's handlers hand that to the session (the site's, whose group on screen is the project
// session the panels show) and show what it changed (showChanges). The window itself keeps only
// what is the window's: the row that holds the focus, the recent files, its place on the screen.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(Messages &messages, const FormOptions &options = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    const ProjectSession &session() const { return m_session; }
    const SiteSession &site() const { return m_site; }
    const Workspace &workspace() const { return m_session.workspace(); }
    int startHeight() const { return m_startHeight; }

    // The widgets of row i of the selection (0 … rowCount - 1) and of listing row i (0 … 24).
    SelectionRowView *selectionRow(int i) const;
    // Listing rows are built with the first listing; asking for one builds them.
    SupplyListRowView *supplyListRow(int i);
    ResultRowsView *resultRows() const;

    // Commands that tests, benchmarks and tools drive as a user's click would.
    void ToolButton1Click();
    void ToolButton4Click();
    void PanelCheckUpdateClick();
    void SwAddClick();
    void ChkRIP(int tag);
    void RIPClick(int tag);
    void BOXClick(int tag);
    // Opens a project or site file as the open command does once a file is chosen; also the
    // file the program is started with.
    void openConfiguration(const QString &path);
    // Ctrl+S: saves straight to the open project's file, or asks for a name as the tool-bar
    // button does when the project has none; false when nothing was saved.
    bool saveProject();
    // The open document's file, empty for a new one; whether it has changes its file has not.
    const QString &documentPath() const { return m_site.filePath(); }
    bool hasUnsavedChanges() const { return m_site.hasUnsavedChanges(); }

    // The site's commands (MainunitSite.cpp).
    void SiteNewClick(); // the project becomes the first group of a new site
    void SiteGroupAddClick();
    void SiteGroupAddFilesClick();
    void addGroupFiles(const QStringList &paths);
    void SiteGroupDuplicateClick();
    void SiteGroupRemoveClick();
    void SiteGroupMove(int step);
    void SiteGroupsChange(int index);
    void SiteGroupRenamed(int index, const QString &name);
    void SiteSummaryClick();
    void SiteGroupExportClick();
    // Saves the site under a name the user picks; false when nothing was saved.
    bool SaveSite();
    SiteSummaryView *summaryView() const { return m_summaryView; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Window handlers.
    void FormCreate();
    void FormResize();
    void FormActivate();
    void FormClose(QCloseEvent *event);

    // Tool bar.
    void button_save_configClick();
    void ToolButton3Click();
    void ToolButton6Click();
    void ToolButton2Click();
    void ToolButton5Click();
    void UpdateCheckFinished(UpdateCheckResult result);
    // Saves the project under a name the user picks; false when nothing was saved.
    bool SaveConfiguration();

    // Settings.
    void Chk12_24Enter(int voltage);
    void AdvLoadChange(bool standby, const QString &text);
    void ChasChange(int standbyTimeIndex, int alarmTimeIndex);

    // Selection.
    void SwCopyClick();
    void SwDelClick();
    void EnterSelPribor(int row);
    void ExitSelPribor(int row);
    void SpinEditChange(int row, const QString &text);
    void DopParClick(int row);
    void ProjectTitleChange(const QString &text);
    void Image1Click();

    // The site: its menu on the tool bar, the group list beside the panels, the summary.
    void createSite();
    void showSite(); // the group list and the document's state
    void showGroupList(); // shown for a site only, with an open summary
    void showSiteChanges(const SessionChanges &changes); // after a group operation
    GroupLine groupLine(int index) const;
    void showCurrentGroup(); // its line and an open summary, after an edit of the group on screen
    // The site's report and note, where this build has them (SiteDocuments.cpp).
    void createSiteDocumentActions(QMenu &menu);

    // The calculation note: printed through the preview, or saved as a PDF file.
    void createNoteActions();
    void printNote();
    void saveNotePdf();

    void connectUpdateCheck();
    void createToolBar();
    void createActions();
    void createPanels();
    void sizeWindow();
    // The selection and the listing take the height the window has; a wide window puts the
    // results beside the catalogue.
    void layoutBody();

    // The document: recent projects, dropped files, the window's remembered place.
    void createDocument();
    // Before the project is replaced or the window closes: true when it may go on.
    bool askToSaveChanges();
    void documentStored();
    void showRecentProjects();
    QString documentFolder() const;
    QString exportFileName(const QString &dialogName, const QString &filter, const QString &suffix);

    // Shows what an operation of the session changed, and the document's state.
    void showChanges(const SessionChanges &changes);
    void showSelection();
    void showSettings();
    void showButtons();
    void showResults();

    Messages &m_messages;
    QtFileDialogs m_desktopFileDialogs;
    FileDialogs &m_fileDialogs;
    DesktopLinkOpener m_desktopLinkOpener;
    LinkOpener &m_linkOpener;
    QtNotePrintDialogs m_desktopPrintDialogs;
    NotePrintDialogs &m_printDialogs;
    SystemClock m_systemClock;
    UpdateReminder m_reminder;
    UpdateServiceSettings m_updateSettings;
    std::unique_ptr<UpdateCheck> m_updateCheck; // made at the first check
    QString m_programFolder;
    double m_logicalDpi = 0.0;
    SiteSession m_site;
    ProjectSession &m_session; // the group on screen, as the panels show it
    int m_focusedRow = -1; // the selection row whose controls hold the focus
    WindowSettings m_settings;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_siteMenu = nullptr;
    SiteGroupsPanel *m_groupsPanel = nullptr;
    SiteSummaryView *m_summaryView = nullptr; // made when first asked for
    int m_bodyMinimumWidth = 0; // the window's least width without the group list
    int m_startHeight = 0;
    QRect m_screenArea;

    WindowActions m_actions;
    QWidget *ToolBar1 = nullptr;
    QToolButton *button_save_config = nullptr;
    QToolButton *ToolButtonUpdate = nullptr;
    QScrollArea *Panel1 = nullptr;
    QWidget *m_body = nullptr;
    SettingsPanel *m_settingsPanel = nullptr;
    SelectionPanel *m_selectionPanel = nullptr;
    ResultsPanel *m_resultsPanel = nullptr;
};

} // namespace toko
