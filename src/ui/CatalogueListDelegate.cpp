/*
 * Paints the rows of the catalogue list. For a row inside the catalogue, paint reads the current
 * voltage from the shared project and passes it with the row to the free drawing function, which
 * picks font, colour and indent from the catalogue entry. Rows share one scaled height.
 */
#include "ui/CatalogueListDelegate.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/UiScale.h"
#include "model/Project.h"
#include "ui/UiLook.h"

#include <QPainter>

namespace toko {
namespace {
constexpr int ItemHeight = 16;
constexpr int TitleIndent = 5;
constexpr int DeviceIndent = 20;
} // namespace

void ListPriborDrawItem(QPainter &painter, const QRect &rect, int catalogueIndex, bool selected, int voltage,
    const QPalette &palette, const QFont &font)
{
    painter.save();
    painter.fillRect(rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const CatalogueDevice &entry = catalogueDevice(catalogueIndex);
    QFont itemFont = font;
    QColor colour = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    int indent = DeviceIndent;
    // Titles are settled first, so the voltage test runs for devices alone and a title is never
    // greyed.
    if (entry.isGroupHeader) {
        itemFont.setBold(true);
        indent = TitleIndent;
    } else if (!isFeedable(catalogueIndex, voltage)) {
        // Replaces the highlighted text colour too, so a selected device still shows as
        // unfeedable.
        colour = UnfeedableColour;
    }
    painter.setFont(itemFont);
    painter.setPen(colour);
    const QRect textRect = rect.adjusted(indent, 1, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, entry.name.toString());
    painter.restore();
}

// Keeps a reference, so the project must outlive the delegate; a new voltage shows at the next
// repaint.
CatalogueListDelegate::CatalogueListDelegate(const Project &project, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_project(project)
{
}

void CatalogueListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isValidCatalogueIndex(index.row()))
        return;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    ListPriborDrawItem(
        *painter, option.rect, index.row(), selected, m_project.settings.supplyVoltage, option.palette, option.font);
}

QSize CatalogueListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), scaled(ItemHeight)};
}

} // namespace toko
