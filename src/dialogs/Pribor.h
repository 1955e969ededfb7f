#pragma once

#include "model/Project.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace toko {

class MaskedDigitsEdit;

// Name and the four per-unit currents of a user-defined device. Shows a row's values and hands
// back the edited ones once "OK" accepts them.
class TFormPribor : public QDialog {
    Q_OBJECT

public:
    TFormPribor(const UserDeviceParams &params, QWidget *owner);

    const UserDeviceParams &params() const { return m_params; }

public slots:
    void BtnOKClick();
    void BtnCancelClick();

private:
    MaskedDigitsEdit *currentField(const QString &objectName, const QString &accessibleName);

    UserDeviceParams m_params;
    QLineEdit *m_name = nullptr;
    MaskedDigitsEdit *m_i12s = nullptr;
    MaskedDigitsEdit *m_i12a = nullptr;
    MaskedDigitsEdit *m_i24s = nullptr;
    MaskedDigitsEdit *m_i24a = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// The field's digits for a stored user current: whole mA, held within 0000 … 9999.
int userCurrentDigits(double milliamperes);

} // namespace toko
