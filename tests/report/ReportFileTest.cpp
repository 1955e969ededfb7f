/*
 * Exports workspaces to a temporary xlsx file, reads the file back and compares texts, types,
 * fills and layout with what is expected. Tests fill a Workspace through addRow, refresh the rows
 * after editing them and, where results matter, run CalculateBudget before ChooseSupply. The
 * fixture's exported() then does the writing and reading, and expectLine and expectHeading check
 * whole rows of the result. Row numbers carry much of the meaning: the settings block decides
 * where the devices start, and each block after that moves with the length of the one before.
 */
#include "model/NumberFormat.h"
#include "report/ReportExport.h"

#include "SheetReadBack.h"
#include "catalogue/AddressableCatalogue.h"
#include "catalogue/SupplyCatalogue.h"
#include "common/QtPrinters.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <variant>

using namespace toko;

namespace {

// These are positions in the device catalogue, as addDevice takes them. The tests rely on the kind
// of detail lines each one produces, so a change in the catalogue's order means changing these
// numbers too.
constexpr int FixedDevice = 1; // "Пульт контроля и индикации ВТ-ПКИ"
constexpr int TwentyLoop = 15;
constexpr int TenLoop = 19;
constexpr int FourLoop = 20;
constexpr int LineController = 45;
constexpr int UserDevice = 84;

// Colours are written as the six hex digits that the read-back cells give.
const QString Grey = QStringLiteral("EAEAEA");
const QString White = QStringLiteral("FFFFFF");
const QString Blue = QStringLiteral("0000FF");

// The colour depends on the sheet row, not on the position within a block: row 9 is grey and row
// 10 white, whichever device stands there.
QString band(int row)
{
    return row % 2 ? Grey : White;
}

// The reference points into the selection's rows. Callers finish with it before they add the next
// row, so it need not outlive a change of the container.
SelectedDevice &addRow(Workspace &ws, int catalogueIndex, int quantity = 1)
{
    const AddOutcome added = addDevice(ws.project, catalogueIndex, quantity);
    EXPECT_NE(added.result, AddResult::Refused) << catalogueIndex;
    return ws.project.selection.rows.at(static_cast<std::size_t>(added.row));
}

// The fixed time, UTC zone and Russian locale make the first line repeatable. Repeated exports in
// one test write over the same file, so a ReadSheet is a copy of what was read, not a view of the
// file.
class ReportFile : public ::testing::Test {
protected:
    ReadSheet exported(const Workspace &ws) { return exported(ws, settingsTextsOf(ws.project.settings)); }

    ReadSheet exported(const Workspace &ws, const ReportSettingsTexts &texts)
    {
        const QString path = m_dir.filePath(QStringLiteral("report.xlsx"));
        const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
        const ReportResult result = exportReport(ws, texts, path, time, QLocale(QLocale::Russian, QLocale::Russia));
        // Not an ASSERT, since googletest's fatal checks cannot be used in a function that returns
        // a value. After a failure the function goes on and returns an empty sheet if nothing can
        // be read.
        EXPECT_TRUE(result.saved) << result.failureText.toStdString();
        return readBack(path).value_or(ReadSheet{});
    }

    QTemporaryDir m_dir;
};

// One line of the sheet: A..D (B a quantity, a text or nothing), the last banded column and
// the centred columns.
struct Line {
    int row;
    QString a;
    // The kind held also sets the cell type expected: an int must be stored as a number, a QString
    // as a shared string, and monostate means a cell without a value.
    std::variant<std::monostate, int, QString> b;
    QString c;
    QString d;
    // Columns after this one must have no fill; 4 means A to D are banded, and 0 means the row has
    // no band.
    int bandedTo;
    QString centred; // column letters
};

// Checks values in A to D, and fill, centring and boldness in A to E. Column E is included so that
// a band running too far is noticed.
void expectLine(const ReadSheet &sheet, const Line &line)
{
    SCOPED_TRACE("row " + std::to_string(line.row));
    EXPECT_EQ(sheet.text(line.row, 1), line.a);
    // An empty text reads the same whether the cell is absent or blank, so the type is checked
    // just for lines with a text.
    if (!line.a.isEmpty()) {
        EXPECT_EQ(sheet.at(line.row, 1).type, QStringLiteral("s"));
    }
    const ReadCell b = sheet.at(line.row, 2);
    if (const int *quantity = std::get_if<int>(&line.b)) {
        EXPECT_EQ(b.type, QStringLiteral("n"));
        EXPECT_EQ(b.value.toInt(), *quantity);
    } else if (const QString *text = std::get_if<QString>(&line.b)) {
        EXPECT_EQ(b.type, QStringLiteral("s"));
        EXPECT_EQ(b.value.toString(), *text);
    } else {
        EXPECT_FALSE(b.value.isValid());
    }
    EXPECT_EQ(sheet.text(line.row, 3), line.c);
    EXPECT_EQ(sheet.text(line.row, 4), line.d);
    for (int column = 1; column <= 5; ++column) {
        const ReadCell cell = sheet.at(line.row, column);
        SCOPED_TRACE("column " + std::to_string(column));
        EXPECT_EQ(cell.fill, column <= line.bandedTo ? band(line.row) : QString());
        // Turns the column number into its letter: 2 gives 'A' + 2 - 1, which is 'B', so "BCD"
        // expects columns 2 to 4 to be centred and 1 and 5 not.
        EXPECT_EQ(cell.centred, line.centred.contains(QChar(u'A' + column - 1)));
        EXPECT_FALSE(cell.bold);
    }
}

// A heading is white even on an odd row, so it stands outside the banding that expectLine checks.
void expectHeading(const ReadSheet &sheet, int row, int lastColumn)
{
    for (int column = 1; column <= lastColumn; ++column) {
        const ReadCell cell = sheet.at(row, column);
        SCOPED_TRACE("heading row " + std::to_string(row) + " column " + std::to_string(column));
        EXPECT_TRUE(cell.bold);
        EXPECT_EQ(cell.font, Blue);
        EXPECT_EQ(cell.fill, White);
        EXPECT_TRUE(cell.centred);
    }
    // The white fill has to end with the heading; the next cell carries none.
    EXPECT_TRUE(sheet.at(row, lastColumn + 1).fill.isEmpty());
}

} // namespace

struct SettingsCase {
    const char *name;
    int voltage;
    // The index fields are positions in the lists of choices, not hours or degrees: temperature
    // index 7 stands for +25°C, and standby index 14 for 24 hours.
    int serviceLifeIndex;
    int temperatureIndex;
    int standbyTimeIndex;
    int alarmTimeIndex;
    int extraStandby;
    int extraAlarm;
    QStringList lines; // rows 2 and on, up to the empty row before the devices
    // Sheet row of the device heading, counted from 1. It is 8 without a service life line and 9
    // with one.
    int headerRow;
    // googletest finds this by name and prints the case's name instead of the bytes of the object.
    friend void PrintTo(const SettingsCase &c, std::ostream *os) { *os << c.name; }
};

class ReportSettings : public ReportFile, public ::testing::WithParamInterface<SettingsCase> { };

TEST_P(ReportSettings, BlockOneAndWhereBlockTwoStarts)
{
    const SettingsCase &param = GetParam();
    Workspace ws;
    ProjectSettings &s = ws.project.settings;
    s.supplyVoltage = param.voltage;
    s.serviceLifeIndex = param.serviceLifeIndex;
    // The index and its text are separate fields, so setting one does not set the other. Both are
    // filled here to agree.
    s.serviceLifeText = serviceLifeTexts().value(param.serviceLifeIndex);
    s.temperatureIndex = param.temperatureIndex;
    s.temperatureText = temperatureTexts().value(param.temperatureIndex);
    s.standbyTimeIndex = param.standbyTimeIndex;
    s.alarmTimeIndex = param.alarmTimeIndex;
    s.extraLoadStandby = param.extraStandby;
    s.extraLoadAlarm = param.extraAlarm;
    addRow(ws, FixedDevice);
    refreshAllRows(ws.project);

    const ReadSheet sheet = exported(ws);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("Время формирования отчёта:    05.03.2024  14:07:09 UTC"));
    EXPECT_TRUE(sheet.at(1, 1).bold);
    EXPECT_EQ(sheet.at(1, 1).fill, White);
    EXPECT_TRUE(sheet.at(2, 1).fill.isEmpty());
    // Element 0 of the column is row 1. With the heading on row 8, mid(1, 6) takes rows 2 to 7,
    // which are five settings lines and the empty row.
    EXPECT_EQ(sheet.columnA().mid(1, param.headerRow - 2), param.lines);

    const int header = param.headerRow;
    EXPECT_EQ(sheet.text(header - 1, 1), QString());
    EXPECT_EQ(sheet.text(header, 1), QStringLiteral("ВЫБРАННЫЕ ПРИБОРЫ"));
    EXPECT_EQ(sheet.text(header, 2), QStringLiteral("КОЛ."));
    EXPECT_EQ(sheet.text(header, 3), QStringLiteral("I деж."));
    EXPECT_EQ(sheet.text(header, 4), QStringLiteral("I трев."));
    expectHeading(sheet, header, 4);
    // The band follows the sheet row: grey on row 9, white on row 10.
    EXPECT_EQ(sheet.at(header + 1, 1).fill, header + 1 == 9 ? Grey : White);
    EXPECT_EQ(sheet.text(header + 1, 1), QStringLiteral("Пульт контроля и индикации ВТ-ПКИ"));
}

// Service life index 0 prints no line of its own, while index 3 adds "Время наработки: 3 года" and
// pushes the devices down a row. The two cases therefore put the first device on a grey and on a
// white row.
INSTANTIATE_TEST_SUITE_P(Cases, ReportSettings,
    ::testing::Values(
        SettingsCase{"Defaults", 12, 0, 7, 14, 2, 0, 0,
            {QStringLiteral("Напряжение питания = 12 В"),
                QStringLiteral("Время резервирования = 24 часа в дежурном режиме + 1 час в режиме тревоги"),
                QStringLiteral("Доп. нагрузка в дежурном режиме = 0 мА"),
                QStringLiteral("Доп. нагрузка в режиме тревоги = 0 мА"),
                QStringLiteral("Средняя температура эксплуатации: t = +25°C"), QString()},
            8},
        SettingsCase{"ServiceLifeChosen", 24, 3, 1, 3, 1, 120, 2500,
            {QStringLiteral("Напряжение питания = 24 В"),
                QStringLiteral("Время резервирования = 4 часа в дежурном режиме + 30 минут в режиме тревоги"),
                QStringLiteral("Доп. нагрузка в дежурном режиме = 120 мА"),
                QStringLiteral("Доп. нагрузка в режиме тревоги = 2500 мА"),
                QStringLiteral("Средняя температура эксплуатации: t = -5°C"), QStringLiteral("Время наработки: 3 года"),
                QString()},
            9}),
    [](const auto &info) { return std::string(info.param.name); });

// The texts are passed beside the workspace, whose settings stay untouched here. The sheet must
// print "0012" as typed, not the number 12 made from it, and take the caption from the same texts.
TEST_F(ReportFile, SettingsLinesShowTheControlsTextsAsTheyStand)
{
    Workspace ws;
    ReportSettingsTexts texts = settingsTextsOf(ws.project.settings);
    texts.extraLoadStandby = QStringLiteral("0012"); // typed with leading zeros
    texts.voltageGroupCaption = QStringLiteral("Питание");
    const QStringList column = exported(ws, texts).columnA();
    EXPECT_EQ(column.value(1), QStringLiteral("Питание = 12 В"));
    EXPECT_EQ(column.value(3), QStringLiteral("Доп. нагрузка в дежурном режиме = 0012 мА"));
}

TEST_F(ReportFile, PageSetupSheetNameAndColumnWidths)
{
    Workspace ws;
    const ReadSheet sheet = exported(ws);
    EXPECT_EQ(sheet.sheetNames, QStringList{QStringLiteral("Список выбраных приборов")});
    EXPECT_EQ(sheet.orientation, QStringLiteral("landscape"));
    EXPECT_TRUE(sheet.fitToPage);
    EXPECT_EQ(sheet.fitToWidth, 1);
    // In the xlsx format a height of 0 leaves the number of pages down open, so the sheet is
    // fitted to one page across and may run on below.
    EXPECT_EQ(sheet.fitToHeight, 0);
    // Margins are stored in inches: 1 cm is 1 / 2.54 = 0.3937 inch.
    EXPECT_NEAR(sheet.leftMargin, 0.393700787401575, 1e-12);
    EXPECT_NEAR(sheet.rightMargin, 0.393700787401575, 1e-12);
    // Widths in character units; the file adds the cell padding (under one character).
    const QMap<QString, double> expected{{"A", 100}, {"B", 10}, {"C", 13}, {"D", 16}};
    // Comparing the keys also shows that no column beyond D was given a width.
    ASSERT_EQ(sheet.widths.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        EXPECT_GE(sheet.widths[it.key()], it.value()) << it.key().toStdString();
        EXPECT_LT(sheet.widths[it.key()], it.value() + 1) << it.key().toStdString();
    }
}

// The project's title goes into the document properties, not onto the sheet; characters XML
// cannot carry are left out.
TEST_F(ReportFile, TitleIsTheDocumentTitle)
{
    Workspace ws;
    addRow(ws, FixedDevice);
    const ReadSheet untitled = exported(ws);
    EXPECT_TRUE(untitled.documentTitle.isEmpty());
    // In the second case U+0001, the line feed and U+FFFF all disappear, and the ordinary space
    // stays, which leaves "Щит 1В".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Склад № 2 <щит> & «Север»"), QStringLiteral("Склад № 2 <щит> & «Север»")},
        {QStringLiteral("Щит\u0001 1\nВ") + QChar(0xFFFF), QStringLiteral("Щит 1В")},
    };
    for (const auto &[title, shown] : cases) {
        setProjectTitle(ws.project, title);
        const ReadSheet sheet = exported(ws);
        EXPECT_EQ(sheet.documentTitle, shown);
        // The whole cell map is compared with that of the untitled export, so a title that reached
        // the sheet or shifted a row would show.
        EXPECT_EQ(sheet.cells, untitled.cells) << title.toStdString();
    }
}

// Covers devices with and without detail lines in one selection: a line controller with three
// kinds of addressable device, three loop devices, one of them with relays, and two user devices
// named like formulas.
TEST_F(ReportFile, DeviceLinesWithTheirDetailLines)
{
    Workspace ws;
    addRow(ws, FixedDevice, 3);
    SelectedDevice &line = addRow(ws, LineController, 2);
    // The type and quantity lists run in parallel, and the count tells how many entries are in
    // use. Entry 1, for example, is five devices of type 24.
    line.lineCount = 3;
    line.lineDeviceType = {0, 24, 55};
    line.lineDeviceQty = {2, 5, 7};
    addRow(ws, TwentyLoop).loopCurrent = 12.5;
    addRow(ws, TenLoop).loopCurrent = 3;
    SelectedDevice &fourLoop = addRow(ws, FourLoop);
    fourLoop.loopCurrent = 7.25;
    fourLoop.relayIndex = 2;
    addRow(ws, UserDevice).displayName = QStringLiteral("=1+1");
    addRow(ws, UserDevice).displayName = QStringLiteral("=HYPERLINK(\"https://veltan.example/\";\"x\")");
    refreshAllRows(ws.project);
    const auto &rows = ws.project.selection.rows;
    // Takes the sheet row and the position in the selection. The rows are read after
    // refreshAllRows, so the expected currents are the refreshed ones, formatted with a comma.
    auto device = [&rows](int row, std::size_t index) {
        const SelectedDevice &d = rows[index];
        return Line{row, d.displayName, d.quantity, formatCurrent(d.unitStandby, u',') + " А",
            formatCurrent(d.unitAlarm, u',') + " А", 4, "BCD"};
    };
    auto entry = [](int row, int type, int quantity) {
        return Line{row, "     + " + addressableDevice(type).name.toString(), quantity, {}, {}, 4, "B"};
    };

    const ReadSheet sheet = exported(ws);
    // Seven devices and seven detail lines (3 + 1 + 1 + 2) fill rows 9 to 22. The details of the
    // four-loop device are banded to column B, the others to D. Row 23 is the empty row before the
    // results.
    const Line expected[] = {
        device(9, 0),
        device(10, 1),
        entry(11, 0, 2),
        entry(12, 24, 5),
        entry(13, 55, 7),
        device(14, 2),
        {15, "       Ток потребления от ШС = 12,50 мА", {}, {}, {}, 4, "B"},
        device(16, 3),
        {17, "       Ток потребления от ШС = 3,00 мА", {}, {}, {}, 4, "B"},
        device(18, 4),
        {19, "       Ток потребления от ШС = 7,25 мА", {}, {}, {}, 2, "B"},
        {20, "       Количество включеных реле = 2", {}, {}, {}, 2, "B"},
        device(21, 5),
        device(22, 6),
        {23, {}, {}, {}, {}, 0, {}},
    };
    for (const Line &l : expected)
        expectLine(sheet, l);
    // Fixed texts beside the computed ones, because the expected lines above take names and
    // currents from the same data the export uses.
    EXPECT_EQ(sheet.text(9, 1), QStringLiteral("Пульт контроля и индикации ВТ-ПКИ"));
    EXPECT_EQ(sheet.text(9, 3), QStringLiteral("0,045 А"));
    // The user's own names stay texts, never formulas.
    EXPECT_EQ(sheet.text(21, 1), QStringLiteral("=1+1"));
    EXPECT_EQ(sheet.text(22, 1), QStringLiteral("=HYPERLINK(\"https://veltan.example/\";\"x\")"));
    EXPECT_EQ(sheet.formulas, 0);
    EXPECT_EQ(sheet.text(24, 1), QStringLiteral("РАССЧИТАННЫЕ ДАННЫЕ"));
}

TEST_F(ReportFile, EmptySelectionBeforeAnyCalculation)
{
    Workspace ws;
    // Left-overs beyond the rows scanned are not reported: before a calculation none are scanned.
    ws.display.listing[0].supplyLink = QStringLiteral("ВТ-ИП 12-1 ОК");
    ws.display.listing[0].choiceChecked = true;

    const ReadSheet sheet = exported(ws);
    QStringList expected{QStringLiteral("ВЫБРАННЫЕ ПРИБОРЫ"), QString(), QStringLiteral("РАССЧИТАННЫЕ ДАННЫЕ"),
        QStringLiteral("Резервированный источник питания:  не выбран")};
    // Rows 12 to 17 carry the result captions even though nothing has been calculated. With the
    // title on row 10, the supply line on 11 and an empty row 18, the listing's caption ends the
    // sheet on row 19.
    for (int i = 0; i < ResultRowCount; ++i)
        expected << resultCaption(i).toString();
    expected << QString() << normalListingCaption().toString();
    EXPECT_EQ(sheet.columnA().mid(7), expected);
    EXPECT_EQ(sheet.lastRow(), 19);

    // With one column to check, this also shows that the heading's fill stops before B, unlike the
    // four-column device heading.
    expectHeading(sheet, 10, 1);
    EXPECT_TRUE(sheet.at(11, 1).bold);
    EXPECT_TRUE(sheet.at(11, 1).fill.isEmpty());
    for (int row = 12; row <= 17; ++row)
        expectLine(sheet, {row, resultCaption(row - 12).toString(), {}, {}, {}, 4, "BCD"});
    EXPECT_TRUE(sheet.at(19, 1).bold);
    EXPECT_EQ(sheet.at(19, 1).fill, Grey);
    EXPECT_TRUE(sheet.at(19, 2).fill.isEmpty());
}

TEST_F(ReportFile, ChosenSupplyWithItsBoxResultsAndListing)
{
    Workspace ws;
    ws.project.settings.extraLoadStandby = 500;
    ws.project.settings.extraLoadAlarm = 500;
    ws.project.settings.standbyTimeIndex = 15;
    addRow(ws, FixedDevice);
    refreshAllRows(ws.project);
    CalculateBudget(ws, true);
    // More than five rows are needed because the test picks the one at index 5. That row must use
    // box 0, whose name the expected supply line contains.
    const int listed = listedSupplyCount(ws.display);
    ASSERT_GT(listed, 5);
    const SupplyListRow &chosen = ws.display.listing[5];
    ASSERT_EQ(chosen.boxIndex, 0);
    ChooseSupply(ws, 5);

    const ReadSheet sheet = exported(ws);
    // The heading is on row 8, the single device on 9 and an empty row on 10.
    const int title = 11;
    EXPECT_EQ(sheet.text(title, 1), QStringLiteral("РАССЧИТАННЫЕ ДАННЫЕ"));
    EXPECT_EQ(sheet.text(title + 1, 1),
        QStringLiteral("Резервированный источник питания:    ") + chosen.supplyLink + " + "
            + batteryBox(0).name.toString());
    EXPECT_TRUE(sheet.at(title + 1, 1).bold);
    for (int i = 0; i < ResultRowCount; ++i) {
        const ResultRowTexts &cells = ws.display.results[static_cast<std::size_t>(i)];
        expectLine(sheet, {title + 2 + i, resultCaption(i).toString(), {}, cells.standby, cells.alarm, 4, "BCD"});
    }
    // Makes sure the loop above compared at least one real value, since two empty texts would
    // match as well.
    EXPECT_FALSE(ws.display.results[MainsPowerRow].alarm.isEmpty());

    // Six result lines take rows 13 to 18 and row 19 is empty, so the caption is on 11 + 9 = 20.
    const int caption = title + 9;
    EXPECT_EQ(sheet.text(caption, 1), normalListingCaption().toString());
    for (int i = 0; i < listed; ++i) {
        const SupplyListRow &row = ws.display.listing[static_cast<std::size_t>(i)];
        const QString a
            = row.boxIndex >= 0 ? row.supplyLink + " + " + batteryBox(row.boxIndex).name.toString() : row.supplyLink;
        // Unlike device lines, a listing row is banded to column E, and its column B is a text
        // rather than a number.
        expectLine(sheet, {caption + 1 + i, a, row.outputCell, row.capacityCell, row.interfaceCell, 5, "BC"});
    }
    EXPECT_EQ(sheet.lastRow(), caption + listed);
}

TEST_F(ReportFile, CalculatedButNothingChosen)
{
    Workspace ws;
    addRow(ws, FixedDevice);
    refreshAllRows(ws.project);
    CalculateBudget(ws, true);
    ASSERT_GT(listedSupplyCount(ws.display), 0);
    EXPECT_EQ(exported(ws).text(12, 1), QStringLiteral("Резервированный источник питания:  не выбран"));
}

// After a calculation the scanned rows cover the whole 24 V list, but the report ends at the first
// row without a supply. Here indices 0 to 2 are listed and index 3 is the gap, so the text put at
// index 4 must not appear and the last row is 20 + 3 = 23.
TEST_F(ReportFile, ListingStopsAtTheFirstEmptyRow)
{
    Workspace ws;
    ProjectSettings &s = ws.project.settings;
    s.supplyVoltage = 24;
    s.extraLoadStandby = 400;
    s.extraLoadAlarm = 500;
    s.standbyTimeIndex = 17;
    s.alarmTimeIndex = 6;
    addRow(ws, FixedDevice);
    refreshAllRows(ws.project);
    CalculateBudget(ws, true);
    ASSERT_EQ(ws.display.scannedRowCount, PowerSupplies24VCount);
    ASSERT_EQ(listedSupplyCount(ws.display), 3);
    ws.display.listing[4].supplyLink = QStringLiteral("не показывается"); // past the gap

    const ReadSheet sheet = exported(ws);
    const int caption = 20;
    EXPECT_EQ(sheet.text(caption, 1), normalListingCaption().toString());
    EXPECT_EQ(sheet.lastRow(), caption + 3);
    EXPECT_EQ(sheet.text(caption + 3, 1), ws.display.listing[2].supplyLink);
}

struct WidthCase {
    const char *name;
    int captionLength; // 0: the normal caption
    // A non-zero length replaces the supply name in listing row 1, and boxIndex then applies to
    // that row; -1 stands for no box.
    int supplyLinkLength; // 0: as calculated
    int boxIndex;
    double expectedA;
    friend void PrintTo(const WidthCase &c, std::ostream *os) { *os << c.name; }
};

class ReportWidth : public ReportFile, public ::testing::WithParamInterface<WidthCase> { };

// Width follows the longest candidate plus 5, with 100 as the least: a caption of 120 gives 125
// and a supply of 110 gives 115. With a box, the " + " adds 3 and the box name its own length. The
// overrides come after CalculateBudget, so that the calculation does not replace them.
TEST_P(ReportWidth, ColumnAFitsTheLongestCandidate)
{
    const WidthCase &param = GetParam();
    Workspace ws;
    addRow(ws, FixedDevice);
    // A user's long name does not widen the column: the catalogue's name counts.
    addRow(ws, UserDevice).displayName = QString(140, u'Ж');
    refreshAllRows(ws.project);
    CalculateBudget(ws, true);
    if (param.captionLength)
        ws.display.caption = QString(param.captionLength, u'Ш');
    if (param.supplyLinkLength) {
        ws.display.listing[1].supplyLink = QString(param.supplyLinkLength, u'Щ');
        ws.display.listing[1].boxIndex = param.boxIndex;
    }
    // The upper bound leaves less than one character for the padding. The user's name of 140
    // characters would give at least 145 and fail it.
    const double width = exported(ws).widths.value(QStringLiteral("A"));
    EXPECT_GE(width, param.expectedA);
    EXPECT_LT(width, param.expectedA + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportWidth,
    ::testing::Values(WidthCase{"AtLeast100", 0, 0, -1, 100}, WidthCase{"LongCaption", 120, 0, -1, 125},
        WidthCase{"LongSupply", 0, 110, -1, 115},
        WidthCase{"LongSupplyWithBox", 0, 110, 1, 113.0 + double(batteryBox(1).name.size()) + 5}),
    [](const auto &info) { return std::string(info.param.name); });
