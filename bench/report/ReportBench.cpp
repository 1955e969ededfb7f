/*
 * Compares the report export with the bare cost of libxlsxwriter writing the same cells. The
 * Fixture runs buildReport once into a Collector, which records the calls instead of writing a
 * file, and plain() flattens that record into a PlainSheet. writeDirectly then replays the sheet
 * through the C library, while exportOnce goes the normal way from the same workspace. Recording
 * happens before timing starts, so the direct figure contains no report logic.
 */
#include "HeaviestProject.h"
#include "report/ReportExport.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <chrono>
#include <map>
#include <vector>

using namespace toko;

namespace {

// A fixed moment, so the recorded sheet and each exported one are built for the same time.
const QDateTime ReportTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());

// The same sheet as plain cells and formats, for writing it with libxlsxwriter directly.
struct PlainCell {
    // Row and column count from 1, as the report gives them; writeDirectly subtracts 1 for the
    // library.
    int row;
    int column;
    // Selects which of text and number counts. A cell that was only formatted has this true and an
    // empty text.
    bool isText;
    QByteArray text;
    int number;
    int format; // index into formats, -1 none
};
struct PlainFormat {
    bool bold = false;
    bool centred = false;
    ReportColour font = 0; // 0 none
    ReportColour fill = 0;
    // Gives the ordering that lets plain() use a format as a map key, and with it the equality
    // test against an unformatted cell.
    auto operator<=>(const PlainFormat &) const = default;
};
struct PlainSheet {
    QByteArray name;
    std::vector<std::pair<int, double>> widths;
    std::vector<PlainFormat> formats;
    std::vector<PlainCell> cells;
};

// Collects what the report writes, merging formats per cell the way a spreadsheet does.
class Collector final : public ReportSheet {
public:
    void setSheetName(const QString &name) override { m_name = name.toUtf8(); }
    // Page setup is not recorded: writeDirectly sets orientation, margins and page fit with its
    // own constants, so a change to the report's page setup must be repeated there to keep the
    // comparison fair.
    void setOrientation(PageOrientation) override { }
    void setSideMargins(double, double) override { }
    void setFitToPageWidth() override { }
    void setColumnWidth(int column, double width) override { m_widths[column] = width; }
    void setText(int row, int column, const QString &text) override { m_cells[{row, column}].text = text.toUtf8(); }
    void setInteger(int row, int column, int value) override
    {
        Entry &e = m_cells[{row, column}];
        e.isNumber = true;
        e.number = value;
    }
    void setBold(const CellRange &r) override
    {
        each(r, [](PlainFormat &f) { f.bold = true; });
    }
    void setFontColour(const CellRange &r, ReportColour c) override
    {
        each(r, [c](PlainFormat &f) { f.font = c; });
    }
    void setFill(const CellRange &r, ReportColour c) override
    {
        each(r, [c](PlainFormat &f) { f.fill = c; });
    }
    void setCentred(const CellRange &r) override
    {
        each(r, [](PlainFormat &f) { f.centred = true; });
    }
    // Nothing is written from here; the Fixture takes the result through plain() instead.
    bool save(const QString &) override { return false; }

    PlainSheet plain() const
    {
        // Formats and cells start empty and are filled below; widths come out in column order
        // because the map is sorted.
        PlainSheet sheet{m_name, {m_widths.begin(), m_widths.end()}, {}, {}};
        std::map<PlainFormat, int> ids;
        // The map is sorted by row and then column, so cells are emitted row by row, left to
        // right.
        for (const auto &[key, e] : m_cells) {
            int id = -1;
            if (e.format != PlainFormat{}) {
                // The proposed id is the index the format would get if appended. With two formats
                // stored, a new one gets 2 and is pushed at once, while a known one keeps its
                // earlier id and the proposal is dropped. The push must follow directly, or ids
                // and indexes drift apart.
                const auto [it, added] = ids.emplace(e.format, static_cast<int>(sheet.formats.size()));
                if (added)
                    sheet.formats.push_back(e.format);
                id = it->second;
            }
            sheet.cells.push_back({key.first, key.second, !e.isNumber, e.text, e.number, id});
        }
        return sheet;
    }

private:
    struct Entry {
        bool isNumber = false;
        QByteArray text;
        int number = 0;
        PlainFormat format;
    };
    // Both ends of the range are included: rows 2 to 3 with columns 1 to 4 change 8 cells.
    // Indexing the map creates cells that have no content yet, which is how a filled but empty
    // cell reaches the sheet.
    template <typename F> void each(const CellRange &r, F change)
    {
        for (int row = r.firstRow; row <= r.lastRow; ++row)
            for (int column = r.firstColumn; column <= r.lastColumn; ++column)
                change(m_cells[{row, column}].format);
    }
    QByteArray m_name;
    std::map<int, double> m_widths;
    std::map<std::pair<int, int>, Entry> m_cells;
};

// What a program calling libxlsxwriter by hand would do to write the sheet.
void writeDirectly(const PlainSheet &sheet, const QByteArray &path)
{
    lxw_workbook *workbook = workbook_new(path.constData());
    lxw_worksheet *ws = workbook_add_worksheet(workbook, sheet.name.constData());
    worksheet_set_landscape(ws);
    // The library takes inches, so the left and right margins are 1 cm; -1 keeps its default for
    // top and bottom.
    worksheet_set_margins(ws, 0.393700787401575, 0.393700787401575, -1, -1);
    // One page wide, with 0 leaving the number of pages downwards free.
    worksheet_fit_to_pages(ws, 1, 0);
    // First and last column are the same, so each width applies to one column: column 3 becomes
    // index 2.
    for (const auto &[column, width] : sheet.widths)
        worksheet_set_column(
            ws, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1), width, nullptr);
    // Kept in the order of sheet.formats, so a cell's format number indexes this vector too. The
    // workbook owns the formats; the pointers are valid until it is closed.
    std::vector<lxw_format *> formats;
    for (const PlainFormat &f : sheet.formats) {
        lxw_format *format = workbook_add_format(workbook);
        if (f.bold)
            format_set_bold(format);
        if (f.centred)
            format_set_align(format, LXW_ALIGN_CENTER);
        // 0 means no colour was set, so the library's default stays.
        if (f.font)
            format_set_font_color(format, f.font);
        if (f.fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, f.fill);
        }
        formats.push_back(format);
    }
    for (const PlainCell &c : sheet.cells) {
        lxw_format *format = c.format >= 0 ? formats[static_cast<std::size_t>(c.format)] : nullptr;
        const auto row = static_cast<lxw_row_t>(c.row - 1);
        const auto column = static_cast<lxw_col_t>(c.column - 1);
        // An empty text goes out as a blank cell, which keeps its format; the library ignores a
        // blank that has none.
        if (!c.isText)
            worksheet_write_number(ws, row, column, c.number, format);
        else if (c.text.isEmpty())
            worksheet_write_blank(ws, row, column, format);
        else
            worksheet_write_string(ws, row, column, c.text.constData(), format);
    }
    // This call assembles the file, writes it to disk and frees the workbook, so it has to be
    // inside the timed work.
    workbook_close(workbook);
}

// Declaration order is initialisation order: texts reads ws, and both paths need dir. The
// constructor body runs after them and can use all of them.
struct Fixture {
    Workspace ws = bench::largestLineWorkspace();
    ReportSettingsTexts texts = settingsTextsOf(ws.project.settings);
    QTemporaryDir dir;
    QString exportPath = dir.filePath(QStringLiteral("report.xlsx"));
    // The C library takes a char path, so the name is converted to the file system's encoding
    // here, once, rather than in the timed loop.
    QByteArray directPath = QFile::encodeName(dir.filePath(QStringLiteral("direct.xlsx")));
    PlainSheet plain;

    Fixture()
    {
        Collector collector;
        buildReport(ReportInput{ws, texts, ReportTime}, collector);
        plain = collector.plain();
    }
    void exportOnce() const
    {
        if (!exportReport(ws, texts, exportPath, ReportTime).saved)
            std::abort();
    }
};

} // namespace

// ToolButton3Click's work after the file name is known: build the sheet and save it.
static void BM_ExportLargestReport(benchmark::State &state)
{
    const Fixture f;
    for (auto _ : state)
        f.exportOnce();
    // Counts recorded cells, including those that carry a format and no content.
    state.counters["cells"] = static_cast<double>(f.plain.cells.size());
}
BENCHMARK(BM_ExportLargestReport)->Unit(benchmark::kMillisecond);

// The same cells and formats written by libxlsxwriter with nothing in between.
static void BM_DirectLibxlsxwriter(benchmark::State &state)
{
    const Fixture f;
    for (auto _ : state)
        writeDirectly(f.plain, f.directPath);
}
BENCHMARK(BM_DirectLibxlsxwriter)->Unit(benchmark::kMillisecond);

// Both in turns within one run; "ratio" is the export's time over the direct writer's.
static void BM_ExportToDirectRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const Fixture f;
    Clock::duration exported{}, direct{};
    // Alternating the two writers spreads slow spells of the machine over both totals, which keeps
    // the ratio steadier than two separate runs would.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.exportOnce();
        const auto t1 = Clock::now();
        writeDirectly(f.plain, f.directPath);
        const auto t2 = Clock::now();
        exported += t1 - t0;
        direct += t2 - t1;
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const double n = static_cast<double>(state.iterations());
    state.counters["export_ms"] = ms(exported) / n;
    state.counters["direct_ms"] = ms(direct) / n;
    // 360 ms exported against 300 ms direct gives 1.2, the export costing a fifth more; a zero
    // direct time gives 0 instead of a division by zero.
    state.counters["ratio"] = ms(direct) > 0 ? ms(exported) / ms(direct) : 0;
}
BENCHMARK(BM_ExportToDirectRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
