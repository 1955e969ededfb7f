/*
 * Lays out the site's workbook: a summary sheet, an equipment sheet and one sheet per group.
 * exportSiteReport adds the sheets in that order, has each filled through the ReportSheet
 * interface, and writes the file in a single save at the end. The builders work from top to bottom
 * with a running row number, and each helper that writes a varying number of rows returns the next
 * free row, so optional lines shift what follows them. Values and formatting go to the sheet in
 * separate calls, which add up in a cell.
 */
#include "report/SiteReport.h"

#include "model/NumberFormat.h"
#include "report/XlsxSheet.h"

#include <algorithm>

namespace toko {
namespace {

constexpr double SideMarginInches = 0.393700787401575; // 1 cm, as the group's report
// Counted in UTF-16 units, as QString::size() counts, so a surrogate pair uses two of the 31.
constexpr int MaxSheetNameLength = 31;
constexpr ReportColour WarningRed = 0xC00000;

void pageSetup(ReportSheet &sheet)
{
    sheet.setOrientation(PageOrientation::Landscape);
    sheet.setSideMargins(SideMarginInches, SideMarginInches);
    sheet.setFitToPageWidth();
}

void heading(ReportSheet &sheet, int row, int lastColumn)
{
    const CellRange range = CellRange::line(row, 1, lastColumn);
    sheet.setFontColour(range, ReportBlue);
    sheet.setBold(range);
    sheet.setFill(range, ReportWhite);
    sheet.setCentred(range);
}

// Light grey on odd sheet rows, white on even ones, as the group's report bands its lines.
void band(ReportSheet &sheet, int row, int lastColumn)
{
    sheet.setFill(CellRange::line(row, 1, lastColumn), row % 2 ? ReportLightGrey : ReportWhite);
}

// The lines that head both sheets; returns the first free row after a blank one.
int writeSiteHead(const SiteInfo &info, ReportSheet &sheet, int row)
{
    const std::pair<QString, QString> lines[] = {
        {QStringLiteral("Объект: "), info.name},
        {QStringLiteral("Шифр документа: "), info.documentCode},
        {QStringLiteral("Разработал: "), info.designer},
    };
    // An empty text takes no row, so the head is zero to three rows long. Starting at row 2 with
    // only a name and a designer, it fills rows 2 and 3 and returns 4.
    for (const auto &[caption, text] : lines) {
        if (text.isEmpty())
            continue;
        sheet.setText(row, 1, caption + text);
        ++row;
    }
    return row;
}

// Sheet columns count from 1, so the last column's number, 14, is also the column count. A new
// column goes before SummaryColumnCount, which must stay equal to the last one.
enum SummaryColumn {
    NumberColumn = 1,
    NameColumn,
    VoltageColumn,
    StandbyColumn,
    AlarmColumn,
    CapacityColumn,
    SupplyColumn,
    BatteriesColumn,
    ReserveColumn,
    HeatStandbyColumn,
    HeatAlarmColumn,
    MainsStandbyColumn,
    MainsAlarmColumn,
    NoteColumn,
    SummaryColumnCount = NoteColumn,
};

struct ColumnHead {
    const char16_t *title;
    double width;
};

// Entry c describes column c + 1, so the order must follow SummaryColumn. The array size comes
// from the enum: an entry forgotten at the end would still compile, with a null title and zero
// width.
const ColumnHead SummaryColumns[SummaryColumnCount] = {
    {u"№", 5},
    {u"Группа", 28},
    {u"U, В", 7},
    {u"I деж., А", 11},
    {u"I трев., А", 11},
    {u"Мин. емкость АКБ, А*ч", 13},
    {u"РИП", 22},
    {u"АКБ РИП и бокса", 34},
    {u"Время работы от АКБ, ч", 13},
    {u"Тепловыделение деж., Вт", 14},
    {u"Тепловыделение трев., Вт", 14},
    {u"Мощность от сети деж., ВА", 14},
    {u"Мощность от сети трев., ВА", 14},
    {u"Примечание", 22},
};

// Fills one row according to the group's state. NoRows leaves every figure blank, since there is
// nothing to calculate from. Other states get currents, capacity and heat, and Ready adds the
// supply, batteries, reserve time and mains power. Any state but Ready explains itself in red in
// the note column.
void writeSummaryLine(const GroupSummary &group, int number, QChar separator, ReportSheet &sheet, int row)
{
    // Figures go in as text, which keeps the given decimal separator and the rounding of
    // FormatResult whatever the spreadsheet's locale; the spreadsheet therefore does not treat
    // these cells as numbers.
    const auto figure = [&](int column, double value) { sheet.setText(row, column, FormatResult(value, separator)); };
    sheet.setInteger(row, NumberColumn, number);
    sheet.setText(row, NameColumn, group.name);
    sheet.setInteger(row, VoltageColumn, group.voltage);
    const bool calculated = group.state != GroupState::NoRows;
    if (calculated) {
        figure(StandbyColumn, group.standbyCurrent);
        figure(AlarmColumn, group.alarmCurrent);
        figure(CapacityColumn, group.minCapacity);
        figure(HeatStandbyColumn, group.heatStandby);
        figure(HeatAlarmColumn, group.heatAlarm);
    }
    if (group.state == GroupState::Ready) {
        sheet.setText(row, SupplyColumn, group.supplyName);
        sheet.setText(row, BatteriesColumn, group.batteriesText);
        sheet.setText(row, ReserveColumn, formatFixed(group.reserveHours, 1, separator));
        figure(MainsStandbyColumn, group.mainsStandby);
        figure(MainsAlarmColumn, group.mainsAlarm);
    } else {
        sheet.setText(row, NoteColumn, groupStateText(group.state));
        sheet.setFontColour(CellRange::cell(row, NoteColumn), WarningRed);
    }
    // The fill covers the whole row, blank cells included, and leaves the red font of a note in
    // place because fill and font colour are separate parts of a cell's style.
    band(sheet, row, SummaryColumnCount);
    sheet.setCentred(CellRange::line(row, VoltageColumn, CapacityColumn));
    sheet.setCentred(CellRange::line(row, ReserveColumn, MainsAlarmColumn));
}

int writeSummaryTotals(const SiteSummary &summary, QChar separator, ReportSheet &sheet, int row)
{
    const auto figure = [&](int column, double value) { sheet.setText(row, column, FormatResult(value, separator)); };
    // Captures row by reference, so it writes to whatever row is current when called; each call
    // has to come before the ++row that ends its line.
    const auto total = [&](const QString &caption) {
        sheet.setText(row, NameColumn, caption);
        sheet.setBold(CellRange::line(row, 1, SummaryColumnCount));
        sheet.setFill(CellRange::line(row, 1, SummaryColumnCount), ReportLightGrey);
        sheet.setCentred(CellRange::line(row, VoltageColumn, MainsAlarmColumn));
    };
    // Currents add up only over groups of one voltage.
    for (const int voltage : {12, 24}) {
        // A voltage that no group uses gets no line: a site with 24 V groups alone shows one
        // current total, not a row of zeros for 12 V.
        const bool any = std::any_of(summary.groups.begin(), summary.groups.end(),
            [voltage](const GroupSummary &g) { return g.voltage == voltage; });
        if (!any)
            continue;
        total(QStringLiteral("Итого %1 В").arg(voltage));
        sheet.setInteger(row, VoltageColumn, voltage);
        figure(StandbyColumn, voltage == 12 ? summary.standbyCurrent12V : summary.standbyCurrent24V);
        figure(AlarmColumn, voltage == 12 ? summary.alarmCurrent12V : summary.alarmCurrent24V);
        ++row;
    }
    // The current columns stay blank here because amperes at 12 V and 24 V cannot be added, while
    // heat and mains power can be summed across voltages.
    total(QStringLiteral("Итого по объекту"));
    figure(HeatStandbyColumn, summary.heatStandby);
    figure(HeatAlarmColumn, summary.heatAlarm);
    figure(MainsStandbyColumn, summary.mainsStandby);
    figure(MainsAlarmColumn, summary.mainsAlarm);
    ++row;
    sheet.setText(row, NameColumn,
        QStringLiteral("Групп с выбранным РИП: %1 из %2").arg(summary.readyGroups).arg(summary.groups.size()));
    ++row;
    if (summary.readyGroups < static_cast<int>(summary.groups.size())) {
        // Its supply's share is unknown until one is chosen.
        sheet.setText(
            row, NameColumn, QStringLiteral("Тепловыделение группы без выбранного РИП — только её оборудования."));
        ++row;
    }
    return row;
}

// Both parts are formatted from the full QDateTime: a long time format may include the time zone,
// which a bare QTime could not supply.
QString timeLine(const QDateTime &time, const QLocale &locale)
{
    return QStringLiteral("Время формирования отчёта:    ")
        + locale.toString(time, locale.dateFormat(QLocale::ShortFormat)) + QStringLiteral("  ")
        + locale.toString(time, locale.timeFormat(QLocale::LongFormat));
}

enum EquipmentColumn {
    PositionColumn = 1,
    EquipmentNameColumn,
    TypeColumn,
    SupplierColumn,
    UnitColumn,
    QuantityColumn,
    EquipmentNoteColumn,
    EquipmentColumnCount = EquipmentNoteColumn,
};

// Indexed by column - 1, in the order of EquipmentColumn; the titles from equipmentColumnTitles()
// have to follow the same order.
constexpr double EquipmentWidths[EquipmentColumnCount] = {6, 62, 32, 14, 8, 8, 28};

// What a sheet name cannot hold, as Excel and the writer check it.
bool forbiddenInSheetName(QChar c)
{
    static const QString Forbidden = QStringLiteral("[]:*?/\\");
    const char16_t unit = c.unicode();
    return Forbidden.contains(c) || unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || unit == 0xFFFE || unit == 0xFFFF;
}

} // namespace

// Starts from the number and appends the name one character at a time until the next would pass
// the limit. For index 2 the prefix "3. " takes three units and leaves 28 for the name.
QString groupSheetName(int index, QStringView groupName)
{
    const QString prefix = QString::number(index + 1) + QStringLiteral(". ");
    QString name = prefix;
    for (qsizetype i = 0; i < groupName.size(); ++i) {
        const QChar c = groupName[i];
        // A surrogate pair is copied whole or not at all. With 30 units already used it would make
        // 32, so the name ends at 30 rather than with half a character.
        if (c.isHighSurrogate() && i + 1 < groupName.size() && groupName[i + 1].isLowSurrogate()) {
            if (name.size() + 2 > MaxSheetNameLength)
                break;
            name += c;
            name += groupName[++i];
            continue;
        }
        if (name.size() + 1 > MaxSheetNameLength)
            break;
        // Half of a pair on its own has no valid UTF-8 form, so it is replaced before the name is
        // converted for the file.
        if (c.isSurrogate())
            name += QChar::ReplacementCharacter;
        else
            name += forbiddenInSheetName(c) ? QChar(u'_') : c;
    }
    // Excel refuses a name that ends in an apostrophe; a cut may leave trailing blanks.
    while (name.endsWith(u'\'') || name.endsWith(u' '))
        name.chop(1);
    // An empty name shows the case: "3. " loses its blank above and becomes "3.", one shorter than
    // the prefix. The loop cannot go further, as it stops at the dot.
    if (name.size() == prefix.size() - 1)
        name.chop(1); // "3." of a name with nothing left reads better as "3"
    return name;
}

void buildSiteSummarySheet(const SiteInfo &info, const SiteSummary &summary, QChar decimalSeparator,
    const QDateTime &time, const QLocale &locale, ReportSheet &sheet)
{
    sheet.setSheetName(SiteSummarySheetName);
    pageSetup(sheet);
    sheet.setText(1, 1, QStringLiteral("Сводка по группам электропитания"));
    sheet.setBold(CellRange::cell(1, 1));
    int row = writeSiteHead(info, sheet, 2);
    sheet.setText(row, 1, timeLine(time, locale));
    // Leaves one blank row before the table. With all three head texts in rows 2 to 4, the time is
    // in row 5, the headings in row 7 and the first group in row 8.
    row += 2;

    for (int c = 0; c < SummaryColumnCount; ++c) {
        sheet.setText(row, c + 1, QString::fromUtf16(SummaryColumns[c].title));
        sheet.setColumnWidth(c + 1, SummaryColumns[c].width);
    }
    heading(sheet, row, SummaryColumnCount);
    ++row;
    int number = 0;
    for (const GroupSummary &group : summary.groups)
        writeSummaryLine(group, ++number, decimalSeparator, sheet, row++);
    writeSummaryTotals(summary, decimalSeparator, sheet, row);
}

void buildSiteEquipmentSheet(const SiteInfo &info, const EquipmentList &equipment, ReportSheet &sheet)
{
    sheet.setSheetName(SiteEquipmentSheetName);
    pageSetup(sheet);
    sheet.setText(1, 1, QStringLiteral("Спецификация оборудования"));
    sheet.setBold(CellRange::cell(1, 1));
    int row = writeSiteHead(info, sheet, 2) + 1;

    const QStringList titles = equipmentColumnTitles();
    for (int c = 0; c < EquipmentColumnCount; ++c) {
        // value() gives an empty string for an index past the end, so a shorter title list leaves
        // blank headings instead of reading out of range.
        sheet.setText(row, c + 1, titles.value(c));
        sheet.setColumnWidth(c + 1, EquipmentWidths[c]);
    }
    heading(sheet, row, EquipmentColumnCount);
    ++row;

    // Section starts with a real value, so without this flag a list beginning with Supplies would
    // get no title above its first line.
    bool first = true;
    EquipmentSection section = EquipmentSection::Supplies;
    for (const EquipmentLine &line : equipment.lines) {
        // A title is written whenever the section changes, so the lines must arrive grouped by
        // section; a section that came back later would get its title again.
        if (first || line.section != section) {
            section = line.section;
            first = false;
            sheet.setText(row, EquipmentNameColumn, equipmentSectionTitle(section));
            sheet.setBold(CellRange::cell(row, EquipmentNameColumn));
            sheet.setCentred(CellRange::cell(row, EquipmentNameColumn));
            ++row;
        }
        sheet.setInteger(row, PositionColumn, line.position);
        sheet.setText(row, EquipmentNameColumn, line.name);
        sheet.setText(row, TypeColumn, line.type);
        sheet.setText(row, SupplierColumn, line.supplier);
        sheet.setText(row, UnitColumn, line.unit);
        sheet.setInteger(row, QuantityColumn, line.quantity);
        sheet.setText(row, EquipmentNoteColumn, line.note);
        // Banding follows the sheet row, not the position number, so a section title in between
        // also counts towards the alternation.
        band(sheet, row, EquipmentColumnCount);
        sheet.setCentred(CellRange::cell(row, PositionColumn));
        sheet.setCentred(CellRange::line(row, UnitColumn, QuantityColumn));
        ++row;
    }

    if (equipment.warnings.isEmpty())
        return;
    ++row;
    for (const QString &warning : equipment.warnings) {
        sheet.setText(row, EquipmentNameColumn, warning);
        sheet.setFontColour(CellRange::cell(row, EquipmentNameColumn), WarningRed);
        ++row;
    }
}

ReportResult exportSiteReport(const Site &site, const std::vector<CalculatedGroup> &groups, const QString &path,
    const QDateTime &now, const QLocale &locale)
{
    // The summary uses the first group's separator for all its figures; a site without groups
    // falls back to a comma.
    const QChar separator = groups.empty() ? QLatin1Char(',') : groups.front().workspace.decimalSeparator;
    XlsxWorkbook workbook;
    workbook.setDocumentTitle(site.info.name);
    buildSiteSummarySheet(site.info, summarizeSite(site, groups), separator, now, locale, workbook.addSheet());
    buildSiteEquipmentSheet(site.info, listSiteEquipment(site, groups), workbook.addSheet());
    // Entry g of both lists must describe the same group, because the name comes from one and the
    // calculation from the other. If the lengths differ, the surplus gets no sheet: 3 and 2 give
    // two.
    const std::size_t count = std::min(site.groups.size(), groups.size());
    for (std::size_t g = 0; g < count; ++g) {
        const Workspace &ws = groups[g].workspace;
        XlsxSheet &sheet = workbook.addSheet();
        buildReport(ReportInput{ws, settingsTextsOf(ws.project.settings), now, locale}, sheet);
        // Set after buildReport so that this name replaces any set there. Names must differ within
        // a workbook: libxlsxwriter refuses a duplicate, and one refused sheet makes the whole
        // save fail.
        sheet.setSheetName(groupSheetName(static_cast<int>(g), site.groups[g].name));
    }
    if (!workbook.save(path))
        return {false, QStringLiteral("Не удалось сохранить файл!")};
    return {true, {}};
}

} // namespace toko
