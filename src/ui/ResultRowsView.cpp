#include "ui/ResultRowsView.h"

#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"

#include <QLineEdit>

namespace toko {
namespace {
constexpr int CaptionWidth = 415;
constexpr int ValueWidth = 110;
constexpr int RowHeight = 18;

} // namespace

ResultRowsView::ResultRowsView(QWidget *parent)
    : QWidget(parent)
{
    const int height = scaled(RowHeight);
    const QStringList columns{
        QStringLiteral("Наименование"), QStringLiteral("Деж. режим"), QStringLiteral("Трев. режим")};
    int y = 0;
    for (int row = 0; row < ResultRowCount; ++row) {
        auto &cells = m_cells[static_cast<std::size_t>(row)];
        int left = 0;
        for (int column = 0; column < 3; ++column) {
            auto *cell = new QLineEdit(this);
            cell->setReadOnly(true);
            const int width = scaled(column == 0 ? CaptionWidth : ValueWidth);
            cell->setGeometry(left, y, width, height);
            if (column > 0)
                cell->setAlignment(Qt::AlignCenter);
            cell->setObjectName(QStringLiteral("ResultCell%1_%2").arg(row).arg(column));
            const QString caption = resultCaption(row).toString();
            cell->setAccessibleName(column == 0 ? caption : caption.trimmed() + QLatin1Char(' ') + columns[column]);
            left += width;
            cells[static_cast<std::size_t>(column)] = cell;
        }
        cells[0]->setText(resultCaption(row).toString());
        cells[0]->setCursorPosition(0);
        y += height;
    }
    // One value across both columns: the capacity is the same in both modes.
    QLineEdit *capacity = m_cells[MinCapacityRow][1];
    capacity->resize(capacity->width() + m_cells[MinCapacityRow][2]->width(), capacity->height());
    m_cells[MinCapacityRow][2]->hide();

    // The backup time of the chosen supply's battery: a caption and one value across both columns.
    const QString reserve = reserveCaption().toString();
    // Made empty, then given the caption: made with a text, an edit lays it out at once in the
    // application's default font, a size the window never shows.
    auto *caption = new QLineEdit(this);
    caption->setText(reserve);
    caption->setObjectName(QStringLiteral("ReserveCaption"));
    caption->setAccessibleName(reserve);
    caption->setGeometry(0, y, scaled(CaptionWidth), height);
    caption->setReadOnly(true);
    caption->setCursorPosition(0);
    auto *value = new QLineEdit(this);
    value->setObjectName(QStringLiteral("ReserveTime"));
    // The caption without its equals sign names the value for a screen reader.
    value->setAccessibleName(reserve.trimmed().chopped(1).trimmed());
    value->setAlignment(Qt::AlignCenter);
    value->setGeometry(scaled(CaptionWidth), y, 2 * scaled(ValueWidth), height);
    value->setReadOnly(true);
    m_reserveCells = {caption, value};
    y += height;
    resize(scaled(CaptionWidth) + 2 * scaled(ValueWidth), y);
}

void ResultRowsView::showTexts(const std::array<ResultRowTexts, ResultRowCount> &texts)
{
    for (int row = 0; row < ResultRowCount; ++row) {
        setIfChanged(*standbyCell(row), texts[static_cast<std::size_t>(row)].standby);
        setIfChanged(*alarmCell(row), texts[static_cast<std::size_t>(row)].alarm);
    }
}

void ResultRowsView::showReserveLine(const QString &line)
{
    const QStringView caption = reserveCaption();
    setIfChanged(*reserveCell(), line.startsWith(caption) ? line.mid(caption.size()) : line);
}

} // namespace toko
