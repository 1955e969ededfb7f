/*
 * Runs the dialog in which a line of addressable devices is put together: a catalogue list adds
 * entries, a scrolling area shows a row of three controls for an entry, and the totals are held
 * against the limits. Edits go into m_line first and the controls are refreshed from it, so an
 * index must mean the same entry in m_line and m_views. Focus and wheel events of the rows arrive
 * through eventFilter(), which finds the row by its widget. buildLayout() has to run before a row
 * is appended, because rows live in m_lines and follow m_spisokAU in the tab order.
 */
#include "dialogs/Remiz.h"
#include "dialogs/RemizParts.h"

#include "catalogue/AddressableCatalogue.h"
#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"
#include "model/NumberFormat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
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
#include <QWheelEvent>

#include <algorithm>

namespace toko {
namespace {

constexpr int LineQuantityTypingLimit = 999; // what three typed digits can hold
// Pixels scrolled for one full wheel step.
constexpr int WheelStepPixels = 4;
const QColor FocusShade(228, 228, 228);

} // namespace

using namespace remiz;

// m_line is the dialog's own copy, so cancelling leaves the caller's line as it was. Messages is
// kept by reference and has to outlive the dialog.
TFormRemiz::TFormRemiz(const AddressableLine &line, QChar decimalSeparator, Messages &messages, QWidget *owner)
    : QDialog(owner)
    , m_line(line)
    , m_decimalSeparator(decimalSeparator)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("FormRemiz"));
    setWindowTitle(QStringLiteral("Выбирете устройства подключенные к \"Ремиз\""));
    setFixedDialogFrame(*this);
    buildLayout();
    // Ascending order matters, as appendLine() puts its row at the end of m_views.
    for (int i = 0; i < m_line.entryCount(); ++i)
        appendLine(i);
    updateScrollRange();
    scrollToEnd();
    UpdateLineTotals();
}

TFormRemiz::~TFormRemiz()
{
    // The lines go with the dialog; their focus-out must not reach a half-destroyed dialog.
    for (LineView &view : m_views) {
        view.name->removeEventFilter(this);
        view.quantity->removeEventFilter(this);
        view.current->removeEventFilter(this);
    }
    m_views.clear();
}

// A position without a row makes at() throw std::out_of_range; a negative one becomes a huge index
// and throws as well.
QLineEdit *TFormRemiz::nameCell(int position) const
{
    return m_views.at(static_cast<std::size_t>(position)).name;
}

QSpinBox *TFormRemiz::quantityBox(int position) const
{
    return m_views.at(static_cast<std::size_t>(position)).quantity;
}

QLineEdit *TFormRemiz::currentCell(int position) const
{
    return m_views.at(static_cast<std::size_t>(position)).current;
}

bool TFormRemiz::isFocusedEntry(int position) const
{
    return m_views.at(static_cast<std::size_t>(position)).focused;
}

bool TFormRemiz::SpisokAU_Add(int deviceType, int quantity)
{
    switch (m_line.add(deviceType, quantity)) {
    case LineAdd::UnknownType:
        return false;
    case LineAdd::TooManyTypes:
        m_messages.show(notice(lineTypeLimitMessage(), MessageIcon::Warning));
        return false;
    case LineAdd::Raised:
        // The result does not tell which entry was raised, so the rows are refreshed from first to
        // last.
        for (int i = 0; i < entryCount(); ++i)
            showLine(i);
        break;
    case LineAdd::Appended:
        appendLine(entryCount() - 1);
        updateScrollRange();
        scrollToEnd();
        break;
    }
    UpdateLineTotals();
    return true;
}

// The entry must already be in m_line, and position must equal the number of rows so far, since
// the new row goes to the end of m_views.
void TFormRemiz::appendLine(int position)
{
    const AddressableDevice &device = addressableDevice(m_line.entry(position).deviceType);
    LineView view;

    view.name = new QLineEdit(device.name.toString(), m_lines);
    view.name->setReadOnly(true);
    view.name->setAccessibleName(QStringLiteral("Наименование"));
    // A name wider than its cell shows its beginning, not its end.
    view.name->setCursorPosition(0);

    view.quantity = new QSpinBox(m_lines);
    // Three digits may be typed; the line holds the value within its range (SpinEditChange), so
    // a typed 200 becomes the most a line entry takes instead of losing its last digit.
    view.quantity->setRange(1, LineQuantityTypingLimit);
    view.quantity->setAccessibleName(QStringLiteral("Количество"));
    // Set before the signals are connected below, so filling the box does not call
    // SpinEditChange() for a row that is not in m_views yet.
    view.quantity->setValue(m_line.entry(position).quantity);
    view.quantity->setAlignment(Qt::AlignCenter);

    // The current of a single device, not multiplied by the quantity. The factor 1000 turns
    // amperes into the milliamperes shown: 0.0005 becomes 0.5.
    view.current = new QLineEdit(formatLineDeviceCurrent(device.current * 1000.0, m_decimalSeparator), m_lines);
    view.current->setReadOnly(true);
    view.current->setAlignment(Qt::AlignCenter);
    view.current->setAccessibleName(QStringLiteral("Ток, мА"));

    for (QWidget *control : {static_cast<QWidget *>(view.name), static_cast<QWidget *>(view.quantity),
             static_cast<QWidget *>(view.current)}) {
        control->setProperty("tag", position);
        control->installEventFilter(this);
    }
    // The box signals new values, but stays quiet while its text is empty; its editor tells that.
    QSpinBox *box = view.quantity;
    connect(box, &QSpinBox::valueChanged, this, [this, box] { SpinEditChange(box); });
    if (auto *editor = box->findChild<QLineEdit *>())
        connect(editor, &QLineEdit::textChanged, this, [this, box] { SpinEditChange(box); });

    // Tab goes from the device list through the lines in their order.
    QWidget *before = m_views.empty() ? static_cast<QWidget *>(m_spisokAU) : m_views.back().current;
    setTabOrder(before, view.name);
    setTabOrder(view.name, view.quantity);
    setTabOrder(view.quantity, view.current);

    // Must come before placeLines(), which gives a geometry only to rows found in m_views.
    m_views.push_back(view);
    paintEntry(m_views.back(), false);
    placeLines();
    // Widgets added to a parent that is already visible stay hidden until shown explicitly.
    for (QWidget *control : {static_cast<QWidget *>(view.name), static_cast<QWidget *>(view.quantity),
             static_cast<QWidget *>(view.current)})
        control->show();
}

// Shows entry `position` of the line in the controls at that position.
void TFormRemiz::showLine(int position)
{
    const LineEntry &entry = m_line.entry(position);
    const AddressableDevice &device = addressableDevice(entry.deviceType);
    LineView &view = m_views.at(static_cast<std::size_t>(position));
    setIfChanged(*view.name, device.name.toString());
    // A differing value fires SpinEditChange(), which writes the same quantity back, so m_line has
    // to be up to date before this call.
    view.quantity->setValue(entry.quantity);
    setIfChanged(*view.current, formatLineDeviceCurrent(device.current * 1000.0, m_decimalSeparator));
}

// The pointers in view dangle afterwards, so the caller must drop it from m_views at once. The
// filter comes off first because deleting a focused control can still send a focus-out.
void TFormRemiz::destroyLine(LineView &view)
{
    for (QWidget *control : {static_cast<QWidget *>(view.name), static_cast<QWidget *>(view.quantity),
             static_cast<QWidget *>(view.current)}) {
        control->removeEventFilter(this);
        delete control;
    }
}

LineCheck TFormRemiz::UpdateLineTotals()
{
    m_sumSHS->setText(QString::number(m_line.deviceCount()));
    m_iSumSHS->setText(formatLineTotal(m_line.currentTotal() * 1000.0, m_decimalSeparator) + QStringLiteral(" мА"));

    const bool tooMuchCurrent = m_line.exceedsCurrentLimit();
    const bool tooManyDevices = m_line.exceedsDeviceLimit();
    // Both outcomes set a colour, so a total turns black again once it is back within its limit.
    const QColor currentColour = tooMuchCurrent ? Qt::red : Qt::black;
    const QColor countColour = tooManyDevices ? Qt::red : Qt::black;
    setTextColour(*m_capISumSHS, QPalette::Text, currentColour);
    setTextColour(*m_iSumSHS, QPalette::Text, currentColour);
    setTextColour(*m_capSumSHS, QPalette::Text, countColour);
    setTextColour(*m_sumSHS, QPalette::Text, countColour);
    return m_line.check();
}

// Also serves the add button and Enter in the list. The current item may be unselected, and then
// nothing is added. The row number serves as the device type.
void TFormRemiz::SpisokAUDblClick()
{
    QListWidgetItem *item = m_spisokAU->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    SpisokAU_Add(m_spisokAU->row(item), 1);
}

void TFormRemiz::SwDelClick()
{
    const auto focused = std::find_if(m_views.begin(), m_views.end(), [](const LineView &v) { return v.focused; });
    if (focused == m_views.end())
        return;
    const int position = static_cast<int>(focused - m_views.begin());
    // Later entries move up one line; the lines stay where they are and the last one goes.
    m_line.remove(position);
    // With four entries and position 1 removed, the controls of row 3 are destroyed and rows 1 and
    // 2 are refilled from m_line. If the focused row was not the last, it keeps the focus and now
    // shows the entry that followed.
    LineView &last = m_views.back();
    if (last.focused)
        m_spisokAU->setFocus(Qt::OtherFocusReason); // its controls go; the focus must not go with them
    destroyLine(last);
    m_views.pop_back();
    for (int i = position; i < entryCount(); ++i)
        showLine(i);
    placeLines();
    updateScrollRange();
    UpdateLineTotals();
}

// An emptied box reads 0; the line holds each quantity within its range and the box shows what
// the line holds.
void TFormRemiz::SpinEditChange(QSpinBox *box)
{
    const int position = entryOf(box);
    // While SwDelClick() runs there is briefly one row more than there are entries; the upper
    // bound keeps that row from writing to an entry that is gone.
    if (position >= 0 && position < entryCount()) {
        const bool empty = box->cleanText().isEmpty();
        m_line.setQuantity(position, empty ? 0 : box->value());
        const int held = m_line.entry(position).quantity;
        // setValue() may call this slot again, but by then the box equals the held value and the
        // recursion ends. The empty case is tested separately so that the number is written back
        // even if value() already matches it.
        if (empty || box->value() != held)
            box->setValue(held);
    }
    UpdateLineTotals();
}

void TFormRemiz::BtnOKClick()
{
    // Checked afresh on the press; a failed check shows its message and leaves the dialog open for
    // correction.
    const LineCheck check = UpdateLineTotals();
    if (check != LineCheck::Within) {
        m_messages.show(notice(lineCheckMessage(check, m_decimalSeparator), MessageIcon::Warning));
        return;
    }
    accept();
}

void TFormRemiz::BtnCancelClick()
{
    reject();
}

// Compares pointers and returns -1 for an object that is not one of the rows' controls, which
// eventFilter() takes as "not a row".
int TFormRemiz::entryOf(const QObject *control) const
{
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        const LineView &v = m_views[i];
        if (control == v.name || control == v.quantity || control == v.current)
            return static_cast<int>(i);
    }
    return -1;
}

// The flag outlives the single event: SwDelClick() reads it to know which entry to delete. Moving
// between two cells of one row clears it and sets it again.
void TFormRemiz::EnterSelPriborAU(int position)
{
    LineView &view = m_views.at(static_cast<std::size_t>(position));
    paintEntry(view, true);
    view.focused = true;
}

void TFormRemiz::ExitSelPriborAU(int position)
{
    LineView &view = m_views.at(static_cast<std::size_t>(position));
    paintEntry(view, false);
    view.focused = false;
    UpdateLineTotals();
}

void TFormRemiz::paintEntry(const LineView &view, bool highlighted)
{
    for (QWidget *control : {static_cast<QWidget *>(view.name), static_cast<QWidget *>(view.quantity),
             static_cast<QWidget *>(view.current)}) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, highlighted ? FocusShade : QColor(Qt::white));
        palette.setColor(QPalette::Text, Qt::black);
        control->setPalette(palette);
    }
}

bool TFormRemiz::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_spisokAU && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consuming the key keeps Enter from travelling on to the dialog.
            SpisokAUDblClick();
            return true;
        }
    }
    if (watched == m_panelSelectAU->viewport()) {
        if (type == QEvent::Resize)
            placeLines();
        if (type == QEvent::Wheel) {
            // Fine-grained wheels send less than a full step of 120, so the rest is carried over.
            // Two events of 80 give 0 steps with 80 left, then 160 / 120 = 1 step with 40 left.
            // Turning up is positive and must lower the bar's value, hence the minus sign below.
            m_wheelRemainder += static_cast<QWheelEvent *>(event)->angleDelta().y();
            const int steps = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
            m_wheelRemainder -= steps * QWheelEvent::DefaultDeltasPerStep;
            scrollBy(-steps * WheelStepPixels);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    const int position = entryOf(watched);
    if (position < 0)
        return QDialog::eventFilter(watched, event);
    switch (type) {
    case QEvent::FocusIn:
        EnterSelPriborAU(position);
        break;
    case QEvent::FocusOut:
        ExitSelPriborAU(position);
        break;
    case QEvent::Wheel:
        // A quantity changes by the wheel only while it is being edited; otherwise the list scrolls.
        if (!static_cast<QWidget *>(watched)->hasFocus()) {
            // The forwarded event passes through this filter again with the viewport as the
            // watched object, and so ends in the scrolling branch above.
            QCoreApplication::sendEvent(m_panelSelectAU->viewport(), event);
            return true;
        }
        break;
    default:
        break;
    }
    // Focus events go on to the control as well, as it needs them for its own cursor and editing.
    return QDialog::eventFilter(watched, event);
}

void TFormRemiz::placeLines()
{
    const int width = m_panelSelectAU->viewport()->width();
    const int height = lineHeight();
    // The name column takes what the two fixed columns leave. In unscaled units a viewport of 400
    // gives 400 - 48 - 64 = 288, and the column never gets narrower than 40.
    const int nameWidth = std::max(width - quantityWidth() - currentWidth(), scaled(40));
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        const int top = static_cast<int>(i) * height;
        m_views[i].name->setGeometry(0, top, nameWidth, height);
        m_views[i].quantity->setGeometry(nameWidth, top, quantityWidth(), height);
        m_views[i].current->setGeometry(nameWidth + quantityWidth(), top, currentWidth(), height);
    }
    // Only the width is settled here; updateScrollRange() then sets the height and keeps this
    // width.
    m_lines->resize(nameWidth + quantityWidth() + currentWidth(), m_lines->height());
    updateScrollRange();
}

void TFormRemiz::updateScrollRange()
{
    // The list scrolls over its lines, never less than the visible height.
    const int client = m_panelSelectAU->viewport()->height();
    // In unscaled units three lines need 66 while six visible ones take 132, so the area stays at
    // 132 and nothing scrolls; eight lines need 176 and do scroll.
    const int lines = lineHeight() * entryCount();
    m_lines->resize(m_lines->width(), std::max(client, lines));
}

// Call it after updateScrollRange(), since the bar's maximum follows from the height of m_lines.
void TFormRemiz::scrollToEnd()
{
    QScrollBar *bar = m_panelSelectAU->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TFormRemiz::scrollBy(int pixels)
{
    QScrollBar *bar = m_panelSelectAU->verticalScrollBar();
    // The bar clamps the value to its own range, so overshooting at either end does no harm.
    bar->setValue(bar->value() + pixels);
}

void TFormRemiz::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeLines();
}

void TFormRemiz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The viewport may get its final size only on showing, so the constructor's placement and
    // scroll position are redone.
    placeLines();
    scrollToEnd();
}

} // namespace toko
