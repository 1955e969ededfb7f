#pragma once

#include <QString>
#include <cstdint>

namespace toko {

// Colours as 0xRRGGBB.
using ReportColour = std::uint32_t;
inline constexpr ReportColour ReportBlue = 0x0000FF;
inline constexpr ReportColour ReportLightGrey = 0xEAEAEA;
inline constexpr ReportColour ReportWhite = 0xFFFFFF;

// A rectangle of cells; rows and columns count from 1 (column 1 is A).
struct CellRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    static CellRange cell(int row, int column) { return {row, column, row, column}; }
    static CellRange line(int row, int firstColumn, int lastColumn) { return {row, firstColumn, row, lastColumn}; }
    bool operator==(const CellRange &) const = default;
};

enum class PageOrientation { Portrait, Landscape };

// The one worksheet the report is written on. The report logic uses only these operations,
// so it does not care whether a file writer or a spreadsheet application is behind them.
// Formatting calls add to what a cell already has; values may come before or after them.
class ReportSheet {
public:
    virtual ~ReportSheet() = default;

    virtual void setSheetName(const QString &name) = 0;
    virtual void setOrientation(PageOrientation orientation) = 0;
    virtual void setSideMargins(double leftInches, double rightInches) = 0;
    // Printing scales the sheet so that all its columns fit on one page width.
    virtual void setFitToPageWidth() = 0;
    // Width in the spreadsheet's character units.
    virtual void setColumnWidth(int column, double width) = 0;

    // Texts are always stored as texts, never read as formulas or numbers.
    virtual void setText(int row, int column, const QString &text) = 0;
    virtual void setInteger(int row, int column, int value) = 0;

    virtual void setBold(const CellRange &range) = 0;
    virtual void setFontColour(const CellRange &range, ReportColour colour) = 0;
    virtual void setFill(const CellRange &range, ReportColour colour) = 0;
    virtual void setCentred(const CellRange &range) = 0;

    // The title among the file's document properties; sheets without such properties ignore it.
    virtual void setDocumentTitle(const QString &title) { Q_UNUSED(title); }

    // False when the file could not be written; a file of that name is then left as it was.
    virtual bool save(const QString &path) = 0;
};

} // namespace toko
