/*
 * Turns wheel events on the viewport into small scroll bar steps and reports presses on the bare
 * content. Both arrive through one event filter, installed on the viewport at construction and on
 * the content in setContent, so setContent must run before emptyPartPressed can be emitted.
 */
#include "ui/ScrollBox.h"

#include "ui/UiLook.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace toko {
namespace {

constexpr int WheelStep = 4;

} // namespace

ScrollBox::ScrollBox(const QString &objectName, const QString &accessibleName, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(Border);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    setBackground(*viewport(), Qt::white);
    viewport()->installEventFilter(this);
}

void ScrollBox::setContent(QWidget *content)
{
    m_content = content;
    setBackground(*content, Qt::white);
    setWidget(content);
    content->installEventFilter(this);
}

void ScrollBox::ScrollMouseWheelDown()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + WheelStep);
}

void ScrollBox::ScrollMouseWheelUp()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() - WheelStep);
}

bool ScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // One wheel notch is a delta of 120, so 240 gives two steps, or 8 pixels; a smaller
        // non-zero delta still gives one.
        const int steps = std::max(1, std::abs(delta) / QWheelEvent::DefaultDeltasPerStep);
        for (int i = 0; i < steps && delta != 0; ++i)
            delta < 0 ? ScrollMouseWheelDown() : ScrollMouseWheelUp();
        // Consuming the event keeps QScrollArea from scrolling a second time by its own step.
        return true;
    }
    if (watched == m_content && event->type() == QEvent::MouseButtonPress)
        emit emptyPartPressed();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace toko
