#pragma once

#include "model/Project.h"

#include <QDialog>

class QPushButton;

namespace toko {

class MaskedDigitsEdit;

// Total current of the loop detectors of a twenty- or ten-loop panel (row editedRow).
class TFormLoopload : public QDialog {
    Q_OBJECT

public:
    TFormLoopload(Project &project, QWidget *owner);

    int limit() const { return m_limit; }

public slots:
    void LoadShSChange();
    void BtnOKClick();

private:
    Project &m_project;
    int m_row;
    int m_limit;
    MaskedDigitsEdit *m_loadShS = nullptr;
    QPushButton *m_btnOK = nullptr;
};

} // namespace toko
