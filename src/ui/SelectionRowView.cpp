/*
 * Builds one row of the selected devices and turns keys, focus changes and edits in its cells into
 * signals. The row filters the events of its focusable cells, so shortcuts are handled before the
 * cell sees the key. Most signals carry the tag given at construction, but the delete and copy
 * requests carry none, so their receiver has to know which row is meant. showRow blocks the
 * quantity box while filling it, so that showing a value does not count as editing it. The
 * quantity box itself drops any text selection after keys and mouse actions.
 */
#include "ui/SelectionRowView.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"
#include "model/NumberFormat.h"
#include "model/Selection.h"
#include "ui/UiLook.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace toko {
namespace {

constexpr int RowHeight = 22;
// These widths repeat those in the header table of SelectionPanel::createCaption; change both
// together or the columns no longer line up.
constexpr int NameWidth = 467;
constexpr int StandbyWidth = 48;
constexpr int AlarmWidth = 54;
constexpr int TimesWidth = 15;
constexpr int QuantityWidth = 36;
constexpr int ParameterWidth = 20;

QLineEdit *rowField(QWidget *parent, const QString &objectName, const QString &accessibleName, bool centred)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    // A read-only field can still take the focus, which lets the row be entered and receive its
    // shortcuts through any of these cells.
    field->setReadOnly(true);
    if (centred)
        field->setAlignment(Qt::AlignCenter);
    return field;
}

} // namespace

QuantitySpinBox::QuantitySpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    // Any two digits may be typed; SpinEditChange holds the value within 1 … 20.
    setRange(0, 99);
    lineEdit()->setMaxLength(2);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMouseTracking(true);
    lineEdit()->setMouseTracking(true);
    // Mouse events over the number go to the inner line edit and not to the spin box's own
    // overrides, so they are caught by a filter.
    lineEdit()->installEventFilter(this);
}

void QuantitySpinBox::SpinEditKeyDown(QKeyEvent *event)
{
    const bool shiftArrow
        = event->modifiers() == Qt::ShiftModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right);
    // Shift with Left or Right would extend a selection, so here it moves the caret by one
    // instead.
    if (shiftArrow) {
        QLineEdit *edit = lineEdit();
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // Clamped to the text: with "12" and the caret at 2, Right leaves it at 2.
        edit->setCursorPosition(std::clamp(edit->cursorPosition() + step, 0, int(edit->text().size())));
        event->accept();
    } else {
        QSpinBox::keyPressEvent(event);
    }
    // Needed after the base class has handled the key too, since stepping with Up or Down selects
    // the number.
    lineEdit()->deselect();
}

void QuantitySpinBox::SpinEditMouseMove()
{
    lineEdit()->deselect();
}

void QuantitySpinBox::SpinEditDblClick()
{
    lineEdit()->deselect();
}

void QuantitySpinBox::keyPressEvent(QKeyEvent *event)
{
    SpinEditKeyDown(event);
}

void QuantitySpinBox::mouseMoveEvent(QMouseEvent *event)
{
    // The base class goes first, because a selection it makes can only be dropped afterwards.
    QSpinBox::mouseMoveEvent(event);
    SpinEditMouseMove();
}

void QuantitySpinBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QSpinBox::mouseDoubleClickEvent(event);
    SpinEditDblClick();
}

bool QuantitySpinBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseMove)
            SpinEditMouseMove();
        else if (event->type() == QEvent::MouseButtonDblClick) {
            // The line edit handles the double-click first, then its selection is removed. Calling
            // event() directly bypasses event filters, so this does not recurse, and returning
            // true prevents a second delivery.
            lineEdit()->event(event);
            SpinEditDblClick();
            return true;
        }
    }
    return QSpinBox::eventFilter(watched, event);
}

SelectionRowView::SelectionRowView(int tag, QWidget *parent)
    : QWidget(parent)
    , m_tag(tag)
{
    const int height = scaled(RowHeight);
    const QString number = QString::number(tag + 1);
    m_name = rowField(this, QStringLiteral("RowName"), QStringLiteral("Прибор, строка ") + number, false);
    m_standby = rowField(this, QStringLiteral("RowStandby"), QStringLiteral("Iдеж, А, строка ") + number, true);
    m_alarm = rowField(this, QStringLiteral("RowAlarm"), QStringLiteral("Iтрев, А, строка ") + number, true);
    m_times = rowField(this, QStringLiteral("RowTimes"), QStringLiteral("умножить на"), true);
    m_times->setText(QStringLiteral("x"));
    m_times->setFocusPolicy(Qt::NoFocus);
    m_quantity = new QuantitySpinBox(this);
    m_quantity->setObjectName(QStringLiteral("RowQuantity"));
    m_quantity->setAccessibleName(QStringLiteral("Кол., строка ") + number);
    m_parameter = new QPushButton(QStringLiteral("..."), this);
    m_parameter->setObjectName(QStringLiteral("RowParameters"));
    m_parameter->setAccessibleName(QStringLiteral("Параметры прибора, строка ") + number);
    m_parameter->setToolTip(QStringLiteral("Параметры прибора"));

    // Rows start inside the scroll box's two-pixel border while the headers start at the panel's
    // edge. Unscaled, the name ends at 467 - 2 = 465, and the border brings the next column back
    // to 467. The 2 is not scaled because the border is not.
    const int nameWidth = scaled(NameWidth) - 2;
    m_name->setGeometry(0, 0, nameWidth, height);
    const int parameterWidth = scaled(ParameterWidth);
    // The button lies over the right end of the name cell, unscaled at 465 - 20 - 3 = 442, so it
    // has to stay above that cell in the stacking order.
    m_parameter->setGeometry(nameWidth - parameterWidth - scaled(3), scaled(1), parameterWidth, height - 1);
    int left = nameWidth;
    for (auto [widget, width] : {std::pair<QWidget *, int>{m_standby, StandbyWidth}, {m_alarm, AlarmWidth},
             {m_times, TimesWidth}, {m_quantity, QuantityWidth}}) {
        widget->setGeometry(left, 0, scaled(width), height);
        left += scaled(width);
    }
    m_parameter->raise();
    resize(left, height);

    // m_times is left out because it takes no focus and so has no keys or focus changes to report.
    for (QWidget *widget : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_parameter),
             static_cast<QWidget *>(m_standby), static_cast<QWidget *>(m_alarm), static_cast<QWidget *>(m_quantity)})
        widget->installEventFilter(this);
    connect(m_parameter, &QPushButton::clicked, this, [this] { emit parameterClicked(m_tag); });
    // A new value, typed, stepped or set; and a text the spin box itself does not take as a
    // value (an empty box), which SpinEditChange turns into the minimum.
    connect(m_quantity, &QSpinBox::valueChanged, this, [this] { emit quantityEdited(m_tag); });
    // Text that reads as a number is left to the connection above, so this one does not report the
    // same edit twice.
    connect(m_quantity->lineEdit(), &QLineEdit::textChanged, this, [this] {
        bool numeric = false;
        m_quantity->cleanText().toInt(&numeric);
        if (!numeric)
            emit quantityEdited(m_tag);
    });
    setHighlighted(false);
}

int SelectionRowView::rowHeight()
{
    return scaled(RowHeight);
}

void SelectionRowView::showRow(const SelectedDevice &row, QChar decimalSeparator)
{
    setIfChanged(*m_name, row.displayName);
    setIfChanged(*m_standby, formatCurrent(row.unitStandby, decimalSeparator));
    setIfChanged(*m_alarm, formatCurrent(row.unitAlarm, decimalSeparator));
    // An emptied box keeps its last value: clear a 5 and value() is still 5. Without the test for
    // empty text, showing 5 again would leave the box blank.
    if (m_quantity->value() != row.quantity || m_quantity->text().isEmpty()) {
        // Both senders are blocked, since valueChanged of the box and textChanged of its line edit
        // each lead to quantityEdited.
        const QSignalBlocker quiet(m_quantity);
        const QSignalBlocker quietText(m_quantity->lineEdit());
        m_quantity->setValue(row.quantity);
    }
    // The index is checked first because catalogueDevice is called only for a valid one; a row
    // with an invalid index gets no parameter button.
    const bool parameters = isValidCatalogueIndex(row.catalogueIndex)
        && catalogueDevice(row.catalogueIndex).paramKind != DeviceParamKind::None;
    // A hidden button would hand its focus to the next row; the row keeps it in its name.
    if (!parameters && m_parameter->hasFocus())
        m_name->setFocus(Qt::OtherFocusReason);
    m_parameter->setVisible(parameters);
}

void SelectionRowView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    const QColor colour = highlighted ? RowHighlightColour : QColor(Qt::white);
    for (QWidget *widget : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_standby),
             static_cast<QWidget *>(m_alarm), static_cast<QWidget *>(m_times), static_cast<QWidget *>(m_quantity)}) {
        QPalette palette = widget->palette();
        // Setting a palette makes the widget update itself, so cells that already have the colour
        // are skipped.
        if (palette.color(QPalette::Base) != colour) {
            palette.setColor(QPalette::Base, colour);
            widget->setPalette(palette);
        }
    }
}

QList<QWidget *> SelectionRowView::tabControls() const
{
    // The order is that on screen, with the button second because it sits inside the name cell.
    // SelectionPanel::orderTabs links the controls in this order.
    return {m_name, m_parameter, m_standby, m_alarm, m_quantity};
}

bool SelectionRowView::rowKeyPressed(QObject *watched, const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Ctrl+Enter works from any filtered cell, plain Enter only on the button itself.
    if (enter && (modifiers == Qt::ControlModifier || (modifiers == Qt::NoModifier && watched == m_parameter))) {
        if (m_parameter->isVisible())
            emit parameterClicked(m_tag);
        // Consumed even when the button is hidden, so Ctrl+Enter on a device without parameters
        // does nothing.
        return true;
    }
    if (key.key() == Qt::Key_Delete
        && (modifiers == Qt::ControlModifier || (modifiers == Qt::NoModifier && watched != m_quantity))) {
        // In the quantity box a plain Delete edits the number.
        emit deleteRequested();
        return true;
    }
    if (key.key() == Qt::Key_D && modifiers == Qt::ControlModifier) {
        emit copyRequested();
        return true;
    }
    return false;
}

bool SelectionRowView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && rowKeyPressed(watched, *static_cast<QKeyEvent *>(event)))
        return true;
    // Moving between two cells of one row also emits left and then entered with the same tag, so a
    // receiver must cope with a row that is left and entered again at once.
    if (event->type() == QEvent::FocusIn && !isWindowFocusChange(event))
        emit entered(m_tag);
    else if (event->type() == QEvent::FocusOut && !isWindowFocusChange(event))
        emit left(m_tag);
    return QWidget::eventFilter(watched, event);
}

} // namespace toko
