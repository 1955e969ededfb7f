/*
 * Lets the user pick two list positions, service life and mean temperature, and holds them as
 * OperatingConditions. The dialog keeps two copies of the conditions: the one it opened with is
 * the source for every reset, the other is replaced only when the choice is accepted. The
 * constructor fills the lists first and then runs the reset to select the opening entries.
 * createConditionsDialog reads the result while the accepted signal is being handled, so the
 * result has to be stored before accept() is called.
 */
#include "dialogs/Addonparam.h"

#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace toko {

// Both copies start from the same value, so conditions() returns the opening conditions unchanged,
// even with an index outside the lists, until Button1Click replaces them.
TForm2::TForm2(const OperatingConditions &shown, QWidget *owner)
    : QDialog(owner)
    , m_shown(shown)
    , m_chosen(shown)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Дополнительные параметры"));
    setBareDialogFrame(*this);

    auto *label1 = new QLabel(QStringLiteral("Введите время наработки АКБ..."), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_strK_AKB = new QComboBox(this);
    m_strK_AKB->setObjectName(QStringLiteral("StrK_AKB"));
    m_strK_AKB->setAccessibleName(QStringLiteral("Время наработки АКБ"));
    m_strK_AKB->addItems(serviceLifeTexts());
    label1->setBuddy(m_strK_AKB);

    auto *label3 = new QLabel(QStringLiteral("И среднюю температуру"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    auto *label2 = new QLabel(QStringLiteral("эксплуатации"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_t_AKB = new QComboBox(this);
    m_t_AKB->setObjectName(QStringLiteral("T_AKB"));
    m_t_AKB->setAccessibleName(QStringLiteral("Средняя температура эксплуатации"));
    m_t_AKB->addItems(temperatureTexts());
    label2->setBuddy(m_t_AKB);

    auto *button1 = dialogButton(QStringLiteral("Принять"), QStringLiteral("Button1"), this);
    auto *button2 = dialogButton(QStringLiteral("Сброс"), QStringLiteral("Button2"), this);
    auto *button3 = dialogButton(QStringLiteral("Отмена"), QStringLiteral("Button3"), this);
    // Enter presses this button unless another of the dialog's buttons has the focus.
    button1->setDefault(true);

    const int listWidth = scaled(121);
    m_strK_AKB->setMinimumWidth(listWidth);
    m_t_AKB->setMinimumWidth(listWidth);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(scaled(8));
    buttons->addWidget(button1);
    buttons->addWidget(button2);
    buttons->addWidget(button3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(16), scaled(12), scaled(16), scaled(12));
    layout->setSpacing(scaled(4));
    layout->addWidget(label1, 0, Qt::AlignHCenter);
    layout->addWidget(m_strK_AKB, 0, Qt::AlignHCenter);
    layout->addSpacing(scaled(8));
    layout->addWidget(label3, 0, Qt::AlignHCenter);
    layout->addWidget(label2, 0, Qt::AlignHCenter);
    layout->addWidget(m_t_AKB, 0, Qt::AlignHCenter);
    layout->addSpacing(scaled(12));
    layout->addLayout(buttons);
    // Keeps the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(button3, &QPushButton::clicked, this, &TForm2::Button3Click);

    // The reset doubles as the first selection. It has to follow addItems, because setting an
    // index on an empty combo box selects nothing.
    Button2Click();
}

void TForm2::Button1Click()
{
    // Filled by position, service life first and temperature second; both are list indices, so a
    // swap would compile unnoticed.
    m_chosen = {m_strK_AKB->currentIndex(), m_t_AKB->currentIndex()};
    accept();
}

void TForm2::Button2Click()
{
    // Back to the values the dialog opened with; indices outside the lists fall back to the defaults.
    const int serviceLife = m_shown.serviceLifeIndex;
    const int temperature = m_shown.temperatureIndex;
    // Each index is checked on its own, so a bad temperature does not disturb a good service life.
    // An index of -1 would otherwise leave the list without a selection, and Button1Click would
    // then store -1.
    m_strK_AKB->setCurrentIndex(
        serviceLife >= 0 && serviceLife < ServiceLifeCount ? serviceLife : OperatingConditions{}.serviceLifeIndex);
    m_t_AKB->setCurrentIndex(
        temperature >= 0 && temperature < TemperatureCount ? temperature : OperatingConditions{}.temperatureIndex);
}

void TForm2::Button3Click()
{
    // Only the lists go back to the opening values; m_chosen was never touched. reject() does not
    // emit accepted, so the caller's handler does not run.
    Button2Click();
    reject();
}

} // namespace toko
