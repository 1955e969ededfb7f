#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "dialogs/UiScale.h"
#include "iomodule/IoModule.h"
#include "ui/ResultsPanel.h"
#include "ui/SelectionPanel.h"
#include "ui/SelectionRowView.h"
#include "ui/SettingsPanel.h"
#include "ui/SiteGroupsPanel.h"
#include "ui/ToolBarPanel.h"
#include "ui/UiLook.h"
#include "update/ProductVersion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

// Resources of a static library are registered by hand, outside any namespace.
static void initUiResources()
{
    Q_INIT_RESOURCE(ui);
}

namespace toko {
namespace {

constexpr double DesignDpi = 96.0;
constexpr int BodyWidth = 637;
constexpr int ToolButtonWidth = 55;
constexpr int ToolIconSize = 36;
// Height of a window manager's title bar and borders, at 96 dpi.
constexpr int TitleBarAllowance = 38;

constexpr int StartRows = 5; // selection rows and listing rows at the start size
constexpr int ListingRowHeight = 18;
constexpr int ColumnGap = 8;

// Rows beyond the start that `extra` pixels hold, at most `most`.
int extraRows(int extra, int rowHeight, int most)
{
    return std::clamp(extra / rowHeight, 0, most);
}

} // namespace

QPoint centredWindowPosition(const QSize &screen, const QSize &window)
{
    return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

int startWindowHeight(int designed, int areaHeight, int frameHeight, int minimum)
{
    return std::max(minimum, std::min(designed, areaHeight - frameHeight));
}

TForm1::TForm1(Messages &messages, const FormOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_fileDialogs(options.fileDialogs ? *options.fileDialogs : m_desktopFileDialogs)
    , m_linkOpener(options.linkOpener ? *options.linkOpener : m_desktopLinkOpener)
    , m_printDialogs(options.notePrintDialogs ? *options.notePrintDialogs : m_desktopPrintDialogs)
    , m_reminder(options.clock ? *options.clock : m_systemClock, messages)
    , m_updateSettings(options.updateSettings)
    , m_programFolder(options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.programFolder)
    , m_logicalDpi(options.logicalDpi)
    , m_site(messages, ownProductVersion(), options.decimalSeparator)
    , m_session(m_site.group())
    , m_settings(options.settingsPath)
{
    initUiResources();
    m_screenArea = options.screenArea;
    FormCreate();
    connectUpdateCheck();
    createDocument();
    createSite();
}

TForm1::~TForm1()
{
    // The panels' signals (a row losing the focus as it goes) must not reach a window being
    // torn down.
    for (QWidget *panel : {static_cast<QWidget *>(m_settingsPanel), static_cast<QWidget *>(m_selectionPanel),
             static_cast<QWidget *>(m_resultsPanel), static_cast<QWidget *>(m_groupsPanel)})
        if (panel)
            panel->blockSignals(true);
}

SelectionRowView *TForm1::selectionRow(int i) const
{
    return m_selectionPanel->rowView(i);
}

SupplyListRowView *TForm1::supplyListRow(int i)
{
    return m_resultsPanel->supplyListRow(i);
}

ResultRowsView *TForm1::resultRows() const
{
    return m_resultsPanel->resultRows();
}

void TForm1::FormCreate()
{
    // Qt 6 already scales the whole window for high-DPI screens: it reports the logical DPI
    // divided by its device pixel ratio (96 at 144 dpi with ratio 1.5) and draws every
    // device-independent pixel as 1.5 screen pixels. Taking uiScale from that logical DPI
    // leaves it at 1 whenever Qt scales, so no length is scaled twice; only when Qt's scaling
    // is switched off does the reported DPI (120, 144) reach uiScale and the layout scale by
    // itself. Either way the window keeps its proportions.
    const double dpi = m_logicalDpi > 0 ? m_logicalDpi : QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    setUiScale(dpi / DesignDpi);

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(uiFont(11));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, WindowColour);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    createToolBar();
    createActions();
    createNoteActions();
    Panel1 = new QScrollArea(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Окно программы"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Panel1->setFocusPolicy(Qt::NoFocus);
    Panel1->move(0, ToolBarHeight);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("Panel1Body"));
    // The body joins the window only once it is filled; with the window's font from the start,
    // the captions and edits built inside it are measured once, in the font they are shown in,
    // and not first in the application's default font.
    m_body->setFont(font());
    setBackground(*m_body, WindowColour);

    createPanels();
    sizeWindow();

    showSettings();
    showButtons();
    showResults();
    m_selectionPanel->focusCatalogue();
}

void TForm1::createToolBar()
{
    ToolBar1 = new ToolBarPanel(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("Панель инструментов"));
    QPalette barPalette = ToolBar1->palette();
    barPalette.setColor(QPalette::Window, ToolBarColour);
    barPalette.setColor(QPalette::Button, ToolBarColour);
    ToolBar1->setPalette(barPalette);
    ToolBar1->setAutoFillBackground(true);

    struct Button {
        QToolButton **field; // the buttons whose state changes; null for the others
        const char *name;
        const char *hint;
        const char *icon;
        void (TForm1::*handler)();
    };
    const Button buttons[] = {
        {nullptr, "ToolButton1", "Открыть", "open", &TForm1::ToolButton1Click},
        {&button_save_config, "button_save_config", "Сохранить", "save", &TForm1::button_save_configClick},
        {nullptr, "ToolButton3", "Экспорт в Excel", "export", &TForm1::ToolButton3Click},
        {nullptr, "ToolButton6", "Условия эксплуатации", "conditions", &TForm1::ToolButton6Click},
        {nullptr, "ToolButton4", "Расчитать", "calculate", &TForm1::ToolButton4Click},
        {nullptr, "ToolButton2", "Очистить список выбранных приборов", "clear", &TForm1::ToolButton2Click},
        {nullptr, "ToolButton5", "О программе", "about", &TForm1::ToolButton5Click},
        {&ToolButtonUpdate, "ToolButtonUpdate", "Проверка обновления", "update", &TForm1::PanelCheckUpdateClick},
    };
    for (const Button &b : buttons) {
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QLatin1String(b.name));
        const QString hint = QString::fromUtf8(b.hint);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setIcon(toolBarIcon(QLatin1String(b.icon)));
        button->setIconSize({ToolIconSize, ToolIconSize});
        button->setFixedSize(ToolButtonWidth, ToolBarHeight);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        // Placed by hand, 55 pixels apart from the left edge, with no spacing of the style.
        button->move(ToolButtonWidth * static_cast<int>(&b - buttons), 0);
        connect(button, &QToolButton::clicked, this, b.handler);
        if (b.field)
            *b.field = button;
    }
    button_save_config->setEnabled(false);
    // The site's commands sit in the menu of the last button; a click opens it.
    auto *site = new QToolButton(ToolBar1);
    site->setObjectName(QStringLiteral("ToolButtonSite"));
    site->setToolTip(QStringLiteral("Объект: все группы здания"));
    site->setAccessibleName(QStringLiteral("Объект"));
    site->setIcon(toolBarIcon(QStringLiteral("site")));
    site->setIconSize({ToolIconSize, ToolIconSize});
    site->setFixedSize(ToolButtonWidth, ToolBarHeight);
    site->setFocusPolicy(Qt::NoFocus);
    site->setAutoRaise(true);
    site->setPopupMode(QToolButton::InstantPopup);
    site->move(ToolButtonWidth * static_cast<int>(std::size(buttons)), 0);
    // The tool bar keeps its pixel sizes; it is not part of the scaled layout.
    ToolBar1->setGeometry(0, 0, ToolButtonWidth * 9, ToolBarHeight);
}

void TForm1::createPanels()
{
    m_settingsPanel = new SettingsPanel(m_body);
    m_settingsPanel->setGeometry(0, 0, scaled(BodyWidth), scaled(SettingsPanel::DesignHeight));
    connect(m_settingsPanel, &SettingsPanel::voltageEntered, this, &TForm1::Chk12_24Enter);
    connect(m_settingsPanel, &SettingsPanel::extraLoadEdited, this, &TForm1::AdvLoadChange);
    connect(m_settingsPanel, &SettingsPanel::backupTimeChosen, this, &TForm1::ChasChange);
    connect(m_settingsPanel, &SettingsPanel::logoClicked, this, &TForm1::Image1Click);

    m_selectionPanel = new SelectionPanel(m_session.project(), m_session.decimalSeparator(), m_body);
    m_selectionPanel->move(0, m_settingsPanel->height());
    connect(m_selectionPanel, &SelectionPanel::addClicked, this, &TForm1::SwAddClick);
    connect(m_selectionPanel, &SelectionPanel::copyClicked, this, &TForm1::SwCopyClick);
    connect(m_selectionPanel, &SelectionPanel::deleteClicked, this, &TForm1::SwDelClick);
    connect(m_selectionPanel, &SelectionPanel::rowEntered, this, &TForm1::EnterSelPribor);
    connect(m_selectionPanel, &SelectionPanel::rowLeft, this, &TForm1::ExitSelPribor);
    connect(m_selectionPanel, &SelectionPanel::parameterClicked, this, &TForm1::DopParClick);
    connect(m_selectionPanel, &SelectionPanel::quantityEdited, this, &TForm1::SpinEditChange);
    connect(m_selectionPanel, &SelectionPanel::titleEdited, this, &TForm1::ProjectTitleChange);

    m_resultsPanel = new ResultsPanel(m_body);
    m_resultsPanel->move(0, m_selectionPanel->y() + m_selectionPanel->height());
    connect(m_resultsPanel, &ResultsPanel::calculateClicked, this, &TForm1::ToolButton4Click);
    connect(m_resultsPanel, &ResultsPanel::supplyChosen, this, &TForm1::ChkRIP);
    connect(m_resultsPanel, &ResultsPanel::supplyLinkClicked, this, &TForm1::RIPClick);
    connect(m_resultsPanel, &ResultsPanel::boxLinkClicked, this, &TForm1::BOXClick);
}

void TForm1::sizeWindow()
{
    const int clientWidth = static_cast<int>(BodyWidth * uiScale() + 1); // scaled(637 × uiScale + 0.5)
    const int bodyHeight = m_resultsPanel->y() + m_resultsPanel->height();
    m_body->resize(clientWidth, bodyHeight);
    Panel1->setWidget(m_body);
    // One pixel of the body stays below the view, so the scroll bar is always there.
    const int clientHeight = bodyHeight - 1;
    const int barWidth = Panel1->verticalScrollBar()->sizeHint().width();
    Panel1->resize(clientWidth + barWidth, clientHeight);

    const int width = Panel1->width();
    const int height = Panel1->y() + Panel1->height();
    m_startHeight = height;
    ToolBar1->resize(width, ToolBarHeight);
    // The start size is the smallest width; the window grows in both directions from it.
    m_bodyMinimumWidth = width;
    setMinimumWidth(width);
    setMinimumHeight(ToolBarHeight + scaled(60));
    QRect area = m_screenArea;
    if (QScreen *screen = QGuiApplication::primaryScreen(); area.isEmpty() && screen)
        area = screen->availableGeometry();
    if (area.isEmpty()) {
        resize(width, height);
        return;
    }
    // The window manager's title bar and borders are not known before the window is shown: a
    // generous allowance keeps the whole window on a low screen (1366 × 768 with a panel).
    const int frame = scaled(TitleBarAllowance);
    resize(width, startWindowHeight(height, area.height(), frame, minimumHeight()));
    move(area.topLeft() + centredWindowPosition(area.size(), QSize(width, this->height() + frame)));
}

// The body in a window of any size: the selection and the supply listing take the height the
// window has beyond its start size; a window wide enough for two bodies shows the results
// beside the catalogue and the selection, so that a full-HD screen shows all 30 selected rows
// and all 25 listing rows at once.
void TForm1::layoutBody()
{
    if (!Panel1 || !m_body)
        return;
    ToolBar1->resize(width(), ToolBarHeight);
    // A site's groups take a column at the left; the body keeps the rest.
    const int left = m_groupsPanel && !m_groupsPanel->isHidden() ? m_groupsPanel->width() : 0;
    if (left > 0)
        m_groupsPanel->setGeometry(0, ToolBarHeight, left, std::max(0, height() - ToolBarHeight));
    Panel1->setGeometry(left, ToolBarHeight, std::max(0, width() - left), std::max(0, height() - ToolBarHeight));
    Panel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    const int column = static_cast<int>(BodyWidth * uiScale() + 1);
    const int gap = scaled(ColumnGap);
    const int viewWidth = Panel1->width() - Panel1->verticalScrollBar()->sizeHint().width();
    // At the start size one pixel of the body stays below the view.
    const int available = Panel1->height() + 1;
    const bool twoColumns = viewWidth >= 2 * column + gap;

    const int selectionRow = SelectionRowView::rowHeight();
    const int listingRow = scaled(ListingRowHeight);
    const int maxSelection = MaxSelectedRows - StartRows;
    const int maxListing = SupplyListRowCount - StartRows;
    m_selectionPanel->setVisibleRows(StartRows);
    m_resultsPanel->setVisibleListingRows(StartRows);
    const int settingsHeight = m_settingsPanel->height();
    const int selectionStart = m_selectionPanel->height();
    const int resultsStart = m_resultsPanel->height();

    int selectionRows = 0;
    int listingRows = 0;
    if (twoColumns) {
        selectionRows = extraRows(available - settingsHeight - selectionStart, selectionRow, maxSelection);
        listingRows = extraRows(available - resultsStart, listingRow, maxListing);
    } else {
        // One column: the two share the height; what one cannot use goes to the other.
        const int extra = std::max(0, available - settingsHeight - selectionStart - resultsStart);
        selectionRows = extraRows(extra / 2, selectionRow, maxSelection);
        listingRows = extraRows(extra - selectionRows * selectionRow, listingRow, maxListing);
        selectionRows = extraRows(extra - listingRows * listingRow, selectionRow, maxSelection);
    }
    m_selectionPanel->setVisibleRows(StartRows + selectionRows);
    m_resultsPanel->setVisibleListingRows(StartRows + listingRows);

    m_settingsPanel->move(0, 0);
    m_selectionPanel->move(0, settingsHeight);
    int bodyWidth = column;
    int contentHeight = 0;
    if (twoColumns) {
        m_resultsPanel->move(column + gap, 0);
        bodyWidth = 2 * column + gap;
        contentHeight = std::max(settingsHeight + m_selectionPanel->height(), m_resultsPanel->height());
    } else {
        m_resultsPanel->move(0, settingsHeight + m_selectionPanel->height());
        contentHeight = m_resultsPanel->y() + m_resultsPanel->height();
    }
    m_body->resize(bodyWidth, std::max(contentHeight, available));
}

void TForm1::FormResize()
{
    layoutBody();
}

bool TForm1::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

} // namespace toko
