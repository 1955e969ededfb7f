#pragma once

#include "model/ProjectSettings.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace toko {

// The battery's operating conditions: service life so far and mean temperature.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    TForm2(ProjectSettings &settings, bool &conditionsChanged, QWidget *owner);

public slots:
    void Button1Click(); // "Принять"
    void Button2Click(); // "Сброс"
    void Button3Click(); // "Отмена"

private:
    ProjectSettings &m_settings;
    bool &m_conditionsChanged;
    QComboBox *m_strK_AKB = nullptr;
    QComboBox *m_t_AKB = nullptr;
};

} // namespace toko
