// The site commands of the command-line program: a site built from project files, each group's
// budget exactly as budget gives it, a group written back byte for byte, and the exit codes.

#include "common/RunCli.h"
#include "common/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toko {
namespace {

using testing_support::runCli;

// TOKO_SAMPLE_DIR has to reach the compiler as a string literal, since QStringLiteral takes
// nothing else.
const QString Samples = QStringLiteral(TOKO_SAMPLE_DIR);

// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error. The site's output is therefore read only after its exit code has been checked.
QJsonObject jsonOf(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The site is filled by two site-add runs, so the second has to append to what the first wrote.
// Groups are then compared with separate budget runs on the same files, which ties the two
// commands to one calculation.
TEST(CliSite, GroupsFromProjectFilesKeepTheirBudgetsAndBytes)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("объект.tbsite"));
    const QString a = Samples + QStringLiteral("/worked-12v.cnfg"), b = Samples + QStringLiteral("/titled-cold.cnfg");
    // The site file does not exist yet, so this run creates it. The one --choose 0 holds for both
    // files, and the option is written here as two arguments, while the budget runs below use
    // --choose=0.
    ASSERT_EQ(
        runCli({QStringLiteral("site-add"), site, a, b, QStringLiteral("--choose"), QStringLiteral("0")}).exitCode, 0);
    // Added without --choose, so this group has no supply. That is why only 2 of the 3 groups are
    // ready and one warning is expected.
    ASSERT_EQ(runCli({QStringLiteral("site-add"), site, Samples + QStringLiteral("/mixed.cnfg")}).exitCode, 0);

    const auto run = runCli({QStringLiteral("site"), site, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = jsonOf(run.out);
    const QJsonArray groups = json[u"groups"].toArray();
    // Reading past the end of a QJsonArray gives an undefined value, not a failure, so the count
    // is settled before any indexing.
    ASSERT_EQ(groups.size(), 3);
    const QString files[] = {a, b};
    for (int g = 0; g < 2; ++g) {
        const auto budget
            = runCli({QStringLiteral("budget"), files[g], QStringLiteral("--json"), QStringLiteral("--choose=0")});
        // Parsed objects are compared, so the layout of the printed JSON does not matter, only its
        // keys and values.
        EXPECT_EQ(groups[g].toObject()[u"budget"].toObject(), jsonOf(budget.out)) << g;
    }
    const auto plain
        = runCli({QStringLiteral("budget"), Samples + QStringLiteral("/mixed.cnfg"), QStringLiteral("--json")});
    EXPECT_EQ(groups[2].toObject()[u"budget"].toObject(), jsonOf(plain.out));
    EXPECT_EQ(groups[0].toObject()[u"name"].toString(), QStringLiteral("worked-12v"));
    EXPECT_EQ(json[u"summary"].toObject()[u"readyGroups"].toInt(), 2);
    const QJsonArray warnings = json[u"equipment"].toObject()[u"warnings"].toArray();
    ASSERT_EQ(warnings.size(), 1);
    // Messages count groups from one: the group at index 2 is "Группа 3".
    EXPECT_TRUE(warnings[0].toString().startsWith(QStringLiteral("Группа 3")));

    const QString back = dir.filePath(QStringLiteral("back.cnfg"));
    // The command line counts groups from one as well, so 2 is the group at index 1, which came
    // from file b.
    ASSERT_EQ(runCli({QStringLiteral("site-export"), site, QStringLiteral("2"), back}).exitCode, 0);
    EXPECT_EQ(test_files::readAll(back), test_files::readAll(b));
}

// Code 2 goes with a command line that is wrong in itself, code 1 with files or contents that
// cannot serve it. For example, --choose 25 is refused as an argument, while --choose=24 is
// accepted and then fails because the listing has no row 24.
TEST(CliSite, ExitCodes)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("s.tbsite"));
    const QString project = Samples + QStringLiteral("/worked-24v.cnfg");
    ASSERT_EQ(runCli({QStringLiteral("site-add"), site, project}).exitCode, 0);
    const QString broken = dir.filePath(QStringLiteral("broken.tbsite"));
    // The file begins as an SQLite database does, but only zeros follow, so a check of the opening
    // text alone would let it through.
    test_files::writeAll(broken, QByteArray("SQLite format 3") + QByteArray(200, '\0'));
    // Taken after the one successful site-add. The cases share this site, so each must leave it as
    // it is for the next and for the comparison at the end.
    const QByteArray before = test_files::readAll(site);

    const struct {
        QStringList args;
        int exitCode;
        const char *err; // part of the standard error
    } cases[] = {
        {{QStringLiteral("site")}, 2, "не указан файл объекта"},
        {{QStringLiteral("site"), site, QStringLiteral("--xml")}, 2, "неизвестный параметр"},
        {{QStringLiteral("site"), site, site}, 2, "лишний аргумент"},
        {{QStringLiteral("site"), dir.filePath(QStringLiteral("нет.tbsite"))}, 1, "Невозможно открыть файл объекта"},
        {{QStringLiteral("site"), project}, 1, "Это не файл объекта"},
        {{QStringLiteral("site"), broken}, 1, "Это не файл объекта"},
        {{QStringLiteral("site-add"), site}, 2, "хотя бы один файл проекта"},
        {{QStringLiteral("site-add"), site, project, QStringLiteral("--choose"), QStringLiteral("25")}, 2, "--choose"},
        {{QStringLiteral("site-add"), site, project, QStringLiteral("--choose=24")}, 1, "нет строки 24"},
        {{QStringLiteral("site-add"), site, broken}, 1, "broken.tbsite: "},
        {{QStringLiteral("site-add"), broken, project}, 1, "Это не файл объекта"},
        {{QStringLiteral("site-export"), site, QStringLiteral("0"), dir.filePath(QStringLiteral("x.cnfg"))}, 2,
            "номер группы"},
        {{QStringLiteral("site-export"), site, QStringLiteral("2"), dir.filePath(QStringLiteral("x.cnfg"))}, 1,
            "нет группы 2"},
        {{QStringLiteral("site-export"), site, QStringLiteral("1")}, 2, "нужны файл объекта"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const auto run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
    // Nothing refused touched the site.
    EXPECT_EQ(test_files::readAll(site), before);
}

} // namespace
} // namespace toko
