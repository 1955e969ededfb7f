/*
 * Edits the total detector current of a panel, held as hundredths of a milliampere while it is in
 * the field. Each text change is checked against the limit given at construction, and "OK"
 * converts the digits back into the copy of the row's load. The other values in that copy pass
 * through unchanged.
 */
#include "dialogs/Loopload.h"

#include "dialogs/DialogParts.h"
#include "dialogs/LoopField.h"
#include "dialogs/UiScale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace toko {

// The limit comes from the caller because the same dialog serves both twenty- and ten-loop panels.
TFormLoopload::TFormLoopload(const LoopLoad &load, int limit, QWidget *owner)
    : QDialog(owner)
    , m_load(load)
    , m_limit(limit)
{
    setObjectName(QStringLiteral("FormLoopload"));
    setWindowTitle(QStringLiteral("Токопотребляющие датчики"));
    setFixedDialogFrame(*this);

    auto *label1 = boldLabel(QStringLiteral("Введите общий ток потребления"), QStringLiteral("Label1"), this);
    auto *label3 = boldLabel(QStringLiteral("датчиков от всех ШС"), QStringLiteral("Label3"), this);
    m_loadShS = createLoopField(this);
    auto *label2 = boldLabel(QStringLiteral("мА"), QStringLiteral("Label2"), this);
    label2->setBuddy(m_loadShS);
    m_btnOK = dialogButton(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(16), scaled(12), scaled(16), scaled(12));
    layout->setSpacing(scaled(2));
    layout->addWidget(label1, 0, Qt::AlignHCenter);
    layout->addWidget(label3, 0, Qt::AlignHCenter);
    layout->addSpacing(scaled(8));
    auto *fieldLine = new QHBoxLayout;
    fieldLine->setSpacing(scaled(6));
    fieldLine->addStretch();
    fieldLine->addWidget(m_loadShS);
    fieldLine->addWidget(label2);
    fieldLine->addStretch();
    layout->addLayout(fieldLine);
    layout->addSpacing(scaled(12));
    layout->addWidget(m_btnOK, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The slot has to be connected before the stored value is written, so that this value is held
    // to the limit too.
    connect(m_loadShS, &QLineEdit::textChanged, this, &TFormLoopload::LoadShSChange);
    connect(m_btnOK, &QPushButton::clicked, this, &TFormLoopload::BtnOKClick);
    m_loadShS->setValue(loopCurrentDigits(m_load.loopCurrent));
    m_loadShS->setFocus();
}

void TFormLoopload::LoadShSChange()
{
    // Writing the limit triggers this slot once more; the value then equals the limit, which ends
    // the recursion.
    if (m_loadShS->value() > m_limit)
        m_loadShS->setValue(m_limit);
}

void TFormLoopload::BtnOKClick()
{
    // The field 05,25 reads as 525 and is stored as 5.25 mA. This comes before accept(), because
    // the accepted handler copies load() at once.
    m_load.loopCurrent = m_loadShS->value() * 0.01;
    accept();
}

} // namespace toko
