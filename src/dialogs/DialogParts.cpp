/*
 * Creates and adjusts the widgets that the dialogs share, from window frames to text and colour
 * updates. The functions keep no state between calls. Labels and buttons belong to the parent
 * passed in, while a button row has no owner until it is added to a layout.
 */
#include "dialogs/DialogParts.h"

#include "dialogs/UiScale.h"

#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace toko {

void setFixedDialogFrame(QDialog &dialog)
{
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again. It also hides a
    // window that is already shown, so call this before the dialog appears.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setSizeGripEnabled(false);
}

void setBareDialogFrame(QDialog &dialog)
{
    // Without the system menu and close box the dialog needs its own buttons to end it; Escape
    // still rejects it.
    dialog.setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setSizeGripEnabled(false);
}

QLabel *boldLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QPushButton *dialogButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setMinimumSize(scaled(75), scaled(25));
    return button;
}

QHBoxLayout *centredButtonRow(QPushButton *first, QPushButton *second)
{
    // The equal stretches at both ends share the spare width and so keep one or two buttons
    // centred.
    auto *row = new QHBoxLayout;
    row->setSpacing(scaled(12));
    row->addStretch();
    row->addWidget(first);
    if (second)
        row->addWidget(second);
    row->addStretch();
    return row;
}

namespace {

class FixedItemHeightDelegate : public QStyledItemDelegate {
public:
    FixedItemHeightDelegate(int height, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width still follows the item's contents; only the height is replaced.
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

} // namespace

void setItemHeight(QComboBox &list, int height)
{
    // The list is the delegate's parent, so the delegate is deleted along with it.
    list.setItemDelegate(new FixedItemHeightDelegate(height, &list));
}

bool isWindowFocusChange(const QEvent *event)
{
    // The cast is unchecked, so only focus-in and focus-out events may be passed.
    const auto reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void setIfChanged(QLineEdit &edit, const QString &text)
{
    if (edit.text() != text) {
        edit.setText(text);
        // setText leaves the cursor at the end, which would show the tail of a text wider than the
        // field.
        edit.setCursorPosition(0);
    }
}

void setIfChanged(QLabel &label, const QString &text)
{
    if (label.text() != text) {
        label.setText(text);
        label.adjustSize();
    }
}

void setTextColour(QWidget &widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget.palette();
    // The comparison reads the current colour group, while setColor writes the role in all groups.
    if (palette.color(role) != colour) {
        palette.setColor(role, colour);
        widget.setPalette(palette);
    }
}

} // namespace toko
