#pragma once

#include "calc/Calc.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QToolButton;

namespace toko {

class ListingHost;
class ResultRowsView;
class ScrollBox;
class SupplyListRowView;

// The computed parameters and the listing of suitable supplies below them, with the
// "Рассчитать" button on their caption. It shows a calculation's texts and tells what the
// user did; choosing, calculating and opening links happen elsewhere.
class ResultsPanel : public QWidget {
    Q_OBJECT

public:
    explicit ResultsPanel(QWidget *parent);

    // The result cells, the listing caption and the listing rows.
    void showResults(const BudgetDisplay &display);
    // A new listing, or none, is shown from its top.
    void scrollListingToTop();
    void setCalculateEnabled(bool enabled);
    // The listing shows this many rows (5 to 25); the panel's height follows.
    void setVisibleListingRows(int rows);
    int visibleListingRows() const { return m_visibleListingRows; }

    ResultRowsView *resultRows() const { return ResultRows; }
    // Listing rows are built with the first listing; asking for one builds them.
    SupplyListRowView *supplyListRow(int i);

    void PanelCalcRIPClick();
    void StaticTextMouseMove(QLabel *sender);
    void StaticTextMouseLeave(QLabel *sender);

signals:
    void calculateClicked();
    void supplyChosen(int tag); // a listed supply's radio button was clicked or chosen by keys
    void supplyLinkClicked(int tag); // a listed supply's name
    void boxLinkClicked(int tag); // a listed battery box's name

private:
    void createHeaders();
    void createListing();
    void createListingRows();
    void showListingTitle(const BudgetDisplay &display);
    void showListingRows(const BudgetDisplay &display);
    void stepChoice(int tag, int step);
    void fitListingHost();

    std::array<SupplyListRow, SupplyListRowCount> m_listing; // as last shown
    bool m_listingBuilt = false;
    int m_listedCount = 0;
    int m_visibleListingRows = 0;

    QLabel *PanelCalcCaption = nullptr;
    QToolButton *BtnCalc = nullptr;
    QWidget *PanCalcPar = nullptr;
    ResultRowsView *ResultRows = nullptr;
    QLineEdit *CapRIP = nullptr;
    QLineEdit *NameCalcRIP = nullptr;
    QLineEdit *IoutCalcRIP = nullptr;
    QLineEdit *AKBCalcRIP = nullptr;
    QLineEdit *TypeCalcRIP = nullptr;
    ScrollBox *PanelCalcRIP = nullptr;
    ListingHost *m_listingHost = nullptr;
    std::array<SupplyListRowView *, SupplyListRowCount> m_listingRows{};
};

} // namespace toko
