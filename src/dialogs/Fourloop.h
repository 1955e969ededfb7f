#pragma once

#include "model/Project.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace toko {

class MaskedDigitsEdit;

// Loop detectors' current and switched-on relays of a four-loop panel (row editedRow).
class TFormFourloop : public QDialog {
    Q_OBJECT

public:
    TFormFourloop(Project &project, QWidget *owner);

public slots:
    void LoadShSChange();
    void BtnOKClick();

private:
    Project &m_project;
    int m_row;
    MaskedDigitsEdit *m_loadShS = nullptr;
    QComboBox *m_numK = nullptr;
    QPushButton *m_btnOK = nullptr;
};

} // namespace toko
