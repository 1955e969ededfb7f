/*
 * Edits a four-loop panel's detector current and relay choice on a private copy of the row's loop
 * load. The current passes through a masked field as whole hundredths of a milliampere: it is
 * converted on opening, held to the panel's limit at each change, and converted back on "OK". The
 * copy changes only at that point, so closing the window in any other way leaves it as it came.
 * The handler set up by createParameterDialog reads it during the accepted signal.
 */
#include "dialogs/Fourloop.h"

#include "dialogs/DialogParts.h"
#include "dialogs/LoopField.h"
#include "dialogs/UiScale.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace toko {
namespace {

// Has to equal the number of entries added to m_numK, since the constructor clamps the stored
// index with it.
constexpr int RelayChoices = 3;

} // namespace

TFormFourloop::TFormFourloop(const LoopLoad &load, QWidget *owner)
    : QDialog(owner)
    , m_load(load)
{
    setObjectName(QStringLiteral("FormFourloop"));
    setWindowTitle(QStringLiteral("Выберите параметры прибора"));
    setFixedDialogFrame(*this);

    auto *label1 = boldLabel(QStringLiteral("Общий ток потребления "), QStringLiteral("Label1"), this);
    auto *label4 = boldLabel(QStringLiteral("датчиков от ШС"), QStringLiteral("Label4"), this);
    auto *label5 = boldLabel(QStringLiteral("="), QStringLiteral("Label5"), this);
    m_loadShS = createLoopField(this);
    auto *label2 = boldLabel(QStringLiteral("мА"), QStringLiteral("Label2"), this);
    label2->setBuddy(m_loadShS);
    auto *label3 = boldLabel(QStringLiteral("Количество включенных реле ="), QStringLiteral("Label3"), this);
    m_numK = new QComboBox(this);
    m_numK->setObjectName(QStringLiteral("Num_K"));
    m_numK->setAccessibleName(QStringLiteral("Количество включенных реле"));
    // The entries count up from 0, so the list index is also the number of relays.
    m_numK->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    setItemHeight(*m_numK, scaled(16)); // items at the window's item height
    m_numK->setFixedWidth(scaled(57));
    label3->setBuddy(m_numK);
    m_btnOK = dialogButton(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);

    // The caption's second line ends in "=" like the relay line, so both values line up.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(scaled(6));
    grid->setVerticalSpacing(scaled(2));
    grid->addWidget(label1, 0, 0, 1, 3);
    auto *secondLine = new QHBoxLayout;
    secondLine->setSpacing(0);
    secondLine->addWidget(label4);
    secondLine->addStretch();
    secondLine->addWidget(label5);
    grid->addLayout(secondLine, 1, 0);
    grid->addWidget(m_loadShS, 1, 1);
    grid->addWidget(label2, 1, 2);
    grid->setRowMinimumHeight(2, scaled(6));
    grid->addWidget(label3, 3, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_numK, 3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(16), scaled(12), scaled(16), scaled(12));
    layout->addLayout(grid);
    layout->addSpacing(scaled(10));
    layout->addWidget(m_btnOK, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected before the first setValue, so a stored current above the limit is already cut when
    // the dialog opens.
    connect(m_loadShS, &QLineEdit::textChanged, this, &TFormFourloop::LoadShSChange);
    connect(m_btnOK, &QPushButton::clicked, this, &TFormFourloop::BtnOKClick);
    m_loadShS->setValue(loopCurrentDigits(m_load.loopCurrent));
    // A stored index of 5 selects entry 2 and one of -1 selects entry 0, so the list always has a
    // selection.
    m_numK->setCurrentIndex(std::clamp(m_load.relayIndex, 0, RelayChoices - 1));
    m_loadShS->setFocus();
}

void TFormFourloop::LoadShSChange()
{
    const int limit = loopCurrentLimit(DeviceParamKind::FourLoopPanel);
    // setValue changes the text and so enters this slot again; the second call finds the value
    // equal to the limit and stops. With a limit of 2000, for instance, 25,00 reads as 2500 and
    // becomes 20,00.
    if (m_loadShS->value() > limit)
        m_loadShS->setValue(limit);
}

void TFormFourloop::BtnOKClick()
{
    // The field's 1250 becomes 12.5 mA. loopCurrentDigits rounds on the next opening, so a tiny
    // floating-point error in this product does not lose a hundredth. Both values are stored
    // before accept(), whose signal makes the caller read them.
    m_load.loopCurrent = m_loadShS->value() * 0.01;
    m_load.relayIndex = m_numK->currentIndex();
    accept();
}

} // namespace toko
