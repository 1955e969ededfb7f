#pragma once

#include "calc/Calc.h"

#include <QWidget>
#include <array>

class QLineEdit;

namespace toko {

// The six rows of computed parameters: a caption cell, a standby and an alarm cell each.
// The minimum capacity has one value cell across both columns, as has the line below them
// with the backup time the chosen supply's battery gives.
class ResultRowsView : public QWidget {
    Q_OBJECT

public:
    explicit ResultRowsView(QWidget *parent);

    void showTexts(const std::array<ResultRowTexts, ResultRowCount> &texts);
    // The reserve line as the calculation words it: its caption, then the time; empty for none.
    void showReserveLine(const QString &line);

    QLineEdit *captionCell(int row) const { return m_cells[static_cast<std::size_t>(row)][0]; }
    QLineEdit *standbyCell(int row) const { return m_cells[static_cast<std::size_t>(row)][1]; }
    QLineEdit *alarmCell(int row) const { return m_cells[static_cast<std::size_t>(row)][2]; }
    QLineEdit *reserveCaptionCell() const { return m_reserveCells[0]; }
    QLineEdit *reserveCell() const { return m_reserveCells[1]; }

private:
    std::array<std::array<QLineEdit *, 3>, ResultRowCount> m_cells{};
    std::array<QLineEdit *, 2> m_reserveCells{};
};

} // namespace toko
