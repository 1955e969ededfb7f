#pragma once

// What the addressable-line dialog's layout (RemizLayout.cpp) and its lines (Remiz.cpp) share:
// the sizes of one line and the read-only cell.

class QLineEdit;
class QString;
class QWidget;

namespace toko::remiz {

int lineHeight();
int quantityWidth();
int currentWidth();
QLineEdit *readOnlyEdit(const QString &objectName, QWidget *parent);

} // namespace toko::remiz
