#pragma once

// Small pieces every dialog of the program is built from.

#include <QString>

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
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

} // namespace toko
