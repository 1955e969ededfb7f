// The site's workbook, read back from the saved file.

#include "report/SiteReport.h"
#include "model/NumberFormat.h"

#include "SheetReadBack.h"
#include "common/SampleSite.h"
#include "common/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

// One fixed time goes into both the site export and the single-group exports, so a time written
// into the sheets cannot make their cells differ.
const QDateTime ReportTime(QDate(2026, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
const QLocale Russian(QLocale::Russian, QLocale::Russia);

// The row whose cell in this column reads text; 0 when none does.
int rowWith(const ReadSheet &sheet, int column, const QString &text)
{
    // Rows count from 1, so 0 is free to mean not found. If a caller passes that 0 to text(), it
    // gets an empty string and its comparison fails.
    for (int row = 1; row <= sheet.lastRow(); ++row)
        if (sheet.text(row, column) == text)
            return row;
    return 0;
}

QString figure(double value)
{
    // The report holds these figures as text with a decimal comma. A numeric cell would come back
    // from text() with a point and not match.
    return FormatResult(value, u',');
}

// Declaration order matters: m_groups is calculated from m_site, so m_site has to be initialised
// first. GoogleTest builds a new fixture for each test, which gives each its own site and
// directory, and m_dir deletes the files when the test ends.
class SiteReportFile : public ::testing::Test {
protected:
    QString exported()
    {
        const QString path = m_dir.filePath(QStringLiteral("site.xlsx"));
        const ReportResult result = exportSiteReport(m_site, m_groups, path, ReportTime, Russian);
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. The
        // path is returned even after a failed save.
        EXPECT_TRUE(result.saved) << result.failureText.toStdString();
        return path;
    }

    Site m_site = threeGroupSite();
    std::vector<CalculatedGroup> m_groups = calculateSite(m_site, u',');
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SiteReportFile, SummaryLinesAndTotalsAreThoseOfTheSite)
{
    const QString path = exported();
    const std::optional<ReadSheet> sheet = readBack(path, 0);
    ASSERT_TRUE(sheet);
    // Two fixed sheets come first, then one per group in site order; the tests below rely on these
    // positions when they pass 1, 3 or g + 2 to readBack().
    EXPECT_EQ(sheet->sheetNames,
        QStringList({QStringLiteral("Сводка"), QStringLiteral("Спецификация"), QStringLiteral("1. Этаж 1"),
            QStringLiteral("2. Этаж 2"), QStringLiteral("3. Склад")}));
    EXPECT_EQ(sheet->documentTitle, m_site.info.name);
    EXPECT_EQ(sheet->orientation, QStringLiteral("landscape"));
    const QStringList head = sheet->columnA();
    EXPECT_TRUE(head.contains(QStringLiteral("Объект: Школа № 7, корпус Б")));
    EXPECT_TRUE(head.contains(QStringLiteral("Шифр документа: 12-2026-АПС")));
    EXPECT_TRUE(head.contains(QStringLiteral("Разработал: Иванова А. П.")));

    const SiteSummary summary = summarizeSite(m_site, m_groups);
    ASSERT_EQ(summary.groups.size(), 3u);
    for (std::size_t g = 0; g < summary.groups.size(); ++g) {
        const GroupSummary &expected = summary.groups[g];
        SCOPED_TRACE(expected.name.toStdString());
        // The row is found by the group's name, not computed, so lines added above the table do
        // not break the test. A missing name gives 0, which ends the test at the next check
        // instead of comparing blanks.
        const int row = rowWith(*sheet, 2, expected.name);
        ASSERT_GT(row, 0);
        EXPECT_EQ(sheet->at(row, 1).value.toDouble(), static_cast<double>(g + 1));
        EXPECT_EQ(sheet->at(row, 3).value.toDouble(), expected.voltage);
        EXPECT_EQ(sheet->text(row, 4), figure(expected.standbyCurrent));
        EXPECT_EQ(sheet->text(row, 5), figure(expected.alarmCurrent));
        EXPECT_EQ(sheet->text(row, 6), figure(expected.minCapacity));
        EXPECT_EQ(sheet->text(row, 7), expected.supplyName);
        EXPECT_EQ(sheet->text(row, 8), expected.batteriesText);
        EXPECT_EQ(sheet->text(row, 10), figure(expected.heatStandby));
        EXPECT_EQ(sheet->text(row, 14), groupStateText(expected.state));
    }
    // The two groups with a supply show it, the third says why it has none.
    EXPECT_EQ(summary.groups[1].state, GroupState::Ready);
    EXPECT_FALSE(sheet->text(rowWith(*sheet, 2, QStringLiteral("Этаж 2")), 7).isEmpty());
    EXPECT_EQ(sheet->text(rowWith(*sheet, 2, QStringLiteral("Этаж 2")), 9),
        formatFixed(summary.groups[1].reserveHours, 1, u','));
    EXPECT_EQ(summary.groups[2].state, GroupState::NoSupplyChosen);
    EXPECT_EQ(sheet->text(rowWith(*sheet, 2, QStringLiteral("Склад")), 14), QStringLiteral("РИП не выбран"));

    const int at12 = rowWith(*sheet, 2, QStringLiteral("Итого 12 В"));
    const int at24 = rowWith(*sheet, 2, QStringLiteral("Итого 24 В"));
    const int site = rowWith(*sheet, 2, QStringLiteral("Итого по объекту"));
    ASSERT_TRUE(at12 && at24 && site);
    EXPECT_EQ(sheet->text(at12, 4), figure(summary.standbyCurrent12V));
    EXPECT_EQ(sheet->text(at12, 5), figure(summary.alarmCurrent12V));
    EXPECT_EQ(sheet->text(at24, 4), figure(summary.standbyCurrent24V));
    EXPECT_EQ(sheet->text(at24, 5), figure(summary.alarmCurrent24V));
    EXPECT_EQ(sheet->text(site, 10), figure(summary.heatStandby));
    EXPECT_EQ(sheet->text(site, 11), figure(summary.heatAlarm));
    EXPECT_EQ(sheet->text(site, 12), figure(summary.mainsStandby));
    EXPECT_EQ(sheet->text(site, 13), figure(summary.mainsAlarm));
    // Groups 1 and 3 are the 12 V ones.
    EXPECT_EQ(summary.standbyCurrent12V, summary.groups[0].standbyCurrent + summary.groups[2].standbyCurrent);
    EXPECT_TRUE(sheet->at(site, 2).bold);
    // The line directly under the site total counts the supplies: groups 1 and 2 have one, group 3
    // does not.
    EXPECT_EQ(sheet->text(site + 1, 2), QStringLiteral("Групп с выбранным РИП: 2 из 3"));
}

TEST_F(SiteReportFile, EquipmentListHoldsEveryLineAndTheWarnings)
{
    const std::optional<ReadSheet> sheet = readBack(exported(), 1);
    ASSERT_TRUE(sheet);
    const EquipmentList equipment = listSiteEquipment(m_site, m_groups);
    ASSERT_FALSE(equipment.lines.empty());

    const int header = rowWith(*sheet, 1, equipmentColumnTitles().front());
    ASSERT_GT(header, 0);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(sheet->text(header, c + 1), equipmentColumnTitles().value(c));
    for (const EquipmentLine &line : equipment.lines) {
        SCOPED_TRACE(line.name.toStdString());
        int row = header + 1;
        // Looks for the line by its position number; an empty or non-numeric cell converts to 0.
        // If nothing matches, row stops at lastRow() + 1, which the ASSERT below turns into a
        // failure.
        while (row <= sheet->lastRow() && sheet->at(row, 1).value.toDouble() != line.position)
            ++row;
        ASSERT_LE(row, sheet->lastRow());
        EXPECT_EQ(sheet->text(row, 2), line.name);
        EXPECT_EQ(sheet->text(row, 3), line.type);
        EXPECT_EQ(sheet->text(row, 4), line.supplier);
        EXPECT_EQ(sheet->text(row, 5), line.unit);
        EXPECT_EQ(sheet->at(row, 6).value.toDouble(), line.quantity);
        EXPECT_EQ(sheet->at(row, 6).type, QStringLiteral("n"));
        EXPECT_EQ(sheet->text(row, 7), line.note);
    }
    // Being greater than header proves two things: the section title exists, since a missing one
    // gives 0, and it stands below the column titles.
    for (const EquipmentSection section :
        {EquipmentSection::Supplies, EquipmentSection::Batteries, EquipmentSection::Boxes, EquipmentSection::Devices})
        EXPECT_GT(rowWith(*sheet, 2, equipmentSectionTitle(section)), header)
            << equipmentSectionTitle(section).toStdString();

    // By hand: two panels on the first floor, three on the second, one in the store.
    int panels = 0;
    // Summed from the sheet rather than from equipment, so a mistake in listSiteEquipment() cannot
    // confirm itself. The name or the type column may hold the text, and a row where both do is
    // counted once. The expected sum is 2 + 3 + 1 = 6.
    for (int row = header + 1; row <= sheet->lastRow(); ++row)
        if (sheet->text(row, 2).contains(QStringLiteral("ВТ-ПКИ"))
            || sheet->text(row, 3).contains(QStringLiteral("ВТ-ПКИ")))
            panels += static_cast<int>(sheet->at(row, 6).value.toDouble());
    EXPECT_EQ(panels, 6);

    // The group with no supply chosen is the only one to give a warning. The count is checked
    // first because front() needs a non-empty list.
    ASSERT_EQ(equipment.warnings.size(), 1);
    EXPECT_TRUE(equipment.warnings.front().contains(QStringLiteral("Склад")));
    const int warning = rowWith(*sheet, 2, equipment.warnings.front());
    EXPECT_GT(warning, header);
    EXPECT_EQ(sheet->at(warning, 2).font, QStringLiteral("C00000"));
}

// Each group's sheet is the report its project alone would give.
TEST_F(SiteReportFile, GroupSheetsAreTheGroupsOwnReports)
{
    const QString path = exported();
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        SCOPED_TRACE(g);
        const Workspace &ws = m_groups[g].workspace;
        // The same file name serves for each group: readBack() has loaded the previous file into
        // memory by the time the next export overwrites it.
        const QString single = m_dir.filePath(QStringLiteral("group.xlsx"));
        ASSERT_TRUE(exportReport(ws, settingsTextsOf(ws.project.settings), single, ReportTime, Russian).saved);
        const std::optional<ReadSheet> alone = readBack(single);
        // The summary is sheet 0 and the equipment list sheet 1, so group g is sheet g + 2: the
        // first group is 2, the third is 4.
        const std::optional<ReadSheet> inSite = readBack(path, static_cast<int>(g) + 2);
        ASSERT_TRUE(alone && inSite);
        EXPECT_EQ(inSite->cells, alone->cells);
        EXPECT_EQ(inSite->widths, alone->widths);
        EXPECT_EQ(inSite->orientation, alone->orientation);
        EXPECT_EQ(inSite->fitToPage, alone->fitToPage);
    }
    // The chosen supplies are the ones the site keeps.
    const std::optional<ReadSheet> second = readBack(path, 3);
    ASSERT_TRUE(second);
    // Sheet 3 belongs to m_groups[1]. Its chosenRow has to be a valid row of listing, because a
    // negative value cast to size_t would index far out of range.
    EXPECT_TRUE(second->columnA().join(u'\n').contains(QStringLiteral("Резервированный источник питания:    ")
        + m_groups[1]
              .workspace.display.listing[static_cast<std::size_t>(m_groups[1].workspace.display.chosenRow)]
              .supplyLink));
}

TEST(SiteReportSheetNames, ValidDistinctAndNumbered)
{
    const QString emoji = QStringLiteral("\U0001F600");
    // index counts from 0, the printed number from 1. The number uses up part of the 31 units:
    // "10. " takes 4 and leaves 27 of the 40 letters. The emoji takes two units: after 26 letters
    // it just fits, 3 + 26 + 2 = 31, but after 27 it would need 32, so it is dropped whole and the
    // name ends at 30. A blank name leaves the bare number, a closing apostrophe is dropped, and
    // characters a sheet name may not hold become underscores, one for one.
    const struct {
        int index;
        QString name;
        QString sheet;
    } cases[] = {
        {0, QStringLiteral("Этаж 1"), QStringLiteral("1. Этаж 1")},
        {2, QStringLiteral("Подвал [тех]/склад: *?\\"), QStringLiteral("3. Подвал _тех__склад_ ___")},
        {9, QString(40, u'я'), QStringLiteral("10. ") + QString(27, u'я')},
        {0, QString(), QStringLiteral("1")},
        {4, QStringLiteral("   "), QStringLiteral("5")},
        {0, QStringLiteral("O'"), QStringLiteral("1. O")},
        {0, QString(26, u'a') + emoji, QStringLiteral("1. ") + QString(26, u'a') + emoji},
        {0, QString(27, u'a') + emoji, QStringLiteral("1. ") + QString(27, u'a')}, // a pair is never cut
        {0,
            QStringLiteral("a\tb\x01"
                           "c"),
            QStringLiteral("1. a_b_c")},
        {0, QStringLiteral("Сводка"), QStringLiteral("1. Сводка")},
    };
    for (const auto &c : cases) {
        const QString name = groupSheetName(c.index, c.name);
        EXPECT_EQ(name, c.sheet) << c.name.toStdString();
        // 31 is the longest sheet name a workbook may have; size() counts UTF-16 units, not
        // visible characters.
        EXPECT_LE(name.size(), 31);
    }
}

// Names a spreadsheet would refuse or take as one sheet still give a workbook, each group its
// own sheet.
TEST(SiteReportSheetNames, CollidingGroupNamesStillSave)
{
    Site site;
    // Two equal names, two that become equal once cut, and names that match the fixed sheets, the
    // last one only when case is ignored. The number in front keeps them apart: the long ones
    // become "3. " and "4. " followed by 28 letters.
    for (const QString &name : {QStringLiteral("Сводка"), QStringLiteral("Сводка"), QString(40, u'Б'),
             QString(40, u'Б') + u'x', QStringLiteral("спецификация")})
        site.groups.push_back({name, {}, {}});
    const std::vector<CalculatedGroup> groups = calculateSite(site, u',');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.xlsx"));
    ASSERT_TRUE(exportSiteReport(site, groups, path, ReportTime, Russian).saved);
    const std::optional<ReadSheet> sheet = readBack(path);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->sheetNames.size(), 7);
    QStringList lower;
    for (const QString &name : sheet->sheetNames)
        lower << name.toLower();
    // Spreadsheets take names differing only in case as the same, so the lowered names have to be
    // distinct. A duplicate would bring the count below 7, which is two fixed sheets and five
    // groups.
    lower.removeDuplicates();
    EXPECT_EQ(lower.size(), 7) << sheet->sheetNames.join(u'|').toStdString();
}

TEST(SiteReportSave, AFailedSaveLeavesTheEarlierFile)
{
    const Site site = threeGroupSite();
    const std::vector<CalculatedGroup> groups = calculateSite(site, u',');
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("open-elsewhere.xlsx"));
    test_files::writeAll(earlier, "in use");
    {
        // The lock object lives until the inner block closes, before the contents are read back
        // below.
        const test_files::ForeignLock lock(earlier);
        const ReportResult result = exportSiteReport(site, groups, earlier, ReportTime, Russian);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.failureText, QStringLiteral("Не удалось сохранить файл!"));
    }
    EXPECT_EQ(test_files::readAll(earlier), QByteArray("in use"));
    EXPECT_FALSE(
        exportSiteReport(site, groups, dir.filePath(QStringLiteral("no/such/folder.xlsx")), ReportTime, Russian).saved);
}
