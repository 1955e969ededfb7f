/*
 * Makes and fills the widgets of a listing of power supplies, placed by coordinates and not by a
 * layout. Each SupplyListRowView puts its cells, radio button and links straight into a host
 * widget, and showRow() later copies the prepared texts and flags into them. What the user does
 * goes out as signals carrying the row's tag, and the row decides nothing itself. LinkLabel makes
 * a text act as a link for mouse and keyboard alike, while ListingHost paints empty cells as long
 * as its placeholder is switched on.
 */
#include "ui/SupplyListRowView.h"

#include "calc/Calc.h"
#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"
#include "ui/UiLook.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

namespace toko {
namespace {

// Read-only rather than disabled, so the text can still be selected and copied. The host owns the
// cell.
QLineEdit *listingCell(QWidget *host, const QString &objectName, const QString &accessibleName, Qt::Alignment align)
{
    auto *cell = new QLineEdit(host);
    cell->setObjectName(objectName);
    cell->setAccessibleName(accessibleName);
    cell->setReadOnly(true);
    cell->setAlignment(align);
    cell->setFont(uiFont(11));
    return cell;
}

} // namespace

LinkLabel::LinkLabel(int tag, QWidget *parent)
    : QLabel(parent)
    , m_tag(tag)
{
    // Without tracking, moves would arrive only while a button is held, and hovering would go
    // unreported.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link, but a click does not take the focus to it.
    setFocusPolicy(Qt::TabFocus);
}

// Sent at every move over the link and not just on entering, so a receiver must cope with repeats.
void LinkLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    emit mouseMoved(this);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit mouseLeft(this);
}

// The widget that got the press also gets the release, even when the pointer has left it. The
// check of the rectangle lets the user cancel a click by dragging off the link.
void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_tag);
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // A held key gives one click: its repeats go on to QLabel.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat()) {
        emit clicked(m_tag);
        return;
    }
    QLabel::keyPressEvent(event);
}

// Keyboard focus is reported as hovering, so whatever the receiver does for the mouse also works
// with Tab.
void LinkLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    emit mouseMoved(this);
}

// This is sent even if the pointer still rests on the link; its next move reports the link again.
void LinkLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    emit mouseLeft(this);
}

ListingHost::ListingHost(const std::array<Cell, 4> &cells, int rowHeight, int rowCount, QWidget *parent)
    : QWidget(parent)
    , m_cells(cells)
    , m_rowHeight(rowHeight)
    , m_rowCount(rowCount)
{
}

// Setting the same value again costs no repaint.
void ListingHost::setPlaceholder(bool shown)
{
    if (m_placeholder != shown) {
        m_placeholder = shown;
        update();
    }
}

void ListingHost::paintEvent(QPaintEvent *event)
{
    if (!m_placeholder)
        return;
    // Empty cells drawn as the style draws an empty read-only edit.
    QPainter painter(this);
    QStyleOptionFrame option;
    // The state and palette come from the host and not from an edit, so the sunken and read-only
    // flags and the white base are added below.
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    option.palette.setColor(QPalette::Base, Qt::white);
    for (int row = 0; row < m_rowCount; ++row) {
        for (const Cell &cell : m_cells) {
            // One set of cells serves every row, shifted down by the row height: at a height of
            // 20, row 3 starts at 60. Cells outside the area to repaint are skipped.
            option.rect = QRect(cell.left, row * m_rowHeight, cell.width, m_rowHeight);
            if (option.rect.intersects(event->rect()))
                style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        }
    }
}

// The widgets are children of the host, as is this object, so they all go with it. Tags count from
// 0 and the spoken row numbers from 1: tag 0 is row 1.
SupplyListRowView::SupplyListRowView(int tag, int top, const Columns &c, QWidget *host)
    : QObject(host)
    , m_tag(tag)
    , m_number(QString::number(tag + 1))
{
    const QString &number = m_number;
    m_nameCell = listingCell(host, QStringLiteral("nameCell"), QStringLiteral("Источник, строка ") + number,
        Qt::AlignLeft | Qt::AlignVCenter);
    // Disabled, the cell takes no focus; the links laid over it show the names.
    m_nameCell->setEnabled(false);
    // A disabled cell keeps the white of the enabled ones; it is only the row's background.
    QPalette palette = m_nameCell->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    m_nameCell->setPalette(palette);
    m_nameCell->setGeometry(c.nameLeft, top, c.nameWidth, c.height);

    m_choice = new QRadioButton(host);
    m_choice->setObjectName(QStringLiteral("choice"));
    m_choice->setAccessibleName(QStringLiteral("Выбрать источник, строка ") + number);
    // Tall enough for the style's indicator; the spot is the same as the design's.
    const int choiceLeft = c.nameLeft + scaled(4);
    // If scaled() returned its argument unchanged, a row 20 high would get a button of max(12, 17)
    // = 17, and a row 14 high one of 12, since 11 is below the limit.
    m_choice->setGeometry(choiceLeft, top + scaled(2), scaled(16), std::max(scaled(12), c.height - scaled(3)));
    m_choice->hide();
    // The filter gets the button's keys before the button does; see eventFilter().
    m_choice->installEventFilter(this);
    // Unlike toggled, clicked is not sent when showRow() sets the check mark from code.
    connect(m_choice, &QRadioButton::clicked, this, [this] { emit choiceClicked(m_tag); });

    const int linkTop = top + scaled(2);
    const int linkLeft = choiceLeft + scaled(16) + scaled(2);
    m_supplyLink = new LinkLabel(tag, host);
    m_supplyLink->setObjectName(QStringLiteral("supplyLink"));
    m_plusText = new QLabel(host);
    m_plusText->setObjectName(QStringLiteral("plusText"));
    m_boxLink = new LinkLabel(tag, host);
    m_boxLink->setObjectName(QStringLiteral("boxLink"));
    // The three labels start at the same spot with no size; showRow() sets them side by side once
    // there are texts.
    for (QLabel *label : {static_cast<QLabel *>(m_supplyLink), m_plusText, static_cast<QLabel *>(m_boxLink)}) {
        label->setFont(uiFont(11));
        setBackground(*label, Qt::white);
        QPalette textPalette = label->palette();
        textPalette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(textPalette);
        label->move(linkLeft, linkTop);
        label->resize(0, 0);
    }
    // Until a listing names a product here, the links are named by their row.
    m_supplyLink->setAccessibleName(QStringLiteral("Источник питания, строка ") + number);
    m_boxLink->setAccessibleName(QStringLiteral("Бокс АКБ, строка ") + number);
    // Copied while the names still tell the row: showRow() replaces the names and leaves the
    // descriptions.
    m_supplyLink->setAccessibleDescription(m_supplyLink->accessibleName());
    m_boxLink->setAccessibleDescription(m_boxLink->accessibleName());

    m_outputCell = listingCell(
        host, QStringLiteral("outputCell"), QStringLiteral("Вых. ток, строка ") + number, Qt::AlignCenter);
    m_outputCell->setGeometry(c.outputLeft, top, c.outputWidth, c.height);
    m_capacityCell = listingCell(host, QStringLiteral("capacityCell"), QStringLiteral("Емкость АКБ, строка ") + number,
        Qt::AlignLeft | Qt::AlignVCenter);
    m_capacityCell->setGeometry(c.capacityLeft, top, c.capacityWidth, c.height);
    m_interfaceCell = listingCell(host, QStringLiteral("interfaceCell"), QStringLiteral("Интерфейс, строка ") + number,
        Qt::AlignLeft | Qt::AlignVCenter);
    m_interfaceCell->setGeometry(c.interfaceLeft, top, c.interfaceWidth, c.height);

    // The rows may be made after the listing is on screen: the cells show themselves.
    for (QWidget *cell : {m_nameCell, m_outputCell, m_capacityCell, m_interfaceCell})
        cell->show();
    // The cells made after the links would otherwise lie above them and hide the end of a long
    // link.
    m_choice->raise();
    m_supplyLink->raise();
    m_plusText->raise();
    m_boxLink->raise();
}

// The texts are set first, because the positions below are worked out from the widths of the
// labels.
void SupplyListRowView::showRow(const SupplyListRow &row)
{
    setIfChanged(*m_supplyLink, row.supplyLink);
    setIfChanged(*m_plusText, row.plusText);
    setIfChanged(*m_boxLink, row.boxLink);
    // " + " and the box's name follow the supply's name at once.
    m_plusText->move(m_supplyLink->x() + (row.supplyLink.isEmpty() ? 0 : m_supplyLink->width()), m_supplyLink->y());
    // An empty text takes no room. With the supply at 22 and 80 wide, the plus goes to 102; if
    // that is 15 wide, the box goes to 117, and without a plus it stays at 102.
    m_boxLink->move(m_plusText->x() + (row.plusText.isEmpty() ? 0 : m_plusText->width()), m_supplyLink->y());
    // A screen reader says the product a link opens; the row is in its description.
    if (!row.supplyLink.isEmpty() && m_supplyLink->accessibleName() != row.supplyLink)
        m_supplyLink->setAccessibleName(row.supplyLink);
    if (!row.boxLink.isEmpty() && m_boxLink->accessibleName() != row.boxLink)
        m_boxLink->setAccessibleName(row.boxLink);
    // Hiding an empty link also takes it out of the Tab order.
    m_supplyLink->setVisible(!row.supplyLink.isEmpty());
    m_plusText->setVisible(!row.plusText.isEmpty());
    m_boxLink->setVisible(!row.boxLink.isEmpty());
    setIfChanged(*m_outputCell, row.outputCell);
    setIfChanged(*m_capacityCell, row.capacityCell);
    setIfChanged(*m_interfaceCell, row.interfaceCell);
    // The rows' radio buttons share one parent; the core says which one is checked.
    if (m_choice->isChecked() != row.choiceChecked) {
        // While exclusive, a checked button ignores setChecked(false), and checking one unchecks
        // its siblings. Switched off for the moment, the change touches this row alone; switched
        // on again, the user's clicks stay exclusive.
        m_choice->setAutoExclusive(false);
        m_choice->setChecked(row.choiceChecked);
        m_choice->setAutoExclusive(true);
    }
    m_choice->setVisible(row.choiceVisible);
}

// Arrow keys move the choice to the next listed row and run it there; Qt's own handling
// would only move the focus while no radio button is checked.
bool SupplyListRowView::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the arrow from the button, so nothing moves until the receiver acts on
    // the signal. The row does not know its neighbours and sends only its tag and a direction.
    // Repeats of a held arrow are passed on too.
    if (watched == m_choice && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            emit choiceStepped(m_tag, -1);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Right:
            emit choiceStepped(m_tag, 1);
            return true;
        // Other keys, such as Space, reach the button as usual.
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toko
