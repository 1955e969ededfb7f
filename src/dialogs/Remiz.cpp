#include "dialogs/Remiz.h"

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

constexpr int VisibleListItems = 6;
constexpr int LineQuantityTypingLimit = 999; // what three typed digits can hold
constexpr int VisibleLines = 6;
constexpr int WheelStepPixels = 4;
const QColor FocusShade(228, 228, 228);

int lineHeight()
{
    return scaled(22);
}
int quantityWidth()
{
    return scaled(48);
}
int currentWidth()
{
    return scaled(64);
}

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

QLineEdit *readOnlyEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    return edit;
}

// Glyphs of the add and delete buttons: a green plus and a red minus.
QIcon signGlyph(bool plus)
{
    const int size = scaled(16);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = plus ? QColor(0, 140, 0) : QColor(200, 0, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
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
    button->setAccessibleName(hint);
    return button;
}

} // namespace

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

void TFormRemiz::buildLayout()
{
    auto *capSpisokAU = captionPanel(QStringLiteral("Список адресных устройств"), QStringLiteral("CapSpisokAU"), this);
    m_spisokAU = new QListWidget(this);
    m_spisokAU->setObjectName(QStringLiteral("SpisokAU"));
    m_spisokAU->setAccessibleName(QStringLiteral("Список адресных устройств"));
    for (int i = 0; i < AddressableDeviceCount; ++i)
        m_spisokAU->addItem(addressableDevice(i).name.toString());
    m_spisokAU->setFixedHeight(m_spisokAU->sizeHintForRow(0) * VisibleListItems + 2 * m_spisokAU->frameWidth());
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
    capSelectLayout->addSpacing(2 * scaled(21) + scaled(2));
    connect(m_swAdd, &QToolButton::clicked, this, &TFormRemiz::SpisokAUDblClick);
    connect(m_swDel, &QToolButton::clicked, this, &TFormRemiz::SwDelClick);

    m_panelSelectAU = new QScrollArea(this);
    m_panelSelectAU->setObjectName(QStringLiteral("PanelSelectAU"));
    m_panelSelectAU->setAccessibleName(QStringLiteral("Выбранные адресные устройства"));
    m_panelSelectAU->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_panelSelectAU->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelSelectAU->setWidgetResizable(false);
    m_panelSelectAU->setFocusPolicy(Qt::NoFocus); // the lines inside take the focus
    QPalette white = m_panelSelectAU->viewport()->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_panelSelectAU->viewport()->setPalette(white);
    m_panelSelectAU->viewport()->setAutoFillBackground(true);
    m_lines = new QWidget;
    m_lines->setObjectName(QStringLiteral("SelectedLines"));
    m_lines->setPalette(white);
    m_lines->setAutoFillBackground(true);
    m_panelSelectAU->setWidget(m_lines);
    m_panelSelectAU->setFixedHeight(lineHeight() * VisibleLines + 2 * m_panelSelectAU->frameWidth());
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
        flat.setColor(QPalette::Base, flat.color(QPalette::Window));
        caption->setPalette(flat);
        caption->setAccessibleName(caption->text().trimmed());
    }
    for (QLineEdit *total : {m_sumSHS, m_iSumSHS}) {
        total->setAlignment(Qt::AlignCenter);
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
    m_btnCancel->setAutoDefault(false);
    connect(m_btnOK, &QPushButton::clicked, this, &TFormRemiz::BtnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFormRemiz::BtnCancelClick);
    auto *buttons = centredButtonRow(m_btnOK, m_btnCancel);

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

void TFormRemiz::appendLine(int position)
{
    const AddressableDevice &device = addressableDevice(m_line.entry(position).deviceType);
    LineView view;

    view.name = new QLineEdit(device.name.toString(), m_lines);
    view.name->setReadOnly(true);
    view.name->setAccessibleName(QStringLiteral("Наименование"));
    view.name->setCursorPosition(0);

    view.quantity = new QSpinBox(m_lines);
    // Three digits may be typed; SpinEditChange holds the value within 1 … 127, so a typed
    // 200 becomes 127 instead of losing its last digit.
    view.quantity->setRange(1, LineQuantityTypingLimit);
    view.quantity->setAccessibleName(QStringLiteral("Количество"));
    view.quantity->setValue(m_line.entry(position).quantity);
    view.quantity->setAlignment(Qt::AlignCenter);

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

    m_views.push_back(view);
    paintEntry(m_views.back(), false);
    placeLines();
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
    view.quantity->setValue(entry.quantity);
    setIfChanged(*view.current, formatLineDeviceCurrent(device.current * 1000.0, m_decimalSeparator));
}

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

    const bool tooMuchCurrent = m_line.currentTotal() > LineCurrentLimit;
    const bool tooManyDevices = m_line.deviceCount() > LineDeviceLimit;
    const QColor currentColour = tooMuchCurrent ? Qt::red : Qt::black;
    const QColor countColour = tooManyDevices ? Qt::red : Qt::black;
    setTextColour(*m_capISumSHS, QPalette::Text, currentColour);
    setTextColour(*m_iSumSHS, QPalette::Text, currentColour);
    setTextColour(*m_capSumSHS, QPalette::Text, countColour);
    setTextColour(*m_sumSHS, QPalette::Text, countColour);
    return m_line.check();
}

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

void TFormRemiz::SpinEditChange(QSpinBox *box)
{
    if (box->cleanText().isEmpty())
        box->setValue(1);
    if (box->value() > MaxLineQuantity)
        box->setValue(MaxLineQuantity);
    const int position = entryOf(box);
    if (position >= 0 && position < entryCount())
        m_line.setQuantity(position, box->value());
    UpdateLineTotals();
}

void TFormRemiz::BtnOKClick()
{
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

int TFormRemiz::entryOf(const QObject *control) const
{
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        const LineView &v = m_views[i];
        if (control == v.name || control == v.quantity || control == v.current)
            return static_cast<int>(i);
    }
    return -1;
}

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
            SpisokAUDblClick();
            return true;
        }
    }
    if (watched == m_panelSelectAU->viewport()) {
        if (type == QEvent::Resize)
            placeLines();
        if (type == QEvent::Wheel) {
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
            QCoreApplication::sendEvent(m_panelSelectAU->viewport(), event);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormRemiz::placeLines()
{
    const int width = m_panelSelectAU->viewport()->width();
    const int height = lineHeight();
    const int nameWidth = std::max(width - quantityWidth() - currentWidth(), scaled(40));
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        const int top = static_cast<int>(i) * height;
        m_views[i].name->setGeometry(0, top, nameWidth, height);
        m_views[i].quantity->setGeometry(nameWidth, top, quantityWidth(), height);
        m_views[i].current->setGeometry(nameWidth + quantityWidth(), top, currentWidth(), height);
    }
    m_lines->resize(nameWidth + quantityWidth() + currentWidth(), m_lines->height());
    updateScrollRange();
}

void TFormRemiz::updateScrollRange()
{
    // The list scrolls over its lines, never less than the visible height.
    const int client = m_panelSelectAU->viewport()->height();
    const int lines = lineHeight() * entryCount();
    m_lines->resize(m_lines->width(), std::max(client, lines));
}

void TFormRemiz::scrollToEnd()
{
    QScrollBar *bar = m_panelSelectAU->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TFormRemiz::scrollBy(int pixels)
{
    QScrollBar *bar = m_panelSelectAU->verticalScrollBar();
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
    placeLines();
    scrollToEnd();
}

} // namespace toko
