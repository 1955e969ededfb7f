// The budget and its display: the full and the refresh calculation, emptied results and the
// choice of a listed supply.

#include "ui/Mainunit.h"

#include "ui/ResultsPanel.h"

namespace toko {

void TForm1::ToolButton4Click()
{
    recalculate(true);
}

void TForm1::recalculate(bool fullMode)
{
    CalculateBudget(m_ws, fullMode);
    showResults();
    // Every run shows a new listing, or none, from its top.
    m_resultsPanel->scrollListingToTop();
    showButtons();
}

void TForm1::clearResults()
{
    ClearResults(m_ws);
    showResults();
    m_resultsPanel->scrollListingToTop();
}

void TForm1::ChkRIP(int tag)
{
    ChooseSupply(m_ws, tag);
    showResults();
}

void TForm1::showResults()
{
    m_resultsPanel->showResults(m_ws.display);
}

} // namespace toko
