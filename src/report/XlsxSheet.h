#pragma once

#include "report/ReportSheet.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct lxw_workbook; // libxlsxwriter's, used inside the writer only

namespace toko {

// Collects the sheet in memory and writes it as an .xlsx file on save, so no spreadsheet
// application is needed. The file is written aside and moved into place only when complete, as
// a project is saved (replaceFile).
class XlsxSheet final : public ReportSheet {
public:
    void setSheetName(const QString &name) override;
    void setOrientation(PageOrientation orientation) override;
    void setSideMargins(double leftInches, double rightInches) override;
    void setFitToPageWidth() override;
    void setColumnWidth(int column, double width) override;
    void setText(int row, int column, const QString &text) override;
    void setInteger(int row, int column, int value) override;
    void setBold(const CellRange &range) override;
    void setFontColour(const CellRange &range, ReportColour colour) override;
    void setFill(const CellRange &range, ReportColour colour) override;
    void setCentred(const CellRange &range) override;
    void setDocumentTitle(const QString &title) override;
    bool save(const QString &path) override;

    // A text as the workbook stores it (UTF-8): every text becomes a well-formed string that
    // reads back as close to the text as the format allows. A control character other than tab
    // and line feed is written as the format's escape "_xHHHH_", a literal "_xHHHH_" gets its
    // underscore escaped, and what XML cannot hold at all (NUL, U+FFFE, U+FFFF, a lone
    // surrogate) becomes U+FFFD.
    static QByteArray cellText(const QString &text);

    struct Style {
        bool bold = false;
        bool centred = false;
        std::optional<ReportColour> fontColour;
        std::optional<ReportColour> fill;
        bool operator==(const Style &) const = default;
    };

    struct Cell {
        enum class Kind { Empty, Text, Integer };
        Kind kind = Kind::Empty;
        QString text;
        int integer = 0;
        Style style;
    };

private:
    friend class XlsxWorkbook;

    Cell &cell(int row, int column);
    template <typename Change> void change(const CellRange &range, Change change);
    // The sheet alone, or the sheets in this order, in one file.
    bool writeWorkbook(const QByteArray &fileName) const;
    static bool writeWorkbook(
        const QByteArray &fileName, const QString &documentTitle, const std::vector<const XlsxSheet *> &sheets);
    // Writes the sheets into the workbook and closes it, which frees it.
    static bool fillWorkbook(
        lxw_workbook *workbook, const QString &documentTitle, const std::vector<const XlsxSheet *> &sheets);

    QString m_sheetName;
    QString m_documentTitle;
    PageOrientation m_orientation = PageOrientation::Portrait;
    std::optional<std::pair<double, double>> m_sideMargins;
    bool m_fitToPageWidth = false;
    std::vector<std::pair<int, double>> m_columnWidths; // the last width of a column wins
    std::vector<std::vector<Cell>> m_rows; // [row - 1][column - 1]
};

// Several sheets in one .xlsx file, saved as one sheet is. Each sheet keeps its own page setup;
// the document title is the workbook's (the sheets' own titles are not used). Sheet names must
// be valid and distinct, or the save fails.
class XlsxWorkbook {
public:
    // A new, empty sheet after the others; it lives as long as the workbook.
    XlsxSheet &addSheet();
    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    void setDocumentTitle(const QString &title);
    bool save(const QString &path) const;

private:
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
    QString m_documentTitle;
};

} // namespace toko
