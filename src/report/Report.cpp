/*
 * Lays the report out on a sheet from top to bottom: the settings, the selected devices with their
 * detail lines, then the calculated results and the list of supplies. One Writer passes through
 * all three sections and carries the current row and the widest text seen for column A, so each
 * section starts where the one before it stopped. The sections must therefore run in that order,
 * and the final width of column A can be set only after the last of them.
 */
#include "report/Report.h"

#include "catalogue/AddressableCatalogue.h"
#include "catalogue/DeviceCatalogue.h"
#include "catalogue/SupplyCatalogue.h"
#include "model/NumberFormat.h"

#include <algorithm>

namespace toko {
namespace {

constexpr double SideMarginInches = 0.393700787401575; // 1 cm
constexpr int ColumnA = 1;
constexpr int ColumnB = 2;
constexpr int ColumnC = 3;
constexpr int ColumnD = 4;
constexpr int ColumnE = 5;
// Starting value of the running maximum, so column A never ends up narrower than this: a
// 60-character text with 5 added leaves it at 100, a 98-character one widens it to 103.
constexpr double MinimumWidthA = 100;

// Keeps the running row and the widest text column A has to show.
class Writer {
public:
    // Keeps a reference to the sheet, which must outlive the writer.
    explicit Writer(ReportSheet &sheet)
        : m_sheet(sheet)
    {
    }

    ReportSheet &sheet() { return m_sheet; }
    int row() const { return m_row; }
    void nextRow() { ++m_row; }
    // Sets an absolute row, for a block that wrote to fixed rows without advancing the writer.
    void skipTo(int row) { m_row = row; }
    // Widths are counted in characters, not measured; callers add their own allowance for prefixes
    // and spacing.
    void widthCandidate(qsizetype width) { m_widthA = std::max(m_widthA, static_cast<double>(width)); }
    double widthA() const { return m_widthA; }

    // Light grey on odd sheet rows, white on even ones, whatever block the line is in.
    void band(int lastColumn, int firstColumn = ColumnA)
    {
        m_sheet.setFill(CellRange::line(m_row, firstColumn, lastColumn), m_row % 2 ? ReportLightGrey : ReportWhite);
    }

    // Formats the current row without moving on, so the caller still has to call nextRow(). The
    // white fill applies on odd rows too, which keeps headings out of the striping.
    void heading(int lastColumn)
    {
        const CellRange range = CellRange::line(m_row, ColumnA, lastColumn);
        m_sheet.setFontColour(range, ReportBlue);
        m_sheet.setBold(range);
        m_sheet.setFill(range, ReportWhite);
        m_sheet.setCentred(range);
    }

private:
    ReportSheet &m_sheet;
    int m_row = 1;
    double m_widthA = MinimumWidthA;
};

// Date and time are formatted separately because they use different lengths of the locale's
// patterns, short for the date and long for the time.
QString timeLine(const QDateTime &time, const QLocale &locale)
{
    return QStringLiteral("Время формирования отчёта:    ")
        + locale.toString(time, locale.dateFormat(QLocale::ShortFormat)) + QStringLiteral("  ")
        + locale.toString(time, locale.timeFormat(QLocale::LongFormat));
}

// Writes to fixed rows starting at 1 and moves the writer only at the end, so it has to be the
// first section.
void writeSettings(const ReportInput &input, Writer &w)
{
    const ProjectSettings &settings = input.workspace.project.settings;
    const ReportSettingsTexts &texts = input.settings;
    ReportSheet &sheet = w.sheet();

    sheet.setText(1, ColumnA, timeLine(input.time, input.locale));
    sheet.setBold(CellRange::cell(1, ColumnA));
    sheet.setFill(CellRange::cell(1, ColumnA), ReportWhite);
    sheet.setText(2, ColumnA,
        texts.voltageGroupCaption + QStringLiteral(" = ")
            + (settings.supplyVoltage == 12 ? QStringLiteral("12 В") : QStringLiteral("24 В")));
    sheet.setText(3, ColumnA,
        texts.backupGroupCaption + QStringLiteral(" = ") + texts.standbyTime + QStringLiteral(" в дежурном режиме + ")
            + texts.alarmTime + QStringLiteral(" в режиме тревоги"));
    sheet.setText(4, ColumnA,
        QStringLiteral("Доп. нагрузка в дежурном режиме = ") + texts.extraLoadStandby + QStringLiteral(" мА"));
    sheet.setText(
        5, ColumnA, QStringLiteral("Доп. нагрузка в режиме тревоги = ") + texts.extraLoadAlarm + QStringLiteral(" мА"));
    sheet.setText(6, ColumnA, QStringLiteral("Средняя температура эксплуатации: ") + settings.temperatureText);
    int last = 6;
    // An index of 0 or less leaves the service life line out, and the following section moves up
    // by one row.
    if (settings.serviceLifeIndex > 0) {
        sheet.setText(7, ColumnA, QStringLiteral("Время наработки: ") + settings.serviceLifeText);
        last = 7;
    }
    // Leaves one blank row: the devices start at row 8 after six lines, or at row 9 when the
    // service life line is present.
    w.skipTo(last + 2);
}

QString loopCurrentLine(const SelectedDevice &row, QChar separator)
{
    return QStringLiteral("       Ток потребления от ШС = ") + formatFixed(row.loopCurrent, 2, separator)
        + QStringLiteral(" мА");
}

// Expects the writer to be on the first free row and leaves it on the next free one. Kinds without
// details write nothing and leave the row unchanged.
void writeDetailLines(const SelectedDevice &row, DeviceParamKind kind, QChar separator, Writer &w)
{
    ReportSheet &sheet = w.sheet();
    switch (kind) {
    case DeviceParamKind::LineController: {
        // Bounds the loop whatever count the row holds: a negative one gives no lines, and one
        // above MaxLineEntries is cut to that limit.
        const int count = std::clamp(row.lineCount, 0, MaxLineEntries);
        for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
            const int type = row.lineDeviceType[j];
            // The position is checked before the catalogue lookup. An unknown one still gets its
            // line, with the quantity but no name.
            const QString name = isValidAddressablePosition(type) ? addressableDevice(type).name.toString() : QString();
            sheet.setText(w.row(), ColumnA, QStringLiteral("     + ") + name);
            sheet.setInteger(w.row(), ColumnB, row.lineDeviceQty[j]);
            w.band(ColumnD);
            sheet.setCentred(CellRange::cell(w.row(), ColumnB));
            // The prefix takes 7 of the 12 characters, leaving 5 spare: a 20-character name asks
            // for a width of 32.
            w.widthCandidate(name.size() + 12);
            w.nextRow();
        }
        break;
    }
    case DeviceParamKind::TwentyLoopPanel:
    case DeviceParamKind::TenLoopPanel: // holds a loop current just the same
        sheet.setText(w.row(), ColumnA, loopCurrentLine(row, separator));
        w.band(ColumnD);
        sheet.setCentred(CellRange::cell(w.row(), ColumnB));
        w.nextRow();
        break;
    case DeviceParamKind::FourLoopPanel:
        sheet.setText(w.row(), ColumnA, loopCurrentLine(row, separator));
        w.band(ColumnB);
        sheet.setCentred(CellRange::cell(w.row(), ColumnB));
        w.nextRow();
        sheet.setText(
            w.row(), ColumnA, QStringLiteral("       Количество включеных реле = ") + QString::number(row.relayIndex));
        w.band(ColumnB);
        sheet.setCentred(CellRange::cell(w.row(), ColumnB));
        w.nextRow();
        break;
    case DeviceParamKind::None:
    case DeviceParamKind::UserDevice:
        break;
    }
}

void writeDevices(const ReportInput &input, Writer &w)
{
    ReportSheet &sheet = w.sheet();
    const Project &project = input.workspace.project;
    const QChar separator = input.workspace.decimalSeparator;

    const int header = w.row();
    sheet.setText(header, ColumnA, QStringLiteral("ВЫБРАННЫЕ ПРИБОРЫ"));
    sheet.setText(header, ColumnB, QStringLiteral("КОЛ."));
    sheet.setText(header, ColumnC, QStringLiteral("I деж."));
    sheet.setText(header, ColumnD, QStringLiteral("I трев."));
    w.heading(ColumnD);
    // Provisional width; buildReport sets column A again once all the texts have been seen.
    sheet.setColumnWidth(ColumnA, MinimumWidthA);
    sheet.setColumnWidth(ColumnB, 10);
    sheet.setColumnWidth(ColumnC, 13);
    sheet.setColumnWidth(ColumnD, 16);
    w.nextRow();

    for (const SelectedDevice &row : project.selection.rows) {
        sheet.setText(w.row(), ColumnA, row.displayName);
        sheet.setInteger(w.row(), ColumnB, row.quantity);
        // Both currents are printed as stored in the row, not multiplied by the quantity in column
        // B.
        sheet.setText(w.row(), ColumnC, formatCurrent(row.unitStandby, separator) + QStringLiteral(" А"));
        sheet.setText(w.row(), ColumnD, formatCurrent(row.unitAlarm, separator) + QStringLiteral(" А"));
        w.band(ColumnD);
        sheet.setCentred(CellRange::line(w.row(), ColumnB, ColumnD));
        // Stays None for an index outside the catalogue: the device is still listed from its own
        // fields, but without detail lines or a say in the width of column A.
        DeviceParamKind kind = DeviceParamKind::None;
        if (isValidCatalogueIndex(row.catalogueIndex)) {
            const CatalogueDevice &device = catalogueDevice(row.catalogueIndex);
            // Judged by the catalogue's name, also for a device the user named himself.
            w.widthCandidate(device.name.size() + 4);
            kind = device.paramKind;
        }
        // Must come before the detail lines, which start at the writer's current row and would
        // otherwise overwrite the device.
        w.nextRow();
        writeDetailLines(row, kind, separator, w);
    }
    w.nextRow();
}

// A box index outside the known range means no box, and the text is then the supply alone.
QString supplyText(const SupplyListRow &row)
{
    QString text = row.supplyLink;
    if (row.boxIndex >= 0 && row.boxIndex < BatteryBoxCount)
        text += QStringLiteral(" + ") + batteryBox(row.boxIndex).name.toString();
    return text;
}

void writeResults(const ReportInput &input, Writer &w)
{
    ReportSheet &sheet = w.sheet();
    const BudgetDisplay &display = input.workspace.display;
    // Limits both loops over the listing below, so that the stored count cannot lead past its
    // rows.
    const int scanned = std::clamp(display.scannedRowCount, 0, SupplyListRowCount);

    sheet.setText(w.row(), ColumnA, QStringLiteral("РАССЧИТАННЫЕ ДАННЫЕ"));
    w.heading(ColumnA);
    w.nextRow();

    // Points into the input's listing, so nothing is copied. If several rows are checked the last
    // one wins; if none is, the line says that no supply is selected.
    const SupplyListRow *chosen = nullptr;
    for (int i = 0; i < scanned; ++i) {
        if (display.listing[static_cast<std::size_t>(i)].choiceChecked)
            chosen = &display.listing[static_cast<std::size_t>(i)];
    }
    sheet.setText(w.row(), ColumnA,
        chosen ? QStringLiteral("Резервированный источник питания:    ") + supplyText(*chosen)
               : QStringLiteral("Резервированный источник питания:  не выбран"));
    sheet.setBold(CellRange::cell(w.row(), ColumnA));
    w.nextRow();

    for (int i = 0; i < ResultRowCount; ++i) {
        const ResultRowTexts &cells = display.results[static_cast<std::size_t>(i)];
        sheet.setText(w.row(), ColumnA, resultCaption(i).toString());
        sheet.setText(w.row(), ColumnC, cells.standby);
        sheet.setText(w.row(), ColumnD, cells.alarm);
        w.band(ColumnD);
        sheet.setCentred(CellRange::line(w.row(), ColumnB, ColumnD));
        w.nextRow();
    }
    w.nextRow();

    sheet.setText(w.row(), ColumnA, display.caption);
    w.band(ColumnA);
    sheet.setBold(CellRange::cell(w.row(), ColumnA));
    w.widthCandidate(display.caption.size() + 5);
    w.nextRow();

    for (int i = 0; i < scanned; ++i) {
        const SupplyListRow &row = display.listing[static_cast<std::size_t>(i)];
        // The first row without a supply ends the list, even if more were scanned: with 10 scanned
        // and index 4 empty, only indexes 0 to 3 are printed.
        if (row.supplyLink.isEmpty())
            break;
        const QString text = supplyText(row);
        sheet.setText(w.row(), ColumnA, text);
        sheet.setText(w.row(), ColumnB, row.outputCell);
        sheet.setText(w.row(), ColumnC, row.capacityCell);
        sheet.setText(w.row(), ColumnD, row.interfaceCell);
        // The band reaches one column beyond the last text, and column D is left out of the
        // centring, unlike in the results above.
        w.band(ColumnE);
        sheet.setCentred(CellRange::line(w.row(), ColumnB, ColumnC));
        w.widthCandidate(text.size() + 5);
        w.nextRow();
    }
}

} // namespace

// Derives the time and load texts from stored settings; the two group captions are not filled here
// and remain for the caller. A time index without an entry gives an empty text.
ReportSettingsTexts settingsTextsOf(const ProjectSettings &settings)
{
    ReportSettingsTexts texts;
    texts.standbyTime = standbyTimeTexts().value(settings.standbyTimeIndex);
    texts.alarmTime = alarmTimeTexts().value(settings.alarmTimeIndex);
    texts.extraLoadStandby = QString::number(settings.extraLoadStandby);
    texts.extraLoadAlarm = QString::number(settings.extraLoadAlarm);
    return texts;
}

void buildReport(const ReportInput &input, ReportSheet &sheet)
{
    sheet.setSheetName(QStringLiteral("Список выбраных приборов"));
    // With an empty title the sheet's document title is not touched at all.
    if (!input.workspace.project.title.isEmpty())
        sheet.setDocumentTitle(input.workspace.project.title);
    sheet.setOrientation(PageOrientation::Landscape);
    sheet.setSideMargins(SideMarginInches, SideMarginInches);
    // Column A alone is 100 characters wide: without scaling, the currents would print on
    // pages of their own on most papers.
    sheet.setFitToPageWidth();

    Writer w(sheet);
    writeSettings(input, w);
    writeDevices(input, w);
    writeResults(input, w);
    // Has to follow all three sections, since each device name, detail line or supply text may
    // still have raised the maximum. It replaces the width set with the device heading.
    sheet.setColumnWidth(ColumnA, w.widthA());
}

} // namespace toko
