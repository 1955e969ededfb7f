/*
 * Builds and fills the results side of the window: the calculate button, the computed parameters
 * and a scrolling list of suitable supplies. The constructor creates the header cells first, since
 * the listing takes its columns and row height from them, and then sizes the whole panel from the
 * number of visible listing rows. A budget arrives through showResults, which writes the result
 * cells and title and keeps a copy of the listing. Row widgets are made once, when a listing with
 * content or a caller first needs them, and are refilled from that copy. User actions on rows and
 * links leave as signals, while hover, focus and arrow-like steps between choices are handled
 * here.
 */
#include "ui/ResultsPanel.h"

#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"
#include "ui/ResultRowsView.h"
#include "ui/ScrollBox.h"
#include "ui/SupplyListRowView.h"
#include "ui/UiLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace toko {
namespace {

constexpr int BodyWidth = 637;
// The four listing columns take 310 + 75 + 90 + 142 = 617 of this width, leaving 16 unscaled units
// free at the right.
constexpr int ListingWidth = 633;
// Must stay equal to the unscaled height of the NameCalcRIP header cell: the visible height is
// computed from this constant, while the rows themselves are placed by that cell's height.
constexpr int ListingRowHeight = 18;
// Both the initial number of visible rows and the least that setVisibleListingRows accepts.
constexpr int VisibleListingRows = 5;

} // namespace

ResultsPanel::ResultsPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ResultsPanel"));
    PanelCalcCaption
        = captionPanel(this, QStringLiteral("PanelCalcCaption"), QStringLiteral("Рассчитанные параметры"), true);
    PanelCalcCaption->setGeometry(0, 0, scaled(BodyWidth), scaled(26));
    BtnCalc = new QToolButton(PanelCalcCaption);
    BtnCalc->setObjectName(QStringLiteral("BtnCalc"));
    BtnCalc->setText(QStringLiteral("Рассчитать"));
    BtnCalc->setToolTip(QStringLiteral("Рассчитать"));
    // Tab reaches it; a click leaves the focus where it was.
    BtnCalc->setFocusPolicy(Qt::TabFocus);
    BtnCalc->setFont(uiFont(12, true));
    // Only the active and inactive groups get the alert colour, so a disabled button keeps the
    // disabled text colour of its palette.
    QPalette calcPalette = BtnCalc->palette();
    calcPalette.setColor(QPalette::Active, QPalette::ButtonText, AlertTextColour);
    calcPalette.setColor(QPalette::Inactive, QPalette::ButtonText, AlertTextColour);
    BtnCalc->setPalette(calcPalette);
    BtnCalc->setGeometry(scaled(553), scaled(2), scaled(80), scaled(23));
    // Stays disabled until setCalculateEnabled(true) is called.
    BtnCalc->setEnabled(false);
    connect(BtnCalc, &QToolButton::clicked, this, &ResultsPanel::calculateClicked);

    PanCalcPar = new QWidget(this);
    PanCalcPar->setObjectName(QStringLiteral("PanCalcPar"));
    setBackground(*PanCalcPar, Qt::white);
    // The order matters: createListing reads the header cells' geometry, and setVisibleListingRows
    // resizes the scroll box and the host that createListing makes.
    createHeaders();
    createListing();
    setVisibleListingRows(VisibleListingRows);
}

// Heights follow from the inside out: the scroll box is sized for the rows, the body ends at its
// bottom edge, and the panel ends at the body's. The host is refitted last because its minimum
// height depends on the new view.
void ResultsPanel::setVisibleListingRows(int rows)
{
    // A request outside the range is clamped, not refused: 2 becomes 5, and a number above
    // SupplyListRowCount becomes that count.
    rows = std::clamp(rows, VisibleListingRows, SupplyListRowCount);
    if (rows == m_visibleListingRows)
        return;
    m_visibleListingRows = rows;
    const int border = ScrollBox::Border;
    // One row is scaled and then multiplied, so rounding matches the rows' real positions. If
    // scaled(18) gives 18, five rows make 5 * 18 - 1 = 89 pixels, to which the two borders are
    // added.
    const int listingClientHeight = rows * scaled(ListingRowHeight) - 1;
    PanelCalcRIP->resize(PanelCalcRIP->width(), listingClientHeight + 2 * border);
    const int parHeight = PanelCalcRIP->y() + PanelCalcRIP->height();
    PanCalcPar->setGeometry(0, PanelCalcCaption->height(), scaled(BodyWidth), parHeight);
    resize(scaled(BodyWidth), PanCalcPar->y() + PanCalcPar->height());
    fitListingHost();
}

void ResultsPanel::createHeaders()
{
    const int cellHeight = scaled(18);
    QLineEdit *NameCalcPar = captionEdit(PanCalcPar, QStringLiteral("NameCalcPar"), QStringLiteral("Наименование"));
    // The widths 415, 110 and 110 repeat those in ResultRowsView; change them together, or the
    // headings no longer stand over their values.
    NameCalcPar->setGeometry(0, 0, scaled(415), cellHeight);
    captionEdit(PanCalcPar, QStringLiteral("CapModeS"), QStringLiteral("Деж. режим"))
        ->setGeometry(scaled(415), 0, scaled(110), cellHeight);
    captionEdit(PanCalcPar, QStringLiteral("CapModeA"), QStringLiteral("Трев. режим"))
        ->setGeometry(scaled(525), 0, scaled(110), cellHeight);
    int y = NameCalcPar->height();

    ResultRows = new ResultRowsView(PanCalcPar);
    ResultRows->setObjectName(QStringLiteral("ResultRows"));
    ResultRows->move(0, y);
    y += ResultRows->height();

    CapRIP = captionEdit(PanCalcPar, QStringLiteral("CapRIP"), normalListingCaption().toString());
    CapRIP->setAccessibleName(QStringLiteral("Подходящие источники питания"));
    CapRIP->setGeometry(0, y, scaled(ListingWidth), scaled(19));
    y += CapRIP->height();
    // The position and width of this cell and the three after it define the listing's columns, for
    // the placeholder host and for the real rows alike.
    NameCalcRIP = captionEdit(PanCalcPar, QStringLiteral("NameCalcRIP"), QStringLiteral("Наименование"));
    NameCalcRIP->setGeometry(0, y, scaled(310), cellHeight);
    IoutCalcRIP = captionEdit(PanCalcPar, QStringLiteral("IoutCalcRIP"), QStringLiteral("Вых. ток"));
    IoutCalcRIP->setGeometry(scaled(310), y, scaled(75), cellHeight);
    AKBCalcRIP = captionEdit(PanCalcPar, QStringLiteral("AKBCalcRIP"), QStringLiteral("Емкость АКБ"));
    AKBCalcRIP->setGeometry(scaled(385), y, scaled(90), cellHeight);
    TypeCalcRIP = captionEdit(PanCalcPar, QStringLiteral("TypeCalcRIP"), QStringLiteral("Интерфейс"));
    TypeCalcRIP->setGeometry(scaled(475), y, scaled(142), cellHeight);
}

void ResultsPanel::createListing()
{
    const int y = NameCalcRIP->y() + NameCalcRIP->height();
    // The listing sits 2 pixels to the left, so its rows start under the header cells.
    PanelCalcRIP
        = new ScrollBox(QStringLiteral("PanelCalcRIP"), QStringLiteral("Подходящие источники питания"), PanCalcPar);
    PanelCalcRIP->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int border = ScrollBox::Border;
    // The height here is only the two borders; setVisibleListingRows gives the real one.
    PanelCalcRIP->setGeometry(-border, y, scaled(ListingWidth) + 2 * border, 2 * border);
    const int rowHeight = NameCalcRIP->height();
    // The host gets the column geometry itself, so it can stand in for the rows until
    // createListingRows adds them and switches the placeholder off.
    m_listingHost
        = new ListingHost({{{NameCalcRIP->x(), NameCalcRIP->width()}, {IoutCalcRIP->x(), IoutCalcRIP->width()},
                              {AKBCalcRIP->x(), AKBCalcRIP->width()}, {TypeCalcRIP->x(), TypeCalcRIP->width()}}},
            rowHeight, SupplyListRowCount);
    m_listingHost->setObjectName(QStringLiteral("ListingRows"));
    m_listingHost->resize(scaled(ListingWidth), rowHeight * SupplyListRowCount);
    PanelCalcRIP->setContent(m_listingHost);
    connect(PanelCalcRIP, &ScrollBox::emptyPartPressed, this, &ResultsPanel::PanelCalcRIPClick);
}

// Makes all SupplyListRowCount rows at once, whatever the number listed; later calls return
// immediately. The rows are children of the host and are reused for every following listing.
void ResultsPanel::createListingRows()
{
    if (m_listingBuilt)
        return;
    m_listingBuilt = true;
    const SupplyListRowView::Columns columns{NameCalcRIP->x(), NameCalcRIP->width(), IoutCalcRIP->x(),
        IoutCalcRIP->width(), AKBCalcRIP->x(), AKBCalcRIP->width(), TypeCalcRIP->x(), TypeCalcRIP->width(),
        NameCalcRIP->height()};
    // Row i starts at i times the row height, so with a height of 18 row 3 starts at 54.
    for (int i = 0; i < SupplyListRowCount; ++i) {
        auto *row = new SupplyListRowView(i, i * columns.height, columns, m_listingHost);
        connect(row, &SupplyListRowView::choiceClicked, this, &ResultsPanel::supplyChosen);
        connect(row, &SupplyListRowView::choiceStepped, this, &ResultsPanel::stepChoice);
        // Both links of a row share the hover handlers but report clicks through separate signals.
        for (LinkLabel *link : {row->supplyLink(), row->boxLink()}) {
            connect(link, &LinkLabel::mouseMoved, this, &ResultsPanel::StaticTextMouseMove);
            connect(link, &LinkLabel::mouseLeft, this, &ResultsPanel::StaticTextMouseLeave);
        }
        connect(row->supplyLink(), &LinkLabel::clicked, this, &ResultsPanel::supplyLinkClicked);
        connect(row->boxLink(), &LinkLabel::clicked, this, &ResultsPanel::boxLinkClicked);
        m_listingRows[static_cast<std::size_t>(i)] = row;
    }
    m_listingHost->setPlaceholder(false);
    // Fills the new rows from the stored listing, so rows first requested through supplyListRow
    // also show the current results.
    for (std::size_t i = 0; i < m_listingRows.size(); ++i)
        m_listingRows[i]->showRow(m_listing[i]);
}

// Builds the rows if they do not exist yet, even when the index turns out to be out of range, for
// which it returns null.
SupplyListRowView *ResultsPanel::supplyListRow(int i)
{
    createListingRows();
    return i >= 0 && i < SupplyListRowCount ? m_listingRows[static_cast<std::size_t>(i)] : nullptr;
}

// Replaces everything shown by the previous budget; the listing rows need not have been created
// before.
void ResultsPanel::showResults(const BudgetDisplay &display)
{
    ResultRows->showTexts(display.results);
    ResultRows->showReserveLine(display.reserveLine);
    showListingTitle(display);
    showListingRows(display);
}

// Filling the listing does not move it to the top, so a caller that wants a new list shown from
// its start must call this as well.
void ResultsPanel::scrollListingToTop()
{
    PanelCalcRIP->verticalScrollBar()->setValue(0);
}

void ResultsPanel::setCalculateEnabled(bool enabled)
{
    BtnCalc->setEnabled(enabled);
}

void ResultsPanel::showListingTitle(const BudgetDisplay &display)
{
    setIfChanged(*CapRIP, display.caption);
    // The colour is set in both cases; otherwise an ordinary caption would keep the alert colour
    // of an earlier recommendation.
    setTextColour(*CapRIP, QPalette::Text, display.captionIsRecommendation ? AlertTextColour : QColor(Qt::black));
}

void ResultsPanel::showListingRows(const BudgetDisplay &display)
{
    // Stored before createListingRows may run, because that method fills the rows from this copy.
    m_listing = display.listing;
    // A row counts as blank when it has no visible choice, no supply link and no output text. If
    // all are blank and no rows exist yet, none are created.
    const bool empty = std::all_of(m_listing.begin(), m_listing.end(), [](const SupplyListRow &row) {
        return !row.choiceVisible && row.supplyLink.isEmpty() && row.outputCell.isEmpty();
    });
    if (!empty)
        createListingRows();
    if (m_listingBuilt) {
        // A radio button about to be hidden must not pass the focus on to the next control.
        for (std::size_t i = 0; i < m_listingRows.size(); ++i) {
            if (!m_listing[i].choiceVisible && m_listingRows[i]->choice()->hasFocus())
                PanelCalcRIP->setFocus(Qt::OtherFocusReason);
        }
        // A separate pass after the focus check: the focus has to leave a disappearing button
        // before showRow hides it. Rows that already exist are refilled for an empty listing too,
        // which clears the old supplies.
        for (std::size_t i = 0; i < m_listingRows.size(); ++i)
            m_listingRows[i]->showRow(m_listing[i]);
    }

    m_listedCount = listedSupplyCount(display);
    fitListingHost();
}

void ResultsPanel::fitListingHost()
{
    // The scroll range ends with the last listed row.
    const int rowHeight = NameCalcRIP->height();
    const int viewHeight = PanelCalcRIP->height() - 2 * PanelCalcRIP->frameWidth();
    // Never lower than the view, so a short list still fills it. With rows of 18 and a view of 89,
    // three supplies need 54 and the host gets 89; eight need 144 and can be scrolled.
    m_listingHost->resize(m_listingHost->width(), std::max(m_listedCount * rowHeight, viewHeight));
}

// The radio button of the listed row above or below takes the focus and is clicked.
void ResultsPanel::stepChoice(int tag, int step)
{
    // A step past either end does nothing: from row 0, a step of -1 gives -1 and returns. There is
    // no wrapping, and a row with a hidden choice stops the step instead of being skipped.
    const int target = tag + step;
    if (target < 0 || target >= SupplyListRowCount)
        return;
    // The rows are indexed without creating them first, because this slot is connected to signals
    // of the rows themselves.
    QRadioButton *choice = m_listingRows[static_cast<std::size_t>(target)]->choice();
    if (choice->isHidden())
        return;
    choice->setFocus(Qt::OtherFocusReason);
    PanelCalcRIP->ensureWidgetVisible(choice, 0, 0);
    // click() checks the button and emits its clicked signal, as a press by the user would;
    // setting the focus alone would not select the supply.
    choice->click();
}

void ResultsPanel::PanelCalcRIPClick()
{
    // A press beside the rows gives the listing the focus, so key presses go to it.
    PanelCalcRIP->setFocus(Qt::MouseFocusReason);
}

void ResultsPanel::StaticTextMouseMove(QLabel *sender)
{
    setTextColour(*sender, QPalette::WindowText, LinkHoverColour);
    QFont font = sender->font();
    // Mouse moves repeat while the pointer is over the link, so the font is set only when the
    // underline is still missing.
    if (!font.underline()) {
        font.setUnderline(true);
        sender->setFont(font);
    }
}

void ResultsPanel::StaticTextMouseLeave(QLabel *sender)
{
    // Undoes both hover changes; the colour returns to fixed black, not to whatever the label had
    // before.
    setTextColour(*sender, QPalette::WindowText, Qt::black);
    QFont font = sender->font();
    if (font.underline()) {
        font.setUnderline(false);
        sender->setFont(font);
    }
}

} // namespace toko
