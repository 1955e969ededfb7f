#pragma once

#include <QStyledItemDelegate>

class QPainter;

namespace toko {

struct Project;

// Draws one catalogue item: group titles bold at 5 pixels from the left, devices indented
// at 20 pixels and grey when the project's voltage cannot feed them.
void ListPriborDrawItem(QPainter &painter, const QRect &rect, int catalogueIndex, bool selected, int voltage,
    const QPalette &palette, const QFont &font);

// Item drawing of the catalogue list; the list's item index is the catalogue index.
class CatalogueListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CatalogueListDelegate(const Project &project, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const Project &m_project;
};

} // namespace toko
