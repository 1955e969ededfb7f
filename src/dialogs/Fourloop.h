#pragma once

#include "model/Project.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace toko {

class MaskedDigitsEdit;

// Loop detectors' current and switched-on relays of a four-loop panel. Shows a row's loop load
// and hands back the edited one once "OK" accepts it.
class TFormFourloop : public QDialog {
    Q_OBJECT

public:
    TFormFourloop(const LoopLoad &load, QWidget *owner);

    const LoopLoad &load() const { return m_load; }

public slots:
    void LoadShSChange();
    void BtnOKClick();

private:
    LoopLoad m_load;
    MaskedDigitsEdit *m_loadShS = nullptr;
    QComboBox *m_numK = nullptr;
    QPushButton *m_btnOK = nullptr;
};

} // namespace toko
