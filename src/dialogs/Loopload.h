#pragma once

#include "model/Project.h"

#include <QDialog>

class QPushButton;

namespace toko {

class MaskedDigitsEdit;

// Total current of the loop detectors of a twenty- or ten-loop panel. Shows a row's loop load
// and hands back the edited one once "OK" accepts it.
class TFormLoopload : public QDialog {
    Q_OBJECT

public:
    // limit: the panel's loop-current limit in hundredths of a mA (loopCurrentLimit).
    TFormLoopload(const LoopLoad &load, int limit, QWidget *owner);

    int limit() const { return m_limit; }
    const LoopLoad &load() const { return m_load; }

public slots:
    void LoadShSChange();
    void BtnOKClick();

private:
    LoopLoad m_load;
    int m_limit;
    MaskedDigitsEdit *m_loadShS = nullptr;
    QPushButton *m_btnOK = nullptr;
};

} // namespace toko
