/*
 * Edits the name and four currents of a user device. Currents are stored in milliamperes and shown
 * as amperes with three decimals, so 1250 appears as 1,250 and needs no scaling in either
 * direction. The constructor copies the given parameters into the fields, and only "OK" builds a
 * new set from them. No slot watches the typing, because the fields themselves limit the digits
 * and the name's length.
 */
#include "dialogs/Pribor.h"

#include "dialogs/DialogParts.h"
#include "dialogs/MaskedDigitsEdit.h"
#include "dialogs/UiScale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace toko {

int userCurrentDigits(double milliamperes)
{
    // Written as a negation so that NaN, for which every comparison is false, also gives 0.
    if (!(milliamperes > 0.0))
        return 0;
    // Tested before rounding, so infinity and huge values never reach the conversion to int.
    if (milliamperes >= 9999.0)
        return 9999;
    // Rounds to whole milliamperes, halves away from zero: 12.4 gives 12 and 12.5 gives 13.
    return static_cast<int>(std::lround(milliamperes));
}

TFormPribor::TFormPribor(const UserDeviceParams &params, QWidget *owner)
    : QDialog(owner)
    , m_params(params)
{
    setObjectName(QStringLiteral("FormPribor"));
    setWindowTitle(QStringLiteral("Введите параметры прибора"));
    setFixedDialogFrame(*this);

    auto *label3 = boldLabel(QStringLiteral("Наименование прибора - "), QStringLiteral("Label3"), this);
    m_name = new QLineEdit(QStringLiteral("Наименование"), this);
    m_name->setObjectName(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Наименование прибора"));
    // The limit also applies to setText, so a longer stored name is cut on opening and "OK" hands
    // back the shortened one.
    m_name->setMaxLength(MaxDisplayNameLength);
    m_name->setMinimumWidth(scaled(260));
    label3->setBuddy(m_name);

    auto *label4 = boldLabel(QStringLiteral("12 Вольт"), QStringLiteral("Label4"), this);
    auto *label5 = boldLabel(QStringLiteral("24 Вольта"), QStringLiteral("Label5"), this);
    auto *label1 = boldLabel(QStringLiteral("Ток в дежурном режиме = "), QStringLiteral("Label1"), this);
    auto *label2 = boldLabel(QStringLiteral("Ток в режиме тревоги      = "), QStringLiteral("Label2"), this);
    m_i12s = currentField(QStringLiteral("I12s"), QStringLiteral("Ток в дежурном режиме при 12 В, А"));
    m_i24s = currentField(QStringLiteral("I24s"), QStringLiteral("Ток в дежурном режиме при 24 В, А"));
    m_i12a = currentField(QStringLiteral("I12a"), QStringLiteral("Ток в режиме тревоги при 12 В, А"));
    m_i24a = currentField(QStringLiteral("I24a"), QStringLiteral("Ток в режиме тревоги при 24 В, А"));
    m_btnOK = dialogButton(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    m_btnCancel = dialogButton(QStringLiteral("Отмена"), QStringLiteral("BtnCancel"), this);

    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(scaled(4));
    nameLine->addWidget(label3);
    nameLine->addWidget(m_name, 1);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(scaled(12));
    grid->setVerticalSpacing(scaled(6));
    grid->addWidget(label4, 0, 1, Qt::AlignHCenter);
    grid->addWidget(label5, 0, 2, Qt::AlignHCenter);
    grid->addWidget(label1, 1, 0);
    grid->addWidget(m_i12s, 1, 1, Qt::AlignHCenter);
    grid->addWidget(m_i24s, 1, 2, Qt::AlignHCenter);
    grid->addWidget(label2, 2, 0);
    grid->addWidget(m_i12a, 2, 1, Qt::AlignHCenter);
    grid->addWidget(m_i24a, 2, 2, Qt::AlignHCenter);
    grid->setColumnStretch(3, 1);

    auto *buttons = centredButtonRow(m_btnOK, m_btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(16), scaled(12), scaled(16), scaled(12));
    layout->setSpacing(scaled(12));
    layout->addLayout(nameLine);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab follows the grid row by row: standby at 12 V and 24 V, then alarm at 12 V and 24 V, then
    // the buttons. Each call places its second widget after its first, so the calls have to stay
    // in chain order.
    setTabOrder(m_name, m_i12s);
    setTabOrder(m_i12s, m_i24s);
    setTabOrder(m_i24s, m_i12a);
    setTabOrder(m_i12a, m_i24a);
    setTabOrder(m_i24a, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);

    connect(m_btnOK, &QPushButton::clicked, this, &TFormPribor::BtnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFormPribor::BtnCancelClick);

    // Replaces the initial text given at creation, even if the stored name is empty.
    m_name->setText(m_params.name);
    m_i12s->setValue(userCurrentDigits(m_params.standby12V));
    m_i12a->setValue(userCurrentDigits(m_params.alarm12V));
    m_i24s->setValue(userCurrentDigits(m_params.standby24V));
    m_i24a->setValue(userCurrentDigits(m_params.alarm24V));
    m_name->setFocus();
}

// Makes one current field as a child of the dialog; its four digits cover 0,000 to 9,999 A, the
// same range that userCurrentDigits returns.
MaskedDigitsEdit *TFormPribor::currentField(const QString &objectName, const QString &accessibleName)
{
    auto *field = new MaskedDigitsEdit(QStringLiteral("9,999"), this);
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    field->setFixedWidth(scaled(57));
    return field;
}

void TFormPribor::BtnOKClick()
{
    // Filled by position, grouped by voltage: standby and alarm at 12 V, then at 24 V. This
    // differs from the tab order, and swapped currents would compile unnoticed. Fractions are gone
    // by now: a stored 12.4 mA comes back as 12 even if nobody edited it. The set must be complete
    // before accept(), whose handler reads params().
    m_params = {m_name->text(), static_cast<double>(m_i12s->value()), static_cast<double>(m_i12a->value()),
        static_cast<double>(m_i24s->value()), static_cast<double>(m_i24a->value())};
    accept();
}

void TFormPribor::BtnCancelClick()
{
    // m_params keeps the opening values, and the handler connected to accepted is not called.
    reject();
}

} // namespace toko
