// Showing the budget: the computed parameters, the listing caption and the listing rows,
// the choice of a listed supply and the look of the supply and box links.

#include "ui/Mainunit.h"

#include "ui/ResultRowsView.h"
#include "ui/SupplyListRowView.h"
#include "ui/UiLook.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace toko {
namespace {

void setTextColour(QWidget &widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget.palette();
    if (palette.color(role) != colour) {
        palette.setColor(role, colour);
        widget.setPalette(palette);
    }
}

} // namespace

void TForm1::ToolButton4Click()
{
    CalculateBudget(true);
}

void TForm1::CalculateBudget(bool fullMode)
{
    toko::CalculateBudget(m_ws, fullMode);
    showResults();
    // Every run shows a new listing, or none, from its top.
    PanelCalcRIP->verticalScrollBar()->setValue(0);
    showButtons();
}

void TForm1::ClearResults()
{
    toko::ClearResults(m_ws);
    showResults();
    PanelCalcRIP->verticalScrollBar()->setValue(0);
}

void TForm1::ChkRIP(int tag)
{
    ChooseSupply(m_ws, tag);
    showResults();
}

void TForm1::showResults()
{
    ResultRows->showTexts(m_ws.display.results);
    ShowListingCaption();
    ShowListing();
}

void TForm1::ShowListingCaption()
{
    if (CapRIP->text() != m_ws.display.caption) {
        CapRIP->setText(m_ws.display.caption);
        CapRIP->setCursorPosition(0);
    }
    setTextColour(*CapRIP, QPalette::Text, m_ws.display.captionIsRecommendation ? Qt::red : Qt::black);
}

void TForm1::ShowListing()
{
    const auto &listing = m_ws.display.listing;
    const bool empty = std::all_of(listing.begin(), listing.end(), [](const SupplyListRow &row) {
        return !row.choiceVisible && row.supplyLink.isEmpty() && row.outputCell.isEmpty();
    });
    if (!empty)
        createListingRows();
    if (m_listingBuilt) {
        // A radio button about to be hidden must not pass the focus on to the next control.
        for (std::size_t i = 0; i < m_listingRows.size(); ++i) {
            if (!listing[i].choiceVisible && m_listingRows[i]->choice()->hasFocus())
                PanelCalcRIP->setFocus(Qt::OtherFocusReason);
        }
        for (std::size_t i = 0; i < m_listingRows.size(); ++i)
            m_listingRows[i]->showRow(listing[i]);
    }

    // The scroll range ends with the last listed row.
    const int listed = listedSupplyCount(m_ws.display);
    const int rowHeight = NameCalcRIP->height();
    const int viewHeight = PanelCalcRIP->height() - 2 * PanelCalcRIP->frameWidth();
    m_listingHost->resize(m_listingHost->width(), std::max(listed * rowHeight, viewHeight));
}

void TForm1::StaticTextMouseMove(QLabel *sender)
{
    setTextColour(*sender, QPalette::WindowText, LinkHoverColour);
    QFont font = sender->font();
    if (!font.underline()) {
        font.setUnderline(true);
        sender->setFont(font);
    }
}

void TForm1::StaticTextMouseLeave(QLabel *sender)
{
    setTextColour(*sender, QPalette::WindowText, Qt::black);
    QFont font = sender->font();
    if (font.underline()) {
        font.setUnderline(false);
        sender->setFont(font);
    }
}

} // namespace toko
