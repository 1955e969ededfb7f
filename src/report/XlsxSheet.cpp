#include "report/XlsxSheet.h"

#include "common/DocumentText.h"
#include "project/FileAccess.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdint>
#include <unordered_map>

#ifdef Q_OS_UNIX
#include <locale.h>
#endif

namespace toko {
namespace {

lxw_color_t lxwColour(ReportColour colour)
{
    // 0 means "no colour" to libxlsxwriter; black has its own value.
    if (colour == 0)
        return static_cast<lxw_color_t>(LXW_COLOR_BLACK);
    return static_cast<lxw_color_t>(colour & 0xFFFFFF);
}

// One key per distinct style, so each is written to the file once.
std::uint64_t styleKey(const XlsxSheet::Style &style)
{
    std::uint64_t key = (style.bold ? 1u : 0u) | (style.centred ? 2u : 0u);
    if (style.fontColour)
        key |= (std::uint64_t{1} << 2) | (std::uint64_t{*style.fontColour & 0xFFFFFF} << 3);
    if (style.fill)
        key |= (std::uint64_t{1} << 27) | (std::uint64_t{*style.fill & 0xFFFFFF} << 28);
    return key;
}

class Formats {
public:
    explicit Formats(lxw_workbook *workbook)
        : m_workbook(workbook)
    {
    }

    lxw_format *of(const XlsxSheet::Style &style)
    {
        if (style == XlsxSheet::Style{})
            return nullptr;
        const std::uint64_t key = styleKey(style);
        if (const auto found = m_formats.find(key); found != m_formats.end())
            return found->second;
        lxw_format *format = workbook_add_format(m_workbook);
        if (style.bold)
            format_set_bold(format);
        if (style.centred)
            format_set_align(format, LXW_ALIGN_CENTER);
        if (style.fontColour)
            format_set_font_color(format, lxwColour(*style.fontColour));
        if (style.fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, lxwColour(*style.fill));
        }
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    std::unordered_map<std::uint64_t, lxw_format *> m_formats;
};

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Control characters other than tab and line feed are written as escapes.
bool writtenAsEscape(QChar c)
{
    return c.unicode() != 0 && c.unicode() < 0x20 && c != u'\t' && c != u'\n';
}

// "_x" four hexadecimal digits "_": the spreadsheet's own escape of one UTF-16 code unit. The
// closing "_" may also be the first of a control character's escape written right after.
bool startsEscape(const QString &text, qsizetype at)
{
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x')
        return false;
    if (text[at + 6] != u'_' && !writtenAsEscape(text[at + 6]))
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        if (!isHexDigit(text[i]))
            return false;
    }
    return true;
}

} // namespace

QByteArray XlsxSheet::cellText(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t unit = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe += c;
            safe += text[++i];
        } else if (c.isSurrogate() || unit == 0xFFFE || unit == 0xFFFF || unit == 0) {
            // No XML document can hold these.
            safe += QChar::ReplacementCharacter;
        } else if (writtenAsEscape(c)) {
            // Written as the spreadsheet's escape, which reads back as the character itself
            // (a carriage return too, which XML would turn into a line feed).
            safe += QStringLiteral("_x%1_").arg(QString::number(unit, 16).toUpper().rightJustified(4, u'0'));
        } else if (startsEscape(text, i)) {
            // A literal "_x0041_" would read back as "A": its underscore is escaped.
            safe += QLatin1String("_x005F_");
        } else {
            safe += c;
        }
    }
    return safe.toUtf8();
}

XlsxSheet::Cell &XlsxSheet::cell(int row, int column)
{
    const auto r = static_cast<std::size_t>(std::max(row, 1) - 1);
    const auto c = static_cast<std::size_t>(std::max(column, 1) - 1);
    if (m_rows.size() <= r)
        m_rows.resize(r + 1);
    std::vector<Cell> &cells = m_rows[r];
    if (cells.size() <= c)
        cells.resize(c + 1);
    return cells[c];
}

template <typename Change> void XlsxSheet::change(const CellRange &range, Change change)
{
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            change(cell(row, column).style);
    }
}

void XlsxSheet::setSheetName(const QString &name)
{
    m_sheetName = name;
}

void XlsxSheet::setOrientation(PageOrientation orientation)
{
    m_orientation = orientation;
}

void XlsxSheet::setSideMargins(double leftInches, double rightInches)
{
    m_sideMargins = std::pair{leftInches, rightInches};
}

void XlsxSheet::setFitToPageWidth()
{
    m_fitToPageWidth = true;
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    for (auto &entry : m_columnWidths) {
        if (entry.first == column) {
            entry.second = width;
            return;
        }
    }
    m_columnWidths.emplace_back(column, width);
}

void XlsxSheet::setText(int row, int column, const QString &text)
{
    Cell &c = cell(row, column);
    c.kind = Cell::Kind::Text;
    c.text = text;
}

void XlsxSheet::setInteger(int row, int column, int value)
{
    Cell &c = cell(row, column);
    c.kind = Cell::Kind::Integer;
    c.text.clear();
    c.integer = value;
}

void XlsxSheet::setBold(const CellRange &range)
{
    change(range, [](Style &s) { s.bold = true; });
}

void XlsxSheet::setFontColour(const CellRange &range, ReportColour colour)
{
    change(range, [colour](Style &s) { s.fontColour = colour; });
}

void XlsxSheet::setFill(const CellRange &range, ReportColour colour)
{
    change(range, [colour](Style &s) { s.fill = colour; });
}

void XlsxSheet::setCentred(const CellRange &range)
{
    change(range, [](Style &s) { s.centred = true; });
}

void XlsxSheet::setDocumentTitle(const QString &title)
{
    // XML cannot carry control characters nor U+FFFE and U+FFFF; a title is one line anyway.
    m_documentTitle = documentPropertyText(title);
}

namespace {

// libxlsxwriter prints the workbook's numbers (column widths, margins, cell values) with printf,
// which takes the decimal separator of the locale the program runs in: a Russian desktop would
// get "8,43" where the file format wants "8.43". The writing thread uses C's numbers meanwhile.
class CNumbersWhileWriting {
public:
#ifdef Q_OS_UNIX
    CNumbersWhileWriting()
    {
        // The thread's locale with C's numbers: everything else (texts) stays as it was.
        const locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
        if (!base)
            return;
        m_c = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!m_c) {
            freelocale(base);
            return;
        }
        m_previous = uselocale(m_c);
    }
    ~CNumbersWhileWriting()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    bool ok() const
    {
        return m_c != static_cast<locale_t>(nullptr);
    }

private:
    locale_t m_c = static_cast<locale_t>(nullptr);
    locale_t m_previous = static_cast<locale_t>(nullptr);
#else
    CNumbersWhileWriting() = default;
    bool ok() const
    {
        return true;
    } // elsewhere the C runtime keeps C's numbers unless told
#endif
    Q_DISABLE_COPY_MOVE(CNumbersWhileWriting)
};

} // namespace

bool XlsxSheet::writeWorkbook(const QByteArray &fileName) const
{
    const CNumbersWhileWriting cNumbers;
    if (!cNumbers.ok())
        return false;
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook)
        return false;
    return fillWorkbook(workbook, m_documentTitle, {this});
}

bool XlsxSheet::writeWorkbook(
    const QByteArray &fileName, const QString &documentTitle, const std::vector<const XlsxSheet *> &sheets)
{
    const CNumbersWhileWriting cNumbers;
    if (!cNumbers.ok())
        return false;
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook)
        return false;
    return fillWorkbook(workbook, documentTitle, sheets);
}

bool XlsxSheet::fillWorkbook(
    lxw_workbook *workbook, const QString &documentTitle, const std::vector<const XlsxSheet *> &sheets)
{
    QByteArray title = documentTitle.toUtf8();
    if (!title.isEmpty()) {
        lxw_doc_properties properties{};
        properties.title = title.data(); // copied by the workbook
        if (workbook_set_properties(workbook, &properties) != LXW_NO_ERROR) {
            workbook_close(workbook);
            return false;
        }
    }
    // Formats belong to the workbook: a style used on several sheets is written once.
    Formats formats(workbook);
    bool ok = !sheets.empty();
    for (const XlsxSheet *source : sheets) {
        if (!ok)
            break;
        const QByteArray sheetName = source->m_sheetName.toUtf8();
        lxw_worksheet *sheet
            = workbook_add_worksheet(workbook, source->m_sheetName.isEmpty() ? nullptr : sheetName.constData());
        ok = sheet != nullptr;
        if (!ok)
            break;
        if (source->m_orientation == PageOrientation::Landscape)
            worksheet_set_landscape(sheet);
        if (source->m_sideMargins)
            worksheet_set_margins(sheet, source->m_sideMargins->first, source->m_sideMargins->second, -1, -1);
        if (source->m_fitToPageWidth)
            worksheet_fit_to_pages(sheet, 1, 0); // as many pages tall as needed
        for (const auto &[column, width] : source->m_columnWidths) {
            if (column >= 1)
                ok = ok && worksheet_set_column(sheet, column - 1, column - 1, width, nullptr) == LXW_NO_ERROR;
        }

        const std::vector<std::vector<Cell>> &rows = source->m_rows;
        for (std::size_t r = 0; ok && r < rows.size(); ++r) {
            const auto row = static_cast<lxw_row_t>(r);
            for (std::size_t c = 0; ok && c < rows[r].size(); ++c) {
                const Cell &cell = rows[r][c];
                const auto column = static_cast<lxw_col_t>(c);
                lxw_format *format = formats.of(cell.style);
                switch (cell.kind) {
                case Cell::Kind::Text:
                    // Always a string cell: a text starting with "=" stays those characters.
                    ok = worksheet_write_string(sheet, row, column, cellText(cell.text).constData(), format)
                        == LXW_NO_ERROR;
                    break;
                case Cell::Kind::Integer:
                    ok = worksheet_write_number(sheet, row, column, cell.integer, format) == LXW_NO_ERROR;
                    break;
                case Cell::Kind::Empty:
                    if (format)
                        ok = worksheet_write_blank(sheet, row, column, format) == LXW_NO_ERROR;
                    break;
                }
            }
        }
    }
    // Closing also frees the workbook, whether it was written or not.
    const lxw_error closed = workbook_close(workbook);
    return ok && closed == LXW_NO_ERROR;
}

namespace {

// libxlsxwriter writes a file by name: it writes into a private folder, and the finished file is
// put in place the way projects are saved (links followed, locks honoured, synced, renamed over
// the old report).
template <typename Write> bool saveThroughScratch(const QString &path, Write write)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString workbookPath = scratch.filePath(QStringLiteral("report.xlsx"));
    if (!write(QFile::encodeName(workbookPath)))
        return false;
    QFile workbook(workbookPath);
    if (!workbook.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = workbook.readAll();
    if (workbook.error() != QFileDevice::NoError || bytes.isEmpty())
        return false;
    return replaceFile(path, bytes);
}

} // namespace

bool XlsxSheet::save(const QString &path)
{
    return saveThroughScratch(path, [this](const QByteArray &fileName) { return writeWorkbook(fileName); });
}

XlsxSheet &XlsxWorkbook::addSheet()
{
    return *m_sheets.emplace_back(std::make_unique<XlsxSheet>());
}

void XlsxWorkbook::setDocumentTitle(const QString &title)
{
    m_documentTitle = documentPropertyText(title);
}

bool XlsxWorkbook::save(const QString &path) const
{
    std::vector<const XlsxSheet *> sheets;
    sheets.reserve(m_sheets.size());
    for (const std::unique_ptr<XlsxSheet> &sheet : m_sheets)
        sheets.push_back(sheet.get());
    return saveThroughScratch(
        path, [&](const QByteArray &fileName) { return XlsxSheet::writeWorkbook(fileName, m_documentTitle, sheets); });
}

} // namespace toko
