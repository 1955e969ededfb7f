#pragma once

#include "calc/Calc.h"

#include <QWidget>
#include <array>

class QLineEdit;

namespace toko {

// The six rows of computed parameters: a caption cell, a standby and an alarm cell each.
// The minimum capacity has one value cell across both columns.
class ResultRowsView : public QWidget {
    Q_OBJECT

public:
    explicit ResultRowsView(QWidget *parent);

    void showTexts(const std::array<ResultRowTexts, ResultRowCount> &texts);

    QLineEdit *captionCell(int row) const { return m_cells[static_cast<std::size_t>(row)][0]; }
    QLineEdit *standbyCell(int row) const { return m_cells[static_cast<std::size_t>(row)][1]; }
    QLineEdit *alarmCell(int row) const { return m_cells[static_cast<std::size_t>(row)][2]; }

private:
    std::array<std::array<QLineEdit *, 3>, ResultRowCount> m_cells{};
};

} // namespace toko
