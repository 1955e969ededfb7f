#include "ui/Mainunit.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"
#include "model/Messages.h"
#include "ui/CatalogueListDelegate.h"
#include "ui/ResultRowsView.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"
#include "ui/UiLook.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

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
// The selection area and the listing have a 2-pixel sunken border, so that rows at their
// client origin line up with the column headers above them.
constexpr int ScrollBoxBorder = 2;
constexpr int CatalogueItemHeight = 16;
constexpr int CatalogueVisibleItems = 9;
constexpr int VisibleSelectionRows = 5;
constexpr int ListingRowHeight = 18;
constexpr int VisibleListingRows = 5;

// A panel with a centred caption, as above the catalogue, the selection and the results.
QLabel *captionPanel(QWidget *parent, const QString &objectName, const QString &text, bool bold)
{
    auto *panel = new QLabel(text, parent);
    panel->setObjectName(objectName);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setFont(uiFont(11, bold));
    setBackground(*panel, panel->palette().color(QPalette::Button));
    return panel;
}

// A read-only edit used as a caption cell.
QLineEdit *captionEdit(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(text);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(uiFont(11, true));
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QLabel *plainLabel(QWidget *parent, const QString &objectName, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(uiFont(11));
    label->adjustSize();
    label->move(left, top);
    return label;
}

QRect belowOf(const QWidget &above, int left, int width, int height)
{
    return {left, above.y() + above.height(), width, height};
}


// A group box as the layout expects it: the caption sits on the frame's top line, and the
// controls inside count from the box's top edge.
class CaptionedFrame : public QGroupBox {
public:
    CaptionedFrame(const QString &title, QWidget *parent)
        : QGroupBox(title, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int frameTop = scaled(6);
        painter.setPen(FrameColour);
        painter.drawRect(QRect(0, frameTop, width() - 1, height() - frameTop - 1));
        const QFontMetrics metrics(font());
        const int pad = scaled(2);
        const QRect caption(scaled(6), 0, metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
};

QGroupBox *groupBox(QWidget *parent, const QString &objectName, const QString &title, const QRect &geometry)
{
    auto *box = new CaptionedFrame(title, parent);
    box->setObjectName(objectName);
    box->setFont(uiFont(11));
    box->setGeometry(geometry);
    return box;
}

bool isWindowFocusChange(const QEvent *event)
{
    const auto reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

QPoint centredWindowPosition(const QSize &screen, const QSize &window)
{
    return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

TForm1::TForm1(Messages &messages, const FormOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_fileDialogs(options.fileDialogs ? *options.fileDialogs : m_desktopFileDialogs)
    , m_linkOpener(options.linkOpener ? *options.linkOpener : m_desktopLinkOpener)
    , m_reminder(options.clock ? *options.clock : m_systemClock, messages)
    , m_updateQuery(new UpdateServiceQuery(options.updateSettings, this))
    , m_programFolder(options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.programFolder)
    , m_logicalDpi(options.logicalDpi)
{
    initUiResources();
    m_ws.project.decimalSeparator = options.decimalSeparator;
    FormCreate();
    connectUpdateCheck();
}

TForm1::~TForm1()
{
    // The row views' focus signals must not reach a window being torn down.
    m_rowsChanging = true;
}

SelectionRowView *TForm1::selectionRow(int i) const
{
    return i >= 0 && i < static_cast<int>(m_rowViews.size()) ? m_rowViews[static_cast<std::size_t>(i)] : nullptr;
}

SupplyListRowView *TForm1::supplyListRow(int i)
{
    createListingRows();
    return i >= 0 && i < SupplyListRowCount ? m_listingRows[static_cast<std::size_t>(i)] : nullptr;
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
        | Qt::WindowCloseButtonHint);
    setFont(uiFont(11));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, WindowColour);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    createToolBar();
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
    setBackground(*m_body, WindowColour);

    createSettings();
    createCatalogue();
    createSelectionArea();
    createResults();
    sizeWindow();

    m_ws.project.settings.batteryFactorK = 1.0f;
    StrK_AKBChange();
    showSettings();
    showButtons();
    showResults();
    ListPribor->setFocus();
}

void TForm1::createToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("Панель инструментов"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize({ToolIconSize, ToolIconSize});
    QPalette barPalette = ToolBar1->palette();
    barPalette.setColor(QPalette::Window, ToolBarColour);
    barPalette.setColor(QPalette::Button, ToolBarColour);
    ToolBar1->setPalette(barPalette);
    ToolBar1->setAutoFillBackground(true);

    struct Button {
        QToolButton **field;
        const char *name;
        const char *hint;
        const char *icon;
        void (TForm1::*handler)();
    };
    const Button buttons[] = {
        {&ToolButton1, "ToolButton1", "Открыть", "open", &TForm1::ToolButton1Click},
        {&button_save_config, "button_save_config", "Сохранить", "save", &TForm1::button_save_configClick},
        {&ToolButton3, "ToolButton3", "Экспорт в Excel", "export", &TForm1::ToolButton3Click},
        {&ToolButton6, "ToolButton6", "Условия эксплуатации", "conditions", &TForm1::ToolButton6Click},
        {&ToolButton4, "ToolButton4", "Расчитать", "calculate", &TForm1::ToolButton4Click},
        {&ToolButton2, "ToolButton2", "Очистить список выбранных приборов", "clear", &TForm1::ToolButton2Click},
        {&ToolButton5, "ToolButton5", "О программе", "about", &TForm1::ToolButton5Click},
        {&ToolButtonUpdate, "ToolButtonUpdate", "Проверка обновления", "update", &TForm1::PanelCheckUpdateClick},
    };
    for (const Button &b : buttons) {
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QLatin1String(b.name));
        const QString hint = QString::fromUtf8(b.hint);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setIcon(QIcon(QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(b.icon))));
        button->setIconSize({ToolIconSize, ToolIconSize});
        button->setFixedSize(ToolButtonWidth, ToolBarHeight);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        // Placed by hand, 55 pixels apart from the left edge, with no spacing of the style.
        button->move(ToolButtonWidth * static_cast<int>(&b - buttons), 0);
        connect(button, &QToolButton::clicked, this, b.handler);
        *b.field = button;
    }
    button_save_config->setEnabled(false);
    // The tool bar keeps its pixel sizes; it is not part of the scaled layout.
    ToolBar1->setGeometry(0, 0, ToolButtonWidth * 8, ToolBarHeight);
}

void TForm1::createSettings()
{
    GroupVoltage = groupBox(m_body, QStringLiteral("GroupVoltage"), QStringLiteral("Напряжение питания"),
        {scaled(0), scaled(2), scaled(130), scaled(55)});
    Chk12V = new QRadioButton(QStringLiteral("12 Вольт"), GroupVoltage);
    Chk12V->setObjectName(QStringLiteral("Chk12V"));
    Chk12V->setGeometry(scaled(12), scaled(16), scaled(70), scaled(17));
    Chk12V->setChecked(true);
    Chk24V = new QRadioButton(QStringLiteral("24 Вольта"), GroupVoltage);
    Chk24V->setObjectName(QStringLiteral("Chk24V"));
    Chk24V->setGeometry(scaled(12), scaled(34), scaled(70), scaled(17));
    for (QRadioButton *radio : {Chk12V, Chk24V}) {
        // Wide enough for its caption, whatever the font makes of it at this scale.
        radio->setFont(uiFont(11));
        radio->resize(std::max(radio->width(), radio->sizeHint().width()), radio->height());
        radio->installEventFilter(this);
        // The click that follows the focus must not check a button the switch refused.
        connect(radio, &QRadioButton::toggled, this, &TForm1::showSettings);
    }

    GroupAdvLoad = groupBox(m_body, QStringLiteral("GroupAdvLoad"), QStringLiteral("Добавочная нагрузка, мА"),
        {scaled(130), scaled(2), scaled(175), scaled(55)});
    CapAdvLoad = plainLabel(
        GroupAdvLoad, QStringLiteral("CapAdvLoad"), QStringLiteral("(Лампы, сирены, прочее)"), scaled(9), scaled(12));
    LAdvS = plainLabel(GroupAdvLoad, QStringLiteral("LAdvS"), QStringLiteral("Деж.="), scaled(8), scaled(32));
    LAdvA = plainLabel(GroupAdvLoad, QStringLiteral("LAdvA"), QStringLiteral("Трев.="), scaled(93), scaled(32));
    AdvLoadS = new QLineEdit(QStringLiteral("0"), GroupAdvLoad);
    AdvLoadS->setObjectName(QStringLiteral("AdvLoadS"));
    AdvLoadS->setAccessibleName(QStringLiteral("Добавочная нагрузка в дежурном режиме, мА"));
    AdvLoadS->setGeometry(scaled(46), scaled(30), scaled(35), scaled(20));
    AdvLoadA = new QLineEdit(QStringLiteral("0"), GroupAdvLoad);
    AdvLoadA->setObjectName(QStringLiteral("AdvLoadA"));
    AdvLoadA->setAccessibleName(QStringLiteral("Добавочная нагрузка в режиме тревоги, мА"));
    AdvLoadA->setGeometry(scaled(133), scaled(30), scaled(35), scaled(20));
    LAdvS->setBuddy(AdvLoadS);
    LAdvA->setBuddy(AdvLoadA);
    for (QLineEdit *edit : {AdvLoadS, AdvLoadA}) {
        edit->setMaxLength(4);
        edit->setFont(uiFont(11, true));
        edit->setAlignment(Qt::AlignCenter);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { AdvLoadChange(edit); });
    }
    // Right-clicking the loads or their labels shows no menu at all.
    for (QWidget *widget : {static_cast<QWidget *>(LAdvS), static_cast<QWidget *>(LAdvA),
             static_cast<QWidget *>(AdvLoadS), static_cast<QWidget *>(AdvLoadA)})
        widget->setContextMenuPolicy(Qt::NoContextMenu);

    GroupRezerv = groupBox(m_body, QStringLiteral("GroupRezerv"), QStringLiteral("Время резервирования"),
        {scaled(305), scaled(2), scaled(162), scaled(55)});
    LabelRezrv = plainLabel(
        GroupRezerv, QStringLiteral("LabelRezrv"), QStringLiteral("Деж. режим  +  Режим трев."), scaled(9), scaled(15));
    LabelRezrv->resize(
        std::clamp(LabelRezrv->width(), scaled(144), GroupRezerv->width() - LabelRezrv->x()), LabelRezrv->height());
    ChasS = new QComboBox(GroupRezerv);
    ChasS->setObjectName(QStringLiteral("ChasS"));
    ChasS->setAccessibleName(QStringLiteral("Время резервирования в дежурном режиме"));
    ChasS->addItems(standbyTimeTexts());
    ChasS->setGeometry(scaled(3), scaled(30), scaled(77), scaled(21));
    ChasA = new QComboBox(GroupRezerv);
    ChasA->setObjectName(QStringLiteral("ChasA"));
    ChasA->setAccessibleName(QStringLiteral("Время резервирования в режиме тревоги"));
    ChasA->addItems(alarmTimeTexts());
    ChasA->setGeometry(scaled(81), scaled(30), scaled(77), scaled(21));
    for (QComboBox *list : {ChasS, ChasA}) {
        list->setFont(uiFont(11, true));
        setItemHeight(*list, scaled(16)); // the backup-time items are all one height
        list->setMaxVisibleItems(list->count());
        connect(list, &QComboBox::currentIndexChanged, this, &TForm1::ChasChange);
    }

    Image1 = new QLabel(m_body);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Открыть сайт"));
    Image1->setAccessibleName(QStringLiteral("Открыть сайт"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/logo.png")));
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setGeometry(scaled(472), scaled(1), scaled(159), scaled(57));
    Image1->installEventFilter(this);
}

void TForm1::createCatalogue()
{
    PanelListCaption = captionPanel(
        m_body, QStringLiteral("PanelListCaption"), QStringLiteral("Список приборов ЗАО НВП «Велтан»"), true);
    PanelListCaption->setGeometry(0, scaled(60), scaled(BodyWidth), scaled(25));

    ListPribor = new QListWidget(m_body);
    ListPribor->setObjectName(QStringLiteral("ListPribor"));
    ListPribor->setAccessibleName(QStringLiteral("Список приборов"));
    ListPribor->setFont(uiFont(11));
    ListPribor->setSelectionMode(QAbstractItemView::SingleSelection);
    ListPribor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListPribor->setUniformItemSizes(true);
    ListPribor->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_listDelegate = new CatalogueListDelegate(m_ws.project, ListPribor);
    ListPribor->setItemDelegate(m_listDelegate);
    // Item index = catalogue index: every entry is listed, group titles included.
    for (int i = 0; i < DeviceCatalogueSize; ++i)
        ListPribor->addItem(catalogueDevice(i).name.toString());
    const int frame = ListPribor->frameWidth();
    ListPribor->setGeometry(
        0, scaled(85), scaled(BodyWidth), CatalogueVisibleItems * scaled(CatalogueItemHeight) + 2 * frame);
    ListPribor->installEventFilter(this);
    connect(ListPribor, &QListWidget::doubleClicked, this, &TForm1::SwAddClick);
    m_shownVoltage = m_ws.project.settings.supplyVoltage;
}

void TForm1::createSelectionArea()
{
    PanelSelCaption
        = captionPanel(m_body, QStringLiteral("PanelSelCaption"), QStringLiteral("Выбранные приборы"), true);
    PanelSelCaption->setGeometry(belowOf(*ListPribor, 0, scaled(BodyWidth), scaled(25)));

    struct SpeedButton {
        QToolButton **field;
        const char *name;
        const char *hint;
        const char *icon;
        int left;
        void (TForm1::*handler)();
    };
    const SpeedButton buttons[] = {
        {&SwCopy, "SwCopy", "Копировать прибор", "copy", 560, &TForm1::SwCopyClick},
        {&SwAdd, "SwAdd", "Добавить прибор", "add", 585, &TForm1::SwAddClick},
        {&SwDel, "SwDel", "Удалить прибор", "delete", 610, &TForm1::SwDelClick},
    };
    for (const SpeedButton &b : buttons) {
        auto *button = new QToolButton(PanelSelCaption);
        button->setObjectName(QLatin1String(b.name));
        const QString hint = QString::fromUtf8(b.hint);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setIcon(QIcon(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(b.icon))));
        button->setIconSize({scaled(16), scaled(16)});
        button->setAutoRaise(true);
        // Speed buttons never take the focus: they act on the row that holds it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(scaled(b.left), scaled(0), scaled(23), scaled(23));
        connect(button, &QToolButton::clicked, this, b.handler);
        *b.field = button;
    }

    struct Header {
        QLabel **field;
        const char *name;
        const char *text;
        int width;
    };
    const Header headers[] = {
        {&HeadName, "HeadName", "Наименование", 467},
        {&HeadStandby, "HeadStandby", "Iдеж, А", 48},
        {&HeadAlarm, "HeadAlarm", "Iтрев, А", 54},
        {&HeadGap, "HeadGap", "", 15},
        {&HeadQty, "HeadQty", "Кол.", 36},
    };
    int left = 0;
    for (const Header &h : headers) {
        QLabel *header = captionPanel(m_body, QLatin1String(h.name), QString::fromUtf8(h.text), false);
        header->setGeometry(belowOf(*PanelSelCaption, left, scaled(h.width), scaled(22)));
        left += scaled(h.width);
        *h.field = header;
    }

    PanelSelPribor = new QScrollArea(m_body);
    PanelSelPribor->setObjectName(QStringLiteral("PanelSelPribor"));
    PanelSelPribor->setAccessibleName(QStringLiteral("Выбранные приборы"));
    PanelSelPribor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelSelPribor->setLineWidth(ScrollBoxBorder);
    PanelSelPribor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PanelSelPribor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PanelSelPribor->setFocusPolicy(Qt::ClickFocus);
    PanelSelPribor->setGeometry(
        belowOf(*HeadName, 0, scaled(BodyWidth), scaled(22 * VisibleSelectionRows) + 2 * ScrollBoxBorder));
    setBackground(*PanelSelPribor->viewport(), Qt::white);
    m_rowsHost = new QWidget;
    m_rowsHost->setObjectName(QStringLiteral("SelectedRows"));
    setBackground(*m_rowsHost, Qt::white);
    m_rowsHost->resize(PanelSelPribor->viewport()->width(), 1);
    PanelSelPribor->setWidget(m_rowsHost);
    PanelSelPribor->viewport()->installEventFilter(this);
    m_rowsHost->installEventFilter(this);
    setSelectionScrollRange();
}

void TForm1::createResults()
{
    PanelCalcCaption
        = captionPanel(m_body, QStringLiteral("PanelCalcCaption"), QStringLiteral("Рассчитанные параметры"), true);
    PanelCalcCaption->setGeometry(belowOf(*PanelSelPribor, 0, scaled(BodyWidth), scaled(26)));
    BtnCalc = new QToolButton(PanelCalcCaption);
    BtnCalc->setObjectName(QStringLiteral("BtnCalc"));
    BtnCalc->setText(QStringLiteral("Рассчитать"));
    BtnCalc->setToolTip(QStringLiteral("Рассчитать"));
    BtnCalc->setFocusPolicy(Qt::NoFocus);
    BtnCalc->setFont(uiFont(12, true));
    QPalette calcPalette = BtnCalc->palette();
    calcPalette.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
    calcPalette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
    BtnCalc->setPalette(calcPalette);
    BtnCalc->setGeometry(scaled(553), scaled(2), scaled(80), scaled(23));
    BtnCalc->setEnabled(false);
    connect(BtnCalc, &QToolButton::clicked, this, &TForm1::ToolButton4Click);

    PanCalcPar = new QWidget(m_body);
    PanCalcPar->setObjectName(QStringLiteral("PanCalcPar"));
    setBackground(*PanCalcPar, Qt::white);
    const int cellHeight = scaled(18);
    NameCalcPar = captionEdit(PanCalcPar, QStringLiteral("NameCalcPar"), QStringLiteral("Наименование"));
    NameCalcPar->setGeometry(0, 0, scaled(415), cellHeight);
    CapModeS = captionEdit(PanCalcPar, QStringLiteral("CapModeS"), QStringLiteral("Деж. режим"));
    CapModeS->setGeometry(scaled(415), 0, scaled(110), cellHeight);
    CapModeA = captionEdit(PanCalcPar, QStringLiteral("CapModeA"), QStringLiteral("Трев. режим"));
    CapModeA->setGeometry(scaled(525), 0, scaled(110), cellHeight);
    int y = NameCalcPar->height();

    ResultRows = new ResultRowsView(PanCalcPar);
    ResultRows->setObjectName(QStringLiteral("ResultRows"));
    ResultRows->move(0, y);
    y += ResultRows->height();

    CapRIP = captionEdit(PanCalcPar, QStringLiteral("CapRIP"), normalListingCaption().toString());
    CapRIP->setAccessibleName(QStringLiteral("Подходящие источники питания"));
    CapRIP->setGeometry(0, y, scaled(633), scaled(19));
    y += CapRIP->height();
    NameCalcRIP = captionEdit(PanCalcPar, QStringLiteral("NameCalcRIP"), QStringLiteral("Наименование"));
    NameCalcRIP->setGeometry(0, y, scaled(310), cellHeight);
    IoutCalcRIP = captionEdit(PanCalcPar, QStringLiteral("IoutCalcRIP"), QStringLiteral("Вых. ток"));
    IoutCalcRIP->setGeometry(scaled(310), y, scaled(75), cellHeight);
    AKBCalcRIP = captionEdit(PanCalcPar, QStringLiteral("AKBCalcRIP"), QStringLiteral("Емкость АКБ"));
    AKBCalcRIP->setGeometry(scaled(385), y, scaled(90), cellHeight);
    TypeCalcRIP = captionEdit(PanCalcPar, QStringLiteral("TypeCalcRIP"), QStringLiteral("Интерфейс"));
    TypeCalcRIP->setGeometry(scaled(475), y, scaled(142), cellHeight);
    y += NameCalcRIP->height();

    // The listing sits 2 pixels to the left, so its rows start under the header cells.
    PanelCalcRIP = new QScrollArea(PanCalcPar);
    PanelCalcRIP->setObjectName(QStringLiteral("PanelCalcRIP"));
    PanelCalcRIP->setAccessibleName(QStringLiteral("Подходящие источники питания"));
    PanelCalcRIP->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelCalcRIP->setLineWidth(ScrollBoxBorder);
    PanelCalcRIP->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PanelCalcRIP->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PanelCalcRIP->setFocusPolicy(Qt::ClickFocus);
    const int listingClientHeight = VisibleListingRows * scaled(ListingRowHeight) - 1;
    PanelCalcRIP->setGeometry(
        -ScrollBoxBorder, y, scaled(633) + 2 * ScrollBoxBorder, listingClientHeight + 2 * ScrollBoxBorder);
    setBackground(*PanelCalcRIP->viewport(), Qt::white);
    const int rowHeight = NameCalcRIP->height();
    m_listingHost
        = new ListingHost({{{NameCalcRIP->x(), NameCalcRIP->width()}, {IoutCalcRIP->x(), IoutCalcRIP->width()},
                              {AKBCalcRIP->x(), AKBCalcRIP->width()}, {TypeCalcRIP->x(), TypeCalcRIP->width()}}},
            rowHeight, SupplyListRowCount);
    m_listingHost->setObjectName(QStringLiteral("ListingRows"));
    setBackground(*m_listingHost, Qt::white);
    const int r = rowHeight * SupplyListRowCount;
    m_listingHost->resize(scaled(633), r);
    PanelCalcRIP->setWidget(m_listingHost);
    PanelCalcRIP->viewport()->installEventFilter(this);
    m_listingHost->installEventFilter(this);

    PanCalcPar->setGeometry(
        belowOf(*PanelCalcCaption, 0, scaled(BodyWidth), PanelCalcRIP->y() + PanelCalcRIP->height()));
}

void TForm1::createListingRows()
{
    if (m_listingBuilt)
        return;
    m_listingBuilt = true;
    const SupplyListRowView::Columns columns{NameCalcRIP->x(), NameCalcRIP->width(), IoutCalcRIP->x(),
        IoutCalcRIP->width(), AKBCalcRIP->x(), AKBCalcRIP->width(), TypeCalcRIP->x(), TypeCalcRIP->width(),
        NameCalcRIP->height()};
    for (int i = 0; i < SupplyListRowCount; ++i) {
        auto *row = new SupplyListRowView(i, i * columns.height, columns, m_listingHost);
        connect(row, &SupplyListRowView::choiceEntered, this, &TForm1::ChkRIP);
        for (LinkLabel *link : {row->supplyLink(), row->boxLink()}) {
            connect(link, &LinkLabel::mouseMoved, this, &TForm1::StaticTextMouseMove);
            connect(link, &LinkLabel::mouseLeft, this, &TForm1::StaticTextMouseLeave);
        }
        connect(row->supplyLink(), &LinkLabel::clicked, this, &TForm1::RIPClick);
        connect(row->boxLink(), &LinkLabel::clicked, this, &TForm1::BOXClick);
        m_listingRows[static_cast<std::size_t>(i)] = row;
    }
    m_listingHost->setPlaceholder(false);
    for (std::size_t i = 0; i < m_listingRows.size(); ++i)
        m_listingRows[i]->showRow(m_ws.display.listing[i]);
}

void TForm1::sizeWindow()
{
    const int clientWidth = static_cast<int>(BodyWidth * uiScale() + 1); // scaled(637 × uiScale + 0.5)
    const int bodyHeight = PanCalcPar->y() + PanCalcPar->height();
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
    setFixedWidth(width);
    setMaximumHeight(height);
    setMinimumHeight(ToolBarHeight + scaled(60));
    resize(width, height);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(centredWindowPosition(screen->geometry().size(), frameGeometry().size()));
}

void TForm1::FormResize()
{
    if (Panel1)
        Panel1->resize(Panel1->width(), std::max(0, height() - Panel1->y()));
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

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!isWindowFocusChange(event)) {
            if (watched == Chk12V)
                Chk12_24Enter(12);
            else if (watched == Chk24V)
                Chk12_24Enter(24);
        }
        break;
    case QEvent::FocusOut:
        if (watched == ListPribor && !isWindowFocusChange(event))
            ExitListPribor();
        break;
    case QEvent::KeyPress:
        if ((watched == AdvLoadS || watched == AdvLoadA) && AdvLoadKeyPress(*static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::Wheel: {
        QScrollArea *area = watched == PanelSelPribor->viewport() ? PanelSelPribor
            : watched == PanelCalcRIP->viewport()                 ? PanelCalcRIP
                                                                  : nullptr;
        if (area) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            const int steps = std::max(1, std::abs(delta) / 120);
            for (int i = 0; i < steps && delta != 0; ++i)
                delta < 0 ? ScrollMouseWheelDown(area) : ScrollMouseWheelUp(area);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == m_rowsHost)
            PanelSelPriborClick();
        else if (watched == m_listingHost)
            PanelCalcRIPClick();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == Image1 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Image1Click();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace toko
