// tokobalans-cli site-report, run as a script would run it.

#include "project/ProjectCodec.h"
#include "report/SiteReport.h"
#include "site/SiteFile.h"

#include "SheetReadBack.h"
#include "common/RunCli.h"
#include "common/SampleSite.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

// Built from the major and minor numbers with the last two parts zero. Writing the site and
// reading it for the expected messages use the same tag.
double versionTag()
{
    return projectVersionTag(VersionNumber{TOKO_VERSION_MAJOR, TOKO_VERSION_MINOR, 0, 0});
}

} // namespace

// The site goes to the command through a file, while the expected workbook is made straight from
// the object in memory. A difference can therefore come from the site file's round trip as well as
// from the command.
TEST(CliSiteReport, WritesTheWorkbookTheWindowWouldOfTheSavedSite)
{
    QTemporaryDir dir;
    const QString sitePath = dir.filePath(QStringLiteral("школа.tbsite"));
    const Site site = threeGroupSite();
    ASSERT_EQ(writeSiteFile(sitePath, site, versionTag()), SiteFileStatus::Ok);
    const QString out = dir.filePath(QStringLiteral("cli.xlsx"));
    const CliRun run = runCli({QStringLiteral("site-report"), sitePath, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Success has to be silent on the error stream, not merely end with code 0.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    const QString expectedPath = dir.filePath(QStringLiteral("window.xlsx"));
    ASSERT_TRUE(exportSiteReport(site, calculateSite(site, u','), expectedPath, QDateTime::currentDateTime(),
        QLocale(QLocale::Russian, QLocale::Russia))
                    .saved);
    // Sheet positions count from 0, so this compares sheets 0 to 4 of both workbooks.
    for (int sheet = 0; sheet < 5; ++sheet) {
        SCOPED_TRACE(sheet);
        const auto cli = readBack(out, sheet);
        const auto expected = readBack(expectedPath, sheet);
        ASSERT_TRUE(cli && expected);
        EXPECT_EQ(cli->sheetNames, expected->sheetNames);
        EXPECT_EQ(cli->lastRow(), expected->lastRow());
        // Here just the values are compared, not fills or fonts. The time line is found by its
        // text, so it is skipped wherever it stands.
        for (const auto &[key, cell] : expected->cells) {
            // Only the line with the time the report was made may differ.
            if (!cell.value.toString().startsWith(QStringLiteral("Время формирования отчёта:"))) {
                EXPECT_EQ(cli->at(key.first, key.second).value, cell.value) << key.first << ',' << key.second;
            }
        }
    }
}

TEST(CliSiteReport, RefusalsAndUsage)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("site.tbsite"));
    ASSERT_EQ(writeSiteFile(site, threeGroupSite(), versionTag()), SiteFileStatus::Ok);
    // Kept for two uses: the damaged files are made from these bytes, and the last check compares
    // the site file with them.
    const QByteArray bytes = test_files::readAll(site);
    // A byte of the second group's project changed, and the file's second half cut off.
    const QString damaged = dir.filePath(QStringLiteral("damaged.tbsite"));
    // Groups count from 0, so 1 is the second one, which the message must name as "Этаж 2".
    test_files::writeAll(damaged, withGroupDamaged(bytes, threeGroupSite(), 1, versionTag()));
    const QString cut = dir.filePath(QStringLiteral("cut.tbsite"));
    test_files::writeAll(cut, bytes.left(bytes.size() / 2));
    const QString project = dir.filePath(QStringLiteral("project.tbsite"));
    // A valid 12 V project under a site's extension: the contents have to decide, not the name.
    test_files::writeAll(project, test_files::readAll(QStringLiteral(TOKO_SAMPLE_DIR "/worked-12v.cnfg")));
    // The expected text comes from the library's own reader, so the command must report the same
    // reason for a bad file as siteFileMessage gives.
    const auto refusal = [](const QString &path) { return siteFileMessage(readSiteFile(path, versionTag())); };
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    EXPECT_TRUE(refusal(damaged).contains(QStringLiteral("Этаж 2"))) << refusal(damaged).toStdString();

    // Naming the site file as its own report is refused with code 2, as a usage error. The checks
    // after the table show that the site's bytes are unchanged and that no refused run created the
    // output.
    expectRefusals(QStringLiteral("site-report"),
        {
            {{site}, 2, QStringLiteral("нужны два файла: объект и отчёт")},
            {{site, out, out}, 2, QStringLiteral("лишний аргумент")},
            {{site, out, QStringLiteral("--choose"), QStringLiteral("1")}, 2, QStringLiteral("неизвестный параметр")},
            {{site, site}, 2, QStringLiteral("отчёт нельзя записать поверх файла объекта")},
            {{dir.filePath(QStringLiteral("missing.tbsite")), out}, 1,
                refusal(dir.filePath(QStringLiteral("missing.tbsite")))},
            {{damaged, out}, 1, refusal(damaged)},
            {{cut, out}, 1, refusal(cut)},
            {{project, out}, 1, refusal(project)},
            {{site, dir.filePath(QStringLiteral("no/such/folder.xlsx"))}, 1,
                QStringLiteral("Не удалось сохранить файл!")},
        });
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(test_files::readAll(site), bytes);
}
