// tokobalans-cli report, run as a script would run it.

#include "calc/BatteryModel.h"
#include "project/ProjectFile.h"
#include "report/ReportExport.h"

#include "SheetReadBack.h"
#include "common/QtPrinters.h"
#include "common/RunCli.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

// The sample is a 24 V project; TOKO_SAMPLE_DIR is joined to the path as a string literal at
// compile time.
const QString Sample24V = QStringLiteral(TOKO_SAMPLE_DIR "/worked-24v.cnfg");

} // namespace

// Runs the command, then builds a second report through the library calls that stand for the
// window's steps, and compares the two files cell by cell.
TEST(CliReport, WritesTheSheetTheWindowWouldAfterOpenCalculateAndChoose)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("cli.xlsx"));
    const CliRun run = runCli({QStringLiteral("report"), Sample24V, out, QStringLiteral("--service-life"),
        QStringLiteral("2"), QStringLiteral("--temperature=5"), QStringLiteral("--choose"), QStringLiteral("3")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The same steps in the window: file opened, conditions accepted (over the file's), "Рассчитать",
    // row 3 picked.
    Workspace ws;
    // Set before the file is opened and the budget calculated, so that texts with decimals are
    // made with a comma, as in a Russian report.
    ws.decimalSeparator = QLatin1Char(',');
    ASSERT_EQ(
        openProjectFile(Sample24V, projectVersionTag(VersionNumber{TOKO_VERSION_MAJOR, TOKO_VERSION_MINOR, 0, 0}), ws),
        ProjectFileStatus::Ok);
    ProjectSettings &s = ws.project.settings;
    // Both numbers are list positions, not years or degrees: 2 gives "2 года" and 5 gives "+15°C",
    // as the checks on rows 7 and 6 show. They match the options given to the command.
    applyBatteryConditions(s, {2, 5});
    CalculateBudget(ws, true);
    ChooseSupply(ws, 3);
    // Row 3 must come with a battery box, so that the comparison also covers a supply line naming
    // both.
    ASSERT_GE(ws.display.listing[3].boxIndex, 0);
    const QString expectedPath = dir.filePath(QStringLiteral("window.xlsx"));
    ASSERT_TRUE(exportReport(
        ws, settingsTextsOf(s), expectedPath, QDateTime::currentDateTime(), QLocale(QLocale::Russian, QLocale::Russia))
                    .saved);

    const auto cli = readBack(out);
    const auto expected = readBack(expectedPath);
    ASSERT_TRUE(cli && expected);
    EXPECT_EQ(cli->text(7, 1), QStringLiteral("Время наработки: 2 года"));
    EXPECT_EQ(cli->text(6, 1), QStringLiteral("Средняя температура эксплуатации: t = +15°C"));
    EXPECT_TRUE(cli->text(1, 1).startsWith(QStringLiteral("Время формирования отчёта:    ")));
    EXPECT_EQ(cli->lastRow(), expected->lastRow());
    for (const auto &[key, cell] : expected->cells) {
        // A1 holds the time of the report, and the two reports are made at different moments.
        if (key != std::pair{1, 1}) {
            EXPECT_EQ(cli->at(key.first, key.second), cell) << key.first << ',' << key.second;
        }
    }
    // The loop visits just the expected cells; equal counts rule out extra ones in the command's
    // sheet.
    EXPECT_EQ(cli->cells.size(), expected->cells.size());
    EXPECT_EQ(cli->widths, expected->widths);
}

TEST(CliReport, RefusalsAndFailures)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("r.xlsx"));
    // Exit code 2 goes with arguments that are wrong in themselves, 1 with well-formed ones that
    // cannot be carried out. So 6 years, outside 0 to 5, gives 2, while row 20 gives 1.
    expectRefusals(QStringLiteral("report"),
        {
            {{Sample24V}, 2, QStringLiteral("нужны два файла")},
            {{Sample24V, out, out}, 2, QStringLiteral("лишний аргумент")},
            {{Sample24V, out, QStringLiteral("--choose")}, 2, QStringLiteral("нужно число")},
            {{Sample24V, out, QStringLiteral("--service-life=6")}, 2, QStringLiteral("от 0 до 5")},
            {{Sample24V, out, QStringLiteral("--json")}, 2, QStringLiteral("неизвестный параметр")},
            {{Sample24V, out, QStringLiteral("--choose"), QStringLiteral("20")}, 1, QStringLiteral("нет строки 20")},
            {{dir.filePath(QStringLiteral("missing.cnfg")), out}, 1, QString()},
            {{Sample24V, dir.filePath(QStringLiteral("no/such/folder.xlsx"))}, 1,
                QStringLiteral("Не удалось сохранить файл!")},
        });
    // After the whole table, the failed save included, the folder must hold no report.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}
