// The body in a window of any size: the selection and the supply listing take the height the
// window has beyond its start size; a window wide enough for two bodies shows the results
// beside the catalogue and the selection, so that a full-HD screen shows all 30 selected rows
// and all 25 listing rows at once.

#include "ui/Mainunit.h"

#include "dialogs/UiScale.h"
#include "model/Selection.h"
#include "ui/ResultsPanel.h"
#include "ui/SelectionPanel.h"
#include "ui/SelectionRowView.h"
#include "ui/SettingsPanel.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>

namespace toko {
namespace {

constexpr int BodyWidth = 637;
constexpr int StartRows = 5; // selection rows and listing rows at the start size
constexpr int ListingRowHeight = 18;
constexpr int ColumnGap = 8;

// Rows beyond the start that `extra` pixels hold, at most `most`.
int extraRows(int extra, int rowHeight, int most)
{
    return std::clamp(extra / rowHeight, 0, most);
}

} // namespace

void TForm1::layoutBody()
{
    if (!Panel1 || !m_body)
        return;
    ToolBar1->resize(width(), ToolBarHeight);
    Panel1->setGeometry(0, ToolBarHeight, width(), std::max(0, height() - ToolBarHeight));
    Panel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    const int column = static_cast<int>(BodyWidth * uiScale() + 1);
    const int gap = scaled(ColumnGap);
    const int viewWidth = Panel1->width() - Panel1->verticalScrollBar()->sizeHint().width();
    // At the start size one pixel of the body stays below the view.
    const int available = Panel1->height() + 1;
    const bool twoColumns = viewWidth >= 2 * column + gap;

    const int selectionRow = SelectionRowView::rowHeight();
    const int listingRow = scaled(ListingRowHeight);
    const int maxSelection = MaxSelectedRows - StartRows;
    const int maxListing = SupplyListRowCount - StartRows;
    m_selectionPanel->setVisibleRows(StartRows);
    m_resultsPanel->setVisibleListingRows(StartRows);
    const int settingsHeight = m_settingsPanel->height();
    const int selectionStart = m_selectionPanel->height();
    const int resultsStart = m_resultsPanel->height();

    int selectionRows = 0;
    int listingRows = 0;
    if (twoColumns) {
        selectionRows = extraRows(available - settingsHeight - selectionStart, selectionRow, maxSelection);
        listingRows = extraRows(available - resultsStart, listingRow, maxListing);
    } else {
        // One column: the two share the height; what one cannot use goes to the other.
        const int extra = std::max(0, available - settingsHeight - selectionStart - resultsStart);
        selectionRows = extraRows(extra / 2, selectionRow, maxSelection);
        listingRows = extraRows(extra - selectionRows * selectionRow, listingRow, maxListing);
        selectionRows = extraRows(extra - listingRows * listingRow, selectionRow, maxSelection);
    }
    m_selectionPanel->setVisibleRows(StartRows + selectionRows);
    m_resultsPanel->setVisibleListingRows(StartRows + listingRows);

    m_settingsPanel->move(0, 0);
    m_selectionPanel->move(0, settingsHeight);
    int bodyWidth = column;
    int contentHeight = 0;
    if (twoColumns) {
        m_resultsPanel->move(column + gap, 0);
        bodyWidth = 2 * column + gap;
        contentHeight = std::max(settingsHeight + m_selectionPanel->height(), m_resultsPanel->height());
    } else {
        m_resultsPanel->move(0, settingsHeight + m_selectionPanel->height());
        contentHeight = m_resultsPanel->y() + m_resultsPanel->height();
    }
    m_body->resize(bodyWidth, std::max(contentHeight, available));
}

} // namespace toko
