// tokobalans-cli site-note, run as a script would run it.

#include "PdfReadBack.h"

#include "note/NotePages.h"
#include "note/SiteNote.h"
#include "project/ProjectCodec.h"
#include "site/SiteFile.h"

#include "common/QtPrinters.h"
#include "common/RunCli.h"
#include "common/SampleSite.h"
#include "common/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

// Checks the site-note command against a site file that the tests write themselves. The main test
// saves a sample site, runs the command on the file and compares the PDF with one built from the
// same site in memory, so the way through the file is covered too. The refusal test adds a missing
// and a damaged site file to the wrong command lines. Writing and reading share one version tag,
// made from the major and minor numbers with the last two parts zero.
double versionTag()
{
    return projectVersionTag(VersionNumber{TOKO_VERSION_MAJOR, TOKO_VERSION_MINOR, 0, 0});
}

QStringList withoutTime(const QStringList &lines)
{
    QStringList out;
    // The program line is dropped along with the time, so the version given to the expected note
    // need not equal the one the command prints there.
    for (const QString &line : lines)
        if (!line.startsWith(QStringLiteral("Дата и время:")) && !line.startsWith(QStringLiteral("Программа:")))
            out << line;
    return out;
}

} // namespace

TEST(CliSiteNote, WritesTheNoteOfTheSavedSite)
{
    QTemporaryDir dir;
    const QString sitePath = dir.filePath(QStringLiteral("школа.tbsite"));
    const Site site = threeGroupSite();
    ASSERT_EQ(writeSiteFile(sitePath, site, versionTag()), SiteFileStatus::Ok);
    const QString out = dir.filePath(QStringLiteral("cli.pdf"));
    const CliRun run = runCli({QStringLiteral("site-note"), sitePath, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The comma has to match the separator the command uses, or the lines with fractions would
    // differ.
    const std::vector<CalculatedGroup> groups = calculateSite(site, u',');
    const QString expectedPath = dir.filePath(QStringLiteral("window.pdf"));
    ASSERT_TRUE(writeNotePdf(buildSiteNote({site, groups, QStringLiteral("школа.tbsite"), QDateTime::currentDateTime(),
                                 VersionNumber{1, 6, 1, 55}}),
        expectedPath)
                    .saved);
    EXPECT_EQ(pdf::pageCount(out), pdf::pageCount(expectedPath));
    EXPECT_EQ(withoutTime(pdf::lines(out)), withoutTime(pdf::lines(expectedPath)));
    // Only page 1 is read. The command was given a full path, yet the line must hold the bare file
    // name.
    EXPECT_TRUE(pdf::lines(out, 1).contains(QStringLiteral("Файл объекта: школа.tbsite")));
}

TEST(CliSiteNote, RefusalsAndUsage)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("site.tbsite"));
    ASSERT_EQ(writeSiteFile(site, threeGroupSite(), versionTag()), SiteFileStatus::Ok);
    const QByteArray bytes = test_files::readAll(site);
    const QString damaged = dir.filePath(QStringLiteral("damaged.tbsite"));
    // Starts from the bytes of a valid file and damages the group at index 1; the site and tag are
    // the same ones that file was written with.
    test_files::writeAll(damaged, withGroupDamaged(bytes, threeGroupSite(), 1, versionTag()));
    const QString missing = dir.filePath(QStringLiteral("missing.tbsite"));
    // The expected text comes from the library's own reader, so the command must report the same
    // words. The damaged file has to be on disk before this is called.
    const auto refusal = [](const QString &path) { return siteFileMessage(readSiteFile(path, versionTag())); };
    const QString out = dir.filePath(QStringLiteral("out.pdf"));

    // Giving the site file as its own output must be refused before anything is written: the last
    // case still needs that file readable to get as far as the failed save.
    expectRefusals(QStringLiteral("site-note"),
        {
            {{}, 2, QStringLiteral("нужны два файла: объект и PDF-файл")},
            {{site, out, out}, 2, QStringLiteral("лишний аргумент")},
            {{site, out, QStringLiteral("--json")}, 2, QStringLiteral("неизвестный параметр")},
            {{site, site}, 2, QStringLiteral("PDF-файл нельзя записать поверх файла объекта")},
            {{missing, out}, 1, refusal(missing)},
            {{damaged, out}, 1, refusal(damaged)},
            {{site, dir.filePath(QStringLiteral("no/such/folder.pdf"))}, 1,
                QStringLiteral("Не удалось сохранить файл!")},
        });
    EXPECT_FALSE(QFile::exists(out));
}
