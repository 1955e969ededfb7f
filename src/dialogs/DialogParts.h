#pragma once

// Small pieces every dialog and the main window are built from.

#include <QPalette>
#include <QString>

class QComboBox;
class QDialog;
class QEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace toko {

// A fixed-size window with a title bar and only the system menu (close box).
void setFixedDialogFrame(QDialog &dialog);
// A fixed-size window with a title bar and no buttons on it.
void setBareDialogFrame(QDialog &dialog);

QLabel *boldLabel(const QString &text, const QString &objectName, QWidget *parent);
QPushButton *dialogButton(const QString &text, const QString &objectName, QWidget *parent);
// The dialog's buttons side by side, centred.
QHBoxLayout *centredButtonRow(QPushButton *first, QPushButton *second = nullptr);

// Draws every item of a drop-down list at one height (design pixels already scaled).
void setItemHeight(QComboBox &list, int height);

// Focus that comes and goes with the whole window (a message box, another program, a popup)
// is not a move between the window's controls.
bool isWindowFocusChange(const QEvent *event);

// A shown text changes only when it differs, so an unchanged cell is not redrawn; an edit
// then shows the start of its text, a label takes the size of its text.
void setIfChanged(QLineEdit &edit, const QString &text);
void setIfChanged(QLabel &label, const QString &text);

// One colour of a widget's palette, set only when it differs.
void setTextColour(QWidget &widget, QPalette::ColorRole role, const QColor &colour);

} // namespace toko
