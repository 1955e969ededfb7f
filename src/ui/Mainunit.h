#pragma once

// The main window: the catalogue, the selected devices, the settings, the computed figures
// and the listing of suitable supplies. It keeps no state of its own beyond its widgets:
// every handler changes the Workspace through the core's operations and then shows it.

#include "calc/Calc.h"
#include "model/NumberFormat.h"
#include "ui/DesktopLinks.h"
#include "ui/FileDialogs.h"
#include "update/UpdateReminder.h"
#include "update/UpdateService.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <vector>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace toko {

class CatalogueListDelegate;
class ListingHost;
class Messages;
class ResultRowsView;
class SelectionRowView;
class SupplyListRowView;

struct FormOptions {
    QChar decimalSeparator = systemDecimalSeparator();
    // Logical dots per inch the layout is built for; 0 reads the primary screen.
    double logicalDpi = 0.0;
    // The window's outside world; null takes the desktop's own. Tests give their own.
    FileDialogs *fileDialogs = nullptr;
    LinkOpener *linkOpener = nullptr;
    const Clock *clock = nullptr;
    UpdateServiceSettings updateSettings;
    // Folder of the program's executable; empty takes the running program's.
    QString programFolder;
};

// Where a window of the given outer size sits on a screen: centred, never at a negative position.
QPoint centredWindowPosition(const QSize &screen, const QSize &window);

// Height of the tool bar and top of the body below it, in device-independent pixels.
inline constexpr int ToolBarHeight = 42;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(Messages &messages, const FormOptions &options = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    const Workspace &workspace() const { return m_ws; }
    int startHeight() const { return m_startHeight; }

    // The widgets of row i of the selection (0 … rowCount - 1) and of listing row i (0 … 24).
    SelectionRowView *selectionRow(int i) const;
    // Listing rows are built with the first listing; asking for one builds them.
    SupplyListRowView *supplyListRow(int i);
    ResultRowsView *resultRows() const { return ResultRows; }

    // Window handlers.
    void FormCreate();
    void FormResize();
    void FormActivate();
    void FormClose(QCloseEvent *event);

    // Tool bar.
    void ToolButton1Click();
    void button_save_configClick();
    void ToolButton3Click();
    void ToolButton6Click();
    void ToolButton4Click();
    void ToolButton2Click();
    void ToolButton5Click();
    void PanelCheckUpdateClick();
    void UpdateCheckFinished(UpdateCheckResult result);
    // Saves the project under a name the user picks; false when nothing was saved.
    bool SaveConfiguration();
    // Opens a project file as the open command does once a file is chosen; also the file the
    // program is started with.
    void openConfiguration(const QString &path);

    // Settings.
    void Chk12_24Enter(int voltage);
    void AdvLoadChange(QLineEdit *sender);
    // True when the typed key is discarded.
    bool AdvLoadKeyPress(const QKeyEvent &key) const;
    void ChasChange();

    // Catalogue and selection.
    void SwAddClick();
    void SwCopyClick();
    void SwDelClick();
    void ExitListPribor();
    void PanelSelPriborClick();
    void PanelCalcRIPClick();
    void ScrollMouseWheelDown(QScrollArea *sender);
    void ScrollMouseWheelUp(QScrollArea *sender);
    void EnterSelPribor(int row);
    void ExitSelPribor(int row);
    void SpinEditChange(int row);
    void DopParClick(int row);
    void StrK_AKBChange();

    // Results and the supply listing.
    void CalculateBudget(bool fullMode);
    void ClearResults();
    void ShowListing();
    void ShowListingCaption();
    void ChkRIP(int tag);
    void RIPClick(int tag);
    void BOXClick(int tag);
    void StaticTextMouseMove(QLabel *sender);
    void StaticTextMouseLeave(QLabel *sender);
    void Image1Click();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectUpdateCheck();

    // Layout pieces of FormCreate.
    void createToolBar();
    void createSettings();
    void createCatalogue();
    void createSelectionArea();
    void createResults();
    void createListingRows();
    void sizeWindow();

    // Showing the workspace.
    void showSelection();
    void showRow(int row);
    void showSettings();
    void showButtons();
    void showResults();
    void setSelectionScrollRange();
    void scrollSelectionToEnd();
    void warnIfRefused(const QString &text);
    int selectedCatalogueIndex() const;

    Messages &m_messages;
    QtFileDialogs m_desktopFileDialogs;
    FileDialogs &m_fileDialogs;
    DesktopLinkOpener m_desktopLinkOpener;
    LinkOpener &m_linkOpener;
    SystemClock m_systemClock;
    UpdateReminder m_reminder;
    UpdateServiceQuery *m_updateQuery = nullptr;
    QString m_programFolder;
    double m_logicalDpi = 0.0;
    Workspace m_ws;
    bool m_conditionsChanged = false;
    bool m_rowsChanging = false; // row views are being created or destroyed: ignore their focus
    int m_startHeight = 0;
    int m_shownVoltage = 0;

    QToolBar *ToolBar1 = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *button_save_config = nullptr;
    QToolButton *ToolButton3 = nullptr;
    QToolButton *ToolButton6 = nullptr;
    QToolButton *ToolButton4 = nullptr;
    QToolButton *ToolButton2 = nullptr;
    QToolButton *ToolButton5 = nullptr;
    QToolButton *ToolButtonUpdate = nullptr;

    QScrollArea *Panel1 = nullptr;
    QWidget *m_body = nullptr;
    QGroupBox *GroupVoltage = nullptr;
    QGroupBox *GroupAdvLoad = nullptr;
    QGroupBox *GroupRezerv = nullptr;
    QRadioButton *Chk12V = nullptr;
    QRadioButton *Chk24V = nullptr;
    QLabel *CapAdvLoad = nullptr;
    QLabel *LAdvS = nullptr;
    QLabel *LAdvA = nullptr;
    QLineEdit *AdvLoadS = nullptr;
    QLineEdit *AdvLoadA = nullptr;
    QLabel *LabelRezrv = nullptr;
    QComboBox *ChasS = nullptr;
    QComboBox *ChasA = nullptr;
    QLabel *Image1 = nullptr;

    QLabel *PanelListCaption = nullptr;
    QListWidget *ListPribor = nullptr;
    CatalogueListDelegate *m_listDelegate = nullptr;

    QLabel *PanelSelCaption = nullptr;
    QToolButton *SwCopy = nullptr;
    QToolButton *SwAdd = nullptr;
    QToolButton *SwDel = nullptr;
    QLabel *HeadName = nullptr;
    QLabel *HeadStandby = nullptr;
    QLabel *HeadAlarm = nullptr;
    QLabel *HeadGap = nullptr;
    QLabel *HeadQty = nullptr;
    QScrollArea *PanelSelPribor = nullptr;
    QWidget *m_rowsHost = nullptr;
    std::vector<SelectionRowView *> m_rowViews;

    QLabel *PanelCalcCaption = nullptr;
    QToolButton *BtnCalc = nullptr;
    QWidget *PanCalcPar = nullptr;
    QLineEdit *NameCalcPar = nullptr;
    QLineEdit *CapModeS = nullptr;
    QLineEdit *CapModeA = nullptr;
    ResultRowsView *ResultRows = nullptr;
    QLineEdit *CapRIP = nullptr;
    QLineEdit *NameCalcRIP = nullptr;
    QLineEdit *IoutCalcRIP = nullptr;
    QLineEdit *AKBCalcRIP = nullptr;
    QLineEdit *TypeCalcRIP = nullptr;
    QScrollArea *PanelCalcRIP = nullptr;
    ListingHost *m_listingHost = nullptr;
    bool m_listingBuilt = false;
    std::array<SupplyListRowView *, SupplyListRowCount> m_listingRows{};
};

} // namespace toko
