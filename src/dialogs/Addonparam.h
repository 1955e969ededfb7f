#pragma once

#include "calc/BatteryModel.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace toko {

// The battery's operating conditions: service life so far and mean temperature. Shows the
// conditions in force and hands back the chosen ones once "Принять" accepts them.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    TForm2(const OperatingConditions &shown, QWidget *owner);

    const OperatingConditions &conditions() const { return m_chosen; }

public slots:
    void Button1Click(); // "Принять"
    void Button2Click(); // "Сброс"
    void Button3Click(); // "Отмена"

private:
    OperatingConditions m_shown;
    OperatingConditions m_chosen;
    QComboBox *m_strK_AKB = nullptr;
    QComboBox *m_t_AKB = nullptr;
};

} // namespace toko
