// The addressable-line dialog's controls and their places: the catalogue list, the line's
// entries in a scrolling area and the totals against the line's limits.

#include "dialogs/Remiz.h"
#include "dialogs/RemizParts.h"

#include "catalogue/AddressableCatalogue.h"
#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace toko {

namespace remiz {

// Used both for placing the rows and for the height of the scrolling area, so a change keeps whole
// rows in view.
int lineHeight()
{
    return scaled(22);
}
// Shared by the spin boxes and the header above them; separate values would put the columns out of
// line.
int quantityWidth()
{
    return scaled(48);
}
int currentWidth()
{
    return scaled(64);
}

// The parent owns the cell. Unlike a disabled field, a read-only one still lets its text be
// selected and copied.
QLineEdit *readOnlyEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    return edit;
}

} // namespace remiz

namespace {

using namespace remiz;

// Both counts only fix the heights of the two lists; further items are reached by scrolling.
constexpr int VisibleListItems = 6;
constexpr int VisibleLines = 6;

// A bevelled caption strip.
QLabel *captionPanel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *panel = new QLabel(text, parent);
    panel->setObjectName(objectName);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFixedHeight(scaled(21));
    QFont bold = panel->font();
    bold.setBold(true);
    panel->setFont(bold);
    return panel;
}

// Glyphs of the add and delete buttons: a green plus and a red minus.
QIcon signGlyph(bool plus)
{
    const int size = scaled(16);
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before the bars are drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = plus ? QColor(0, 140, 0) : QColor(200, 0, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // At a size of 16 the bar is 3.2 thick and the inset 2.4, so the horizontal bar starts at
    // (2.4, 6.4) and measures 11.2 by 3.2. The plus adds the same bar with its axes swapped.
    const double bar = size * 0.2;
    const double inset = size * 0.15;
    painter.drawRect(QRectF(inset, (size - bar) / 2, size - 2 * inset, bar));
    if (plus)
        painter.drawRect(QRectF((size - bar) / 2, inset, bar, size - 2 * inset));
    return QIcon(pixmap);
}

QToolButton *flatButton(bool plus, const QString &objectName, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // the focused entry stays focused for "delete"
    button->setIcon(signGlyph(plus));
    button->setIconSize(QSize(scaled(16), scaled(16)));
    button->setFixedSize(scaled(21), scaled(19));
    button->setToolTip(hint);
    // The button has no text, so the hint also names it for screen readers.
    button->setAccessibleName(hint);
    return button;
}

} // namespace

// Called once by the constructor, before the first row exists. It creates the widgets from top to
// bottom, connects them to the slots and only then stacks them in the outer layout. Their Qt
// parents own them; the members are plain pointers for later access.
void TFormRemiz::buildLayout()
{
    auto *capSpisokAU = captionPanel(QStringLiteral("Список адресных устройств"), QStringLiteral("CapSpisokAU"), this);
    m_spisokAU = new QListWidget(this);
    m_spisokAU->setObjectName(QStringLiteral("SpisokAU"));
    m_spisokAU->setAccessibleName(QStringLiteral("Список адресных устройств"));
    // Items go in by catalogue index, which lets SpisokAUDblClick() use the row as the device
    // type. Sorting or filtering this list would break that.
    for (int i = 0; i < AddressableDeviceCount; ++i)
        m_spisokAU->addItem(addressableDevice(i).name.toString());
    // Needs at least one item, so it follows the loop: the height of row 0 is measured, taken six
    // times and widened by the frame at top and bottom.
    m_spisokAU->setFixedHeight(m_spisokAU->sizeHintForRow(0) * VisibleListItems + 2 * m_spisokAU->frameWidth());
    // Lets eventFilter() catch Enter in the list.
    m_spisokAU->installEventFilter(this);
    connect(m_spisokAU, &QListWidget::itemDoubleClicked, this, &TFormRemiz::SpisokAUDblClick);

    auto *capSelectAU = new QFrame(this);
    capSelectAU->setObjectName(QStringLiteral("CapSelectAU"));
    capSelectAU->setFrameStyle(QFrame::Panel | QFrame::Raised);
    capSelectAU->setFixedHeight(scaled(23));
    auto *capSelectText = new QLabel(QStringLiteral("Выбранные адресные устройства"), capSelectAU);
    QFont bold = capSelectText->font();
    bold.setBold(true);
    capSelectText->setFont(bold);
    capSelectText->setAlignment(Qt::AlignCenter);
    m_swAdd = flatButton(true, QStringLiteral("SwAdd"), QStringLiteral("Добавить прибор"), capSelectAU);
    m_swDel = flatButton(false, QStringLiteral("SwDel"), QStringLiteral("Удалить прибор"), capSelectAU);
    auto *capSelectLayout = new QHBoxLayout(capSelectAU);
    capSelectLayout->setContentsMargins(scaled(2), 0, scaled(2), 0);
    capSelectLayout->setSpacing(scaled(2));
    capSelectLayout->addWidget(m_swAdd);
    capSelectLayout->addWidget(m_swDel);
    capSelectLayout->addWidget(capSelectText, 1);
    // Balances the two buttons on the left, 21 + 2 + 21 units, so that the caption sits near the
    // middle of the strip.
    capSelectLayout->addSpacing(2 * scaled(21) + scaled(2));
    // Adds the device selected in the list, just as a double click does.
    connect(m_swAdd, &QToolButton::clicked, this, &TFormRemiz::SpisokAUDblClick);
    connect(m_swDel, &QToolButton::clicked, this, &TFormRemiz::SwDelClick);

    m_panelSelectAU = new QScrollArea(this);
    m_panelSelectAU->setObjectName(QStringLiteral("PanelSelectAU"));
    m_panelSelectAU->setAccessibleName(QStringLiteral("Выбранные адресные устройства"));
    // An always visible bar keeps the viewport's width the same for few and many lines, so the
    // columns do not shift under their headers.
    m_panelSelectAU->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_panelSelectAU->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeLines() and updateScrollRange() size m_lines themselves; a resizable widget would have
    // its size overridden by the scroll area.
    m_panelSelectAU->setWidgetResizable(false);
    m_panelSelectAU->setFocusPolicy(Qt::NoFocus); // the lines inside take the focus
    QPalette white = m_panelSelectAU->viewport()->palette();
    // The Window role is the one that automatic background filling paints with.
    white.setColor(QPalette::Window, Qt::white);
    m_panelSelectAU->viewport()->setPalette(white);
    m_panelSelectAU->viewport()->setAutoFillBackground(true);
    // Created without a parent because setWidget() below hands it over to the scroll area, which
    // then owns it.
    m_lines = new QWidget;
    m_lines->setObjectName(QStringLiteral("SelectedLines"));
    m_lines->setPalette(white);
    m_lines->setAutoFillBackground(true);
    m_panelSelectAU->setWidget(m_lines);
    // Exactly six rows plus the frame, so no row is cut off when the list stands at its top.
    m_panelSelectAU->setFixedHeight(lineHeight() * VisibleLines + 2 * m_panelSelectAU->frameWidth());
    // The filter sits on the viewport, not on the scroll area, as that is where the wheel and
    // resize events handled in eventFilter() arrive.
    m_panelSelectAU->viewport()->installEventFilter(this);

    auto header = [this](const QString &text, const QString &name) {
        auto *panel = new QLabel(text, this);
        panel->setObjectName(name);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedHeight(scaled(19));
        return panel;
    };
    auto *selNameAU = header(QStringLiteral("Наименование"), QStringLiteral("SelNameAU"));
    auto *selNumberAU = header(QStringLiteral("Кол."), QStringLiteral("SelNumberAU"));
    auto *selIAU = header(QStringLiteral("Ток, мА"), QStringLiteral("SelIAU"));
    selNumberAU->setFixedWidth(quantityWidth());
    // The current column's header also spans the scroll bar beside it.
    selIAU->setFixedWidth(
        currentWidth() + m_panelSelectAU->verticalScrollBar()->sizeHint().width() + m_panelSelectAU->frameWidth());
    auto *headers = new QHBoxLayout;
    headers->setSpacing(0);
    // Takes the remaining width, as the name column does in placeLines().
    headers->addWidget(selNameAU, 1);
    headers->addWidget(selNumberAU);
    headers->addWidget(selIAU);

    auto *capCalc = captionPanel(QStringLiteral("Рассчитанные параметры"), QStringLiteral("CapCalc"), this);
    m_capSumSHS = readOnlyEdit(QStringLiteral("CapSumSHS"), this);
    m_capSumSHS->setText(QStringLiteral("Общее количество устройств подключенных к ШАП = "));
    m_sumSHS = readOnlyEdit(QStringLiteral("SumSHS"), this);
    m_sumSHS->setAccessibleName(QStringLiteral("Общее количество устройств подключенных к ШАП"));
    m_capISumSHS = readOnlyEdit(QStringLiteral("CapISumSHS"), this);
    m_capISumSHS->setText(QStringLiteral("Суммарный ток потребления по ШАП = "));
    m_iSumSHS = readOnlyEdit(QStringLiteral("ISumSHS"), this);
    m_iSumSHS->setAccessibleName(QStringLiteral("Суммарный ток потребления по ШАП"));
    for (QLineEdit *caption : {m_capSumSHS, m_capISumSHS}) {
        caption->setFrame(false);
        caption->setFocusPolicy(Qt::NoFocus);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette flat = caption->palette();
        // The field's background takes the window colour, so the caption looks like plain text. It
        // remains a line edit, and UpdateLineTotals() colours it through the same Text role as the
        // total beside it.
        flat.setColor(QPalette::Base, flat.color(QPalette::Window));
        caption->setPalette(flat);
        // Trimming drops the blank that ends the visible text.
        caption->setAccessibleName(caption->text().trimmed());
    }
    for (QLineEdit *total : {m_sumSHS, m_iSumSHS}) {
        total->setAlignment(Qt::AlignCenter);
        // A fixed width leaves the rest of the grid to the captions and keeps both totals in one
        // column whatever their digits.
        total->setFixedWidth(scaled(80));
        QFont boldTotal = total->font();
        boldTotal.setBold(true);
        total->setFont(boldTotal);
    }
    auto *totals = new QGridLayout;
    totals->setHorizontalSpacing(scaled(4));
    totals->setVerticalSpacing(scaled(4));
    totals->addWidget(m_capSumSHS, 0, 0);
    totals->addWidget(m_sumSHS, 0, 1);
    totals->addWidget(m_capISumSHS, 1, 0);
    totals->addWidget(m_iSumSHS, 1, 1);

    m_btnOK = dialogButton(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    m_btnCancel = dialogButton(QStringLiteral("Отмена"), QStringLiteral("BtnCancel"), this);
    m_btnOK->setAutoDefault(false); // Enter in the device list adds a device, it does not close
    // Cancel gives it up too, or Enter in one of the line's cells could reach this button and
    // close the dialog.
    m_btnCancel->setAutoDefault(false);
    connect(m_btnOK, &QPushButton::clicked, this, &TFormRemiz::BtnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFormRemiz::BtnCancelClick);
    auto *buttons = centredButtonRow(m_btnOK, m_btnCancel);

    // Passing the dialog installs this as its main layout, and the nested layouts added below
    // become part of it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(6), scaled(6), scaled(6), scaled(6));
    layout->setSpacing(scaled(2));
    layout->addWidget(capSpisokAU);
    layout->addWidget(m_spisokAU);
    layout->addSpacing(scaled(4));
    layout->addWidget(capSelectAU);
    layout->addLayout(headers);
    layout->addWidget(m_panelSelectAU);
    layout->addSpacing(scaled(4));
    layout->addWidget(capCalc);
    layout->addLayout(totals);
    layout->addSpacing(scaled(8));
    layout->addLayout(buttons);
    layout->addStretch(1); // a taller window keeps its controls at the top

    // Laid out at the set width now, so the placement can read where "OK" lies.
    resize(scaled(421), layout->minimumSize().height());
    layout->activate();
}

} // namespace toko
