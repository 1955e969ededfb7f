// Runs the built tokobalans-cli the way a script would.

#include "project/FileAccess.h"
#include "project/ProjectFile.h"

#include "SampleProjects.h"

#include "catalogue/SupplyCatalogue.h"
#include "common/QtPrinters.h"
#include "common/RunCli.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace toko;
using namespace toko::testing_support;
using namespace Qt::StringLiterals;

namespace {

// Runs the built command-line program as a child process on sample project files and checks its
// exit code, both output streams and the files it leaves behind. Figures from its JSON are
// compared with the same file opened and calculated in this process, and in places with numbers
// worked out by hand. The expected exit codes are 0 for success, 1 for a file, row or output that
// fails, and 2 for a command line that is refused. The tests share the sample folder, which they
// only read; what they write goes into a temporary folder of their own.
const QString SampleDir = QStringLiteral(TOKO_SAMPLE_DIR);
// Given to both openProjectFile and saveProjectFile, so a project saved by a test here carries the
// tag that the tests also open files with.
constexpr double VersionTag = 7.0;

// The name may include a subfolder, as in "legacy/worked-12v.cnfg", and must be Latin-1, because
// fromLatin1 decodes it byte by byte.
QString sample(const char *name)
{
    return SampleDir + QLatin1Char('/') + QString::fromLatin1(name);
}

// Runs "budget" with the arguments and parses what it prints. The checks are EXPECT ones, since
// ASSERT needs a function returning void; after a failed parse the caller gets an empty object,
// whose numbers read as 0 and whose arrays are empty. Callers must not pass --json themselves,
// because a repeated option is refused.
QJsonObject budgetJson(const QStringList &args)
{
    const CliRun run = runCli(QStringList{QStringLiteral("budget")} + args + QStringList{QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

// The same file opened and calculated here, as the window would, with other conditions set
// after opening when given.
Workspace calculatedHere(const QString &path, int serviceLife = -1, int temperature = -1)
{
    Workspace ws;
    EXPECT_EQ(openProjectFile(path, VersionTag, ws), ProjectFileStatus::Ok);
    // The service life alone decides whether conditions are set: a temperature given without it is
    // ignored, so callers pass both or neither. They have to be in the settings before the budget
    // is calculated, as the capacity depends on them.
    if (serviceLife >= 0)
        applyBatteryConditions(ws.project.settings, {serviceLife, temperature});
    CalculateBudget(ws, true);
    return ws;
}

// Gives the whole file as bytes. A file that cannot be opened and an empty file both give an empty
// array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Pins the JSON at three levels: round inputs exactly, powers and capacity bit for bit against the
// calculation in this process, and the capacity once more by a formula written out here, so that a
// mistake common to program and library would still show.
TEST(Cli, BudgetOfTheTwelveVoltWorkedExample)
{
    const QString file = sample("worked-12v.cnfg");
    const QJsonObject json = budgetJson({file});
    const Workspace here = calculatedHere(file);

    EXPECT_EQ(json[u"voltage"].toDouble(), 12.0);
    EXPECT_EQ(json[u"standbyHours"].toDouble(), 24.0);
    EXPECT_EQ(json[u"alarmHours"].toDouble(), 1.0);
    // Four devices of 0.050 A and 0.150 A each: 4 * 0.050 = 0.2 and 4 * 0.150 = 0.6. The
    // comparison is exact, so the JSON must carry enough digits to read back to the same double.
    EXPECT_EQ(json[u"standbyCurrent"].toDouble(), 0.2);
    EXPECT_EQ(json[u"alarmCurrent"].toDouble(), 0.6);
    // Every figure reads back to the bits computed here.
    for (const auto &[key, value] :
        {std::pair{u"standbyPower", here.result.standbyPower}, std::pair{u"alarmPower", here.result.alarmPower},
            std::pair{u"minBatteryCapacity", here.result.minBatteryCapacity}})
        EXPECT_EQ(json[key].toDouble(), value) << QString::fromUtf16(key).toStdString();
    // 0.23 and 0.63 are the group's 0.2 and 0.6 with 0.03 added to each. 0.23 * 24 + 0.63 = 6.15,
    // and 25 * 6.15 / 24.944 = 6.1638, which the result texts below show as 6,164. The tolerance
    // allows for a different order of rounding.
    EXPECT_NEAR(json[u"minBatteryCapacity"].toDouble(), 25 * (0.23 * 24 + 0.63) / (24 + 0.944), 1e-12);

    const QJsonObject row = json[u"rows"].toArray().at(0).toObject();
    EXPECT_EQ(row[u"catalogueIndex"].toInt(), 84);
    EXPECT_EQ(row[u"displayName"].toString(), QStringLiteral("Извещатели"));
    EXPECT_EQ(row[u"quantity"].toInt(), 4);
    // The currents of a row are display texts with a decimal comma, unlike the totals above, which
    // are JSON numbers.
    EXPECT_EQ(row[u"unitStandby"].toString(), QStringLiteral("0,050"));
    EXPECT_EQ(row[u"unitAlarm"].toString(), QStringLiteral("0,150"));

    const QJsonArray texts = json[u"resultTexts"].toArray();
    // Each entry is an array of caption, standby text and alarm text. The size is asserted because
    // the lines below index up to row 5. Row 2 is voltage times current: 12 * 0.2 = 2.4 and 12 *
    // 0.6 = 7.2.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[0].toArray()[0].toString(), QStringLiteral("Сумарный ток всех приборов = "));
    EXPECT_EQ(texts[0].toArray()[1].toString(), QStringLiteral("0,200 А"));
    EXPECT_EQ(texts[0].toArray()[2].toString(), QStringLiteral("0,600 А"));
    EXPECT_EQ(texts[1].toArray()[1].toString(), QStringLiteral("6,164 А*ч"));
    EXPECT_EQ(texts[2].toArray()[1].toString(), QStringLiteral("2,400 Вт"));
    EXPECT_EQ(texts[2].toArray()[2].toString(), QStringLiteral("7,200 Вт"));
    EXPECT_EQ(texts[5].toArray()[1].toString(), QString());

    EXPECT_EQ(json[u"caption"].toString(),
        QStringLiteral("Возможно использовать следующие источники резервированного питания:"));
    const QJsonArray listing = json[u"listing"].toArray();
    ASSERT_EQ(listing.size(), 24);
    const QJsonObject first = listing[0].toObject();
    // supplyIndex counts in powerSupplies12V(), not in the listing: listing row 0 is catalogue
    // entry 9, and row 1 is entry 10, as the text output is checked for in
    // OperatingConditionsAndTheLocaleSeparator.
    EXPECT_EQ(first[u"supplyIndex"].toInt(), 9);
    EXPECT_EQ(first[u"boxIndex"].toInt(), -1);
    EXPECT_EQ(first[u"name"].toString(), powerSupplies12V()[9].name.toString());
    EXPECT_EQ(first[u"output"].toString(), QStringLiteral("Iout = 2,0 А"));
    EXPECT_EQ(first[u"capacity"].toString(), QStringLiteral(" АКБ = 7,0 А*ч"));
    EXPECT_EQ(first[u"interface"].toString(), QStringLiteral(" RS-485"));
    // Without --choose the key holds null, which also is what a missing key would not give:
    // isNull() is false for an undefined value.
    EXPECT_TRUE(json[u"chosen"].isNull());
}

// Choosing a supply adds a "chosen" object with that supply's figures and leaves the top-level
// ones alone. The two runs also cover both spellings of an option's value, "--choose 3" and
// "--choose=0".
TEST(Cli, BudgetOfTheTwentyFourVoltExampleWithAChosenSupply)
{
    const QString file = sample("worked-24v.cnfg");
    const QJsonObject boxed = budgetJson({file, QStringLiteral("--choose"), QStringLiteral("3")});
    const QJsonArray listing = boxed[u"listing"].toArray();
    // Rows count from 0, so 0 to 7 can be chosen here; RefusedFilesAndFailedSaves relies on this
    // size when it asks for row 8.
    ASSERT_EQ(listing.size(), 8);
    EXPECT_EQ(listing[3].toObject()[u"boxIndex"].toInt(), 3);
    EXPECT_EQ(listing[3].toObject()[u"capacity"].toString(), QStringLiteral(" АКБ = 24,0 А*ч"));
    EXPECT_EQ(boxed[u"chosen"].toObject()[u"row"].toInt(), 3);
    EXPECT_NEAR(boxed[u"chosen"].toObject()[u"minBatteryCapacity"].toDouble(), 13.75, 1e-12);
    // The top-level capacity stays the one of the full calculation (first listed supply).
    const Workspace here = calculatedHere(file);
    EXPECT_EQ(boxed[u"minBatteryCapacity"].toDouble(), here.result.minBatteryCapacity);

    const QJsonObject chosen = budgetJson({file, QStringLiteral("--choose=0")})[u"chosen"].toObject();
    // ChooseSupply changes the workspace it is given, so it works on a copy and the plain
    // calculation stays as it was.
    Workspace picked = here;
    ChooseSupply(picked, 0);
    // The two totals are the supply's own heat plus 12 in standby and 24 in alarm: 8.985 + 12 =
    // 20.985 and 15.51 + 24 = 39.51.
    const std::pair<const char16_t *, double> figures[] = {
        {u"mainsPowerStandby", 37.5},
        {u"mainsPowerAlarm", 65.0},
        {u"supplyHeatStandby", 8.985},
        {u"supplyHeatAlarm", 15.51},
        {u"totalHeatStandby", 20.985},
        {u"totalHeatAlarm", 39.51},
    };
    for (const auto &[key, expected] : figures)
        EXPECT_NEAR(chosen[key].toDouble(), expected, 1e-12) << QString::fromUtf16(key).toStdString();
    // The figures above are decimal values within a tolerance; against the calculation in this
    // process no difference at all is accepted.
    EXPECT_EQ(chosen[u"totalHeatStandby"].toDouble(), picked.result.totalHeatStandby);
    EXPECT_EQ(chosen[u"minBatteryCapacity"].toDouble(), picked.result.minBatteryCapacity);
}

// The first half checks that condition options reach the calculation, the second that the text
// output takes its decimal separator from the locale.
TEST(Cli, OperatingConditionsAndTheLocaleSeparator)
{
    const QString file = sample("mixed.cnfg");
    const QJsonObject cold
        = budgetJson({file, QStringLiteral("--service-life"), QStringLiteral("5"), QStringLiteral("--temperature=0")});
    const Workspace here = calculatedHere(file, 5, 0);
    EXPECT_EQ(cold[u"minBatteryCapacity"].toDouble(), here.result.minBatteryCapacity);
    // Equality with the local calculation alone would also hold if both ignored the conditions;
    // the larger capacity shows that they have an effect.
    EXPECT_GT(cold[u"minBatteryCapacity"].toDouble(), calculatedHere(file).result.minBatteryCapacity);
    EXPECT_EQ(cold[u"rows"].toArray().size(), 6);
    // A row with an empty name still counts and is listed, so row numbers stay those of the
    // project.
    EXPECT_EQ(cold[u"rows"].toArray()[5].toObject()[u"displayName"].toString(), QString());

    const CliRun plain
        = runCli({QStringLiteral("budget"), sample("worked-12v.cnfg"), QStringLiteral("--choose"), QStringLiteral("1")},
            {.locale = QStringLiteral("C")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    for (int r = 0; r < ResultRowCount; ++r)
        EXPECT_TRUE(plain.out.contains(resultCaption(r).toString())) << r;
    // Under the C locale the separator is a point, where the JSON test of the same file expects
    // "0,200 А". Columns are parted by tabs.
    EXPECT_TRUE(plain.out.contains(QStringLiteral("\t0.200 А\t0.600 А\n")));
    EXPECT_TRUE(plain.out.contains(QStringLiteral("\t0.050\t0.150\n")));
    // The mark "(*)" stands at the chosen row, here row 1, which is catalogue entry 10.
    EXPECT_TRUE(plain.out.contains(QStringLiteral("(*) 1\t") + powerSupplies12V()[10].name.toString()));
    EXPECT_TRUE(
        plain.out.contains(QStringLiteral("Возможно использовать следующие источники резервированного питания:")));
}

// The conditions and the title come with a file; the options win over the file's conditions;
// files without them run under the default conditions.
TEST(Cli, ConditionsTitleAndReserveHours)
{
    // A file, the options given with it, and what must then be in force. Both conditions are
    // indices, not years or degrees. The titled file brings 2 and 2, so "--temperature 9" gives 2
    // and 9; a legacy file has no title and starts from 0 and 7.
    struct Case {
        const char *file;
        QStringList options;
        QString title;
        int serviceLife;
        int temperature;
    };
    const QString title = QStringLiteral("Склад № 2, группа «Север»");
    const Case cases[] = {
        {"titled-cold.cnfg", {}, title, 2, 2},
        {"titled-cold.cnfg", {QStringLiteral("--temperature"), QStringLiteral("9")}, title, 2, 9},
        {"titled-cold.cnfg", {QStringLiteral("--service-life=0")}, title, 0, 2},
        {"legacy/worked-12v.cnfg", {}, QString(), 0, 7},
        {"legacy/worked-12v.cnfg", {QStringLiteral("--service-life=5")}, QString(), 5, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QJsonObject json = budgetJson(QStringList{sample(c.file), QStringLiteral("--choose=0")} + c.options);
        EXPECT_EQ(json[u"title"].toString(), c.title);
        EXPECT_EQ(json[u"serviceLifeIndex"].toInt(), c.serviceLife);
        EXPECT_EQ(json[u"temperatureIndex"].toInt(), c.temperature);
        EXPECT_EQ(json[u"batteryFactorK"].toDouble(), static_cast<double>(batteryFactorK(c.serviceLife)));

        // The expected conditions are set explicitly here, so a default or an option the program
        // got wrong shows in the capacity as well as in the echoed indices.
        Workspace here = calculatedHere(sample(c.file), c.serviceLife, c.temperature);
        EXPECT_EQ(json[u"minBatteryCapacity"].toDouble(), here.result.minBatteryCapacity);
        const QJsonArray listing = json[u"listing"].toArray();
        // Asserted because the loop below indexes the local listing by the JSON's row numbers.
        ASSERT_EQ(listing.size(), listedSupplyCount(here.display));
        for (qsizetype k = 0; k < listing.size(); ++k)
            EXPECT_EQ(listing[k].toObject()[u"reserveHours"].toDouble(),
                here.display.listing[static_cast<std::size_t>(k)].reserveHours)
                << k;
        // Comes after the comparisons of the full calculation, since choosing a supply writes into
        // the same result and display.
        ChooseSupply(here, 0);
        const QJsonObject chosen = json[u"chosen"].toObject();
        EXPECT_EQ(chosen[u"reserveHours"].toDouble(), here.result.reserveHours);
        EXPECT_EQ(chosen[u"reserveText"].toString(), here.display.reserveLine);
    }

    // The worked example by hand: PS12-10 carries the group 27.6 h.
    const QJsonObject worked = budgetJson({sample("worked-12v.cnfg"), QStringLiteral("--choose=0")});
    // An exact match with 27.6 needs a figure of one decimal, so the number in the JSON and the
    // 27,6 in the text below are the same value.
    EXPECT_EQ(worked[u"listing"].toArray()[0].toObject()[u"reserveHours"].toDouble(), 27.6);
    EXPECT_EQ(worked[u"chosen"].toObject()[u"reserveText"].toString(),
        QStringLiteral("Время работы от АКБ выбранного РИП = 27,6 ч"));

    const CliRun text = runCli({QStringLiteral("budget"), sample("titled-cold.cnfg"), QStringLiteral("--choose=0")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("Проект: ") + title + QLatin1Char('\n')));
    EXPECT_TRUE(text.out.contains(QStringLiteral("\n  Время работы от АКБ выбранного РИП = ")));
}

// Reading and writing must be exact inverses for current files, while a legacy file must become
// byte for byte the current sample of the same name.
TEST(Cli, ResaveWritesTheSameBytes)
{
    QTemporaryDir dir;
    for (const char *name : {"worked-12v.cnfg", "worked-24v.cnfg", "mixed.cnfg", "titled-cold.cnfg"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        const CliRun run = runCli({QStringLiteral("resave"), sample(name), out});
        EXPECT_EQ(run.exitCode, 0) << name << run.err.toStdString();
        // Compared inside EXPECT_TRUE so that a failure names the file and does not print its
        // binary content.
        EXPECT_TRUE(readAll(out) == readAll(sample(name))) << name;
    }
    // A file of the earlier form comes out with the extension and the default conditions.
    for (const char *name : {"worked-12v.cnfg", "worked-24v.cnfg", "mixed.cnfg"}) {
        // The three runs share one output name, so the second and third also replace an existing
        // file.
        const QString out = dir.filePath(QStringLiteral("from-legacy.cnfg"));
        const CliRun run = runCli({QStringLiteral("resave"), sample("legacy/") + QString::fromLatin1(name), out});
        EXPECT_EQ(run.exitCode, 0) << name << run.err.toStdString();
        EXPECT_TRUE(readAll(out) == readAll(sample(name))) << name;
    }
}

// Each failure has to give exit code 1. The messages of the damaged, missing and unsaved files are
// compared whole, with their line end.
TEST(Cli, RefusedFilesAndFailedSaves)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.cnfg"));
    QByteArray bytes = readAll(sample("mixed.cnfg"));
    // In a little-endian double byte 7 holds the sign and the upper exponent bits. Flipping its
    // lowest bit changes the exponent by 16: a 6.0 would read as 6 * 65536 = 393216. The file's
    // length stays the same, so only its content can give the damage away.
    bytes[8 + 7] = char(bytes[8 + 7] ^ 1); // the row count's exponent
    {
        // The inner scope closes the file, which flushes it before the program opens it.
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString out = dir.filePath(QStringLiteral("out.cnfg"));
    const QString crc = QStringLiteral("Не правильный файл конфигурации (Ошибка CRC)!\n");
    for (const QStringList &args :
        {QStringList{QStringLiteral("budget"), bad}, QStringList{QStringLiteral("resave"), bad, out}}) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, crc);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The input is checked before the output is created, so a refused resave leaves no file.
    EXPECT_FALSE(QFile::exists(out));

    const CliRun missing = runCli({QStringLiteral("budget"), dir.filePath(QStringLiteral("missing.cnfg"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(
        missing.err, QStringLiteral("Не удалось открыть файл конфигурации, возможно он занят другим приложением!\n"));

    // The folder "no" does not exist, and the program is expected to fail and not to create it.
    const CliRun unsaved
        = runCli({QStringLiteral("resave"), sample("mixed.cnfg"), dir.filePath(QStringLiteral("no/out.cnfg"))});
    EXPECT_EQ(unsaved.exitCode, 1);
    EXPECT_EQ(unsaved.err, QStringLiteral("Не удалось сохранить настройки!\n"));

    // A listing row that lists nothing cannot be picked.
    const CliRun empty = runCli(
        {QStringLiteral("budget"), sample("worked-24v.cnfg"), QStringLiteral("--choose"), QStringLiteral("8")});
    // Row 8 is one past the last of the eight listed. It gives 1, while the 25 in
    // UsageErrorsHelpAndVersion gives 2: a row this project lacks is told apart from a malformed
    // command line.
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.out.isEmpty());
}

TEST(Cli, SaveIntoAFolderWithoutWritePermissionKeepsTheEarlierFile)
{
    // The superuser may write anywhere, so then the program runs as nobody.
    const bool asRoot = ::geteuid() == 0;
    const QString setpriv = QStringLiteral("/usr/bin/setpriv");
    if (asRoot && !QFile::exists(setpriv))
        GTEST_SKIP() << "no setpriv to drop the superuser's rights";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    // The order matters: the earlier file has to be copied in while the folder is still writable.
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    const QString target = folder + QStringLiteral("/kept.cnfg");
    ASSERT_TRUE(QFile::copy(sample("worked-12v.cnfg"), target));
    // QTemporaryDir makes its folder accessible to the owner only; without this the program
    // running as nobody could not even reach the target and would fail for the wrong reason.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Without write permission no entry can be created or renamed in the folder, even by its
    // owner. The mode is put back after the run so that the temporary folder can be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    const QStringList args{QStringLiteral("resave"), sample("mixed.cnfg"), target};
    // As root the program started is setpriv, which takes on user and group 65534, drops the
    // supplementary groups and then executes the path that follows with the remaining arguments.
    const CliRun run = asRoot ? runCli(QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                           QStringLiteral("--clear-groups"), QStringLiteral(TOKO_CLI_PATH)}
                               + args,
                           {.program = setpriv})
                              : runCli(args);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("Не удалось сохранить настройки!\n"));
    EXPECT_TRUE(readAll(target) == readAll(sample("worked-12v.cnfg")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("kept.cnfg")});
}

// A refused command line gives 2, nothing on standard output and a message naming the program on
// standard error, so a script never takes the usage text for a result.
TEST(Cli, UsageErrorsHelpAndVersion)
{
    const QString file = sample("worked-12v.cnfg");
    // The first entry is a call with no arguments at all. The numeric ones lie just outside what
    // is accepted: this file lists 24 supplies, so 25 is no row, and service life 5 is accepted in
    // other tests where 6 is not.
    const QStringList usageErrors[] = {
        {},
        {QStringLiteral("calculate"), file},
        {QStringLiteral("budget")},
        {QStringLiteral("budget"), file, file},
        {QStringLiteral("budget"), file, QStringLiteral("--choose")},
        {QStringLiteral("budget"), file, QStringLiteral("--choose"), QStringLiteral("x")},
        {QStringLiteral("budget"), file, QStringLiteral("--choose"), QStringLiteral("25")},
        {QStringLiteral("budget"), file, QStringLiteral("--service-life"), QStringLiteral("6")},
        {QStringLiteral("budget"), file, QStringLiteral("--temperature=-1")},
        {QStringLiteral("budget"), file, QStringLiteral("--verbose")},
        {QStringLiteral("resave"), file},
        {QStringLiteral("resave"), file, file, file},
    };
    for (const QStringList &args : usageErrors) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("tokobalans-cli"))) << args.join(u' ').toStdString();
    }

    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("budget FILE.cnfg")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("resave IN.cnfg OUT.cnfg")));

    const CliRun version = runCli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("1.6.1.55\n"));
}

TEST(Cli, OptionsEndAtTheDoubleDashAndMayNotRepeat)
{
    const QString file = sample("worked-12v.cnfg");
    // A repeat is refused even with the same value and across spellings, "--service-life=1" and
    // "--service-life 2". --proxy and --no-proxy count as one setting, so they exclude each other.
    const QStringList given[] = {
        {u"budget"_s, file, u"--json"_s, u"--json"_s},
        {u"budget"_s, file, u"--choose"_s, u"1"_s, u"--choose"_s, u"1"_s},
        {u"budget"_s, u"--service-life=1"_s, file, u"--service-life"_s, u"2"_s},
        {u"report"_s, file, u"out.xlsx"_s, u"--temperature=1"_s, u"--temperature=1"_s},
        {u"check-update"_s, u"--url"_s, u"http://127.0.0.1:1/"_s, u"--url"_s, u"http://127.0.0.1:2/"_s},
        {u"check-update"_s, u"--proxy"_s, u"127.0.0.1:1"_s, u"--no-proxy"_s},
        {u"check-update"_s, u"--no-proxy"_s, u"--no-proxy"_s},
    };
    for (const QStringList &args : given) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(u"дважды"_s)) << run.err.toStdString();
    }

    // Files whose names look like options, after "--".
    QTemporaryDir dir;
    // The program runs in this folder so that the argument is the bare name "--json"; a full path
    // would start with a slash and not look like an option.
    ASSERT_TRUE(QFile::copy(file, dir.filePath(u"--json"_s)));
    const CliRun text = runCli({u"budget"_s, u"--"_s, u"--json"_s}, {.folder = dir.path()});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith(u"Выбранные приборы:"_s)) << "a text listing, not JSON";
    const CliRun copied = runCli({u"resave"_s, u"--"_s, u"--json"_s, u"--help"_s}, {.folder = dir.path()});
    EXPECT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    EXPECT_EQ(readAll(dir.filePath(u"--help"_s)), readAll(file));
    // After "--" a "--help" is a file, so the usage is not printed.
    const CliRun noHelp = runCli({u"budget"_s, u"--"_s, file, u"--help"_s});
    // The second file is one too many for "budget", hence the code of a usage error.
    EXPECT_EQ(noHelp.exitCode, 2);
    EXPECT_TRUE(noHelp.out.isEmpty());
}

// A device name or an argument can hold terminal commands. Text output must show them as visible
// escapes, while JSON must bring the name back unchanged.
TEST(Cli, ControlCharactersNeverReachTheTerminal)
{
    // The string is built in pieces because a hex escape takes every hex digit after it: "\x9B31"
    // would be read as one escape. The lone surrogate is a QChar because a literal may not contain
    // one.
    const QString hostile = QStringLiteral("A\x1B[2J\rB") + QChar(0x9B) + u"31mC"_s + QChar(0x202E) + u"D\tE\nF"_s
        + QChar(0xD800) + u"\\G"_s;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"hostile.cnfg"_s);
    ASSERT_EQ(
        saveProjectFile(file, samples::userDeviceProject(12, 50, 150, hostile), VersionTag), ProjectFileStatus::Ok);

    const CliRun text = runCli({u"budget"_s, file});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Tab and line feed are not in this list, since the listing itself uses them; the comparison
    // below checks that those in the name are escaped.
    for (const QChar raw : {QChar(0x1B), QChar(u'\r'), QChar(0x9B), QChar(0x202E)})
        EXPECT_FALSE(text.out.contains(raw)) << std::hex << static_cast<int>(raw.unicode());
    EXPECT_TRUE(text.out.contains(u"A\\x1B[2J\\x0DB\\u009B31mC\\u202ED\\x09E\\x0AF\\uD800\\G"_s))
        << text.out.toStdString();

    // JSON carries the name unit for unit, each control as an escape.
    const CliRun json = runCli({u"budget"_s, file, u"--json"_s});
    EXPECT_EQ(json.exitCode, 0);
    for (const QChar raw : {QChar(0x1B), QChar(u'\r'), QChar(0x9B), QChar(0x202E)})
        EXPECT_FALSE(json.out.contains(raw)) << std::hex << static_cast<int>(raw.unicode());
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).object()[u"rows"_s].toArray();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().toObject()[u"displayName"_s].toString(), hostile);

    // An argument echoed in a usage error is escaped too.
    const CliRun unknown = runCli({u"budget"_s, file, u"--\x1B]0;title\x07"_s});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_FALSE(unknown.err.contains(QChar(0x1B)));
    EXPECT_TRUE(unknown.err.contains(u"--\\x1B]0;title\\x07"_s)) << unknown.err.toStdString();
}

// A result that could not be written must not end with 0, or a script would go on with an empty
// file.
TEST(Cli, OutputThatIsLostIsNoSuccess)
{
    const QString file = sample("worked-12v.cnfg");
    const QStringList given[] = {
        {u"--help"_s},
        {u"--version"_s},
        {u"budget"_s, file},
        {u"budget"_s, file, u"--json"_s},
        {u"budget"_s, u"--help"_s},
    };
    for (const QStringList &args : given) {
        // Linux opens /dev/full normally and fails each write to it as if the disk were full.
        // Output as short as the version fits in a buffer, so the error may appear only when that
        // is flushed, and the program has to check for it there.
        const CliRun run = runCli(args, {.outputFile = u"/dev/full"_s});
        EXPECT_EQ(run.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(u"стандартный вывод"_s)) << run.err.toStdString();
    }
}

// On Linux a file name is a string of bytes and need not be valid UTF-8. Such a name has to work
// as an output, as an input and as both in one call.
TEST(Cli, FileNamesKeepTheirBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(sample("worked-12v.cnfg"), dir.filePath(u"in.cnfg"_s)));
    // The shell hands the program the byte 0xFF as it is; QProcess could not.
    const QString script = QStringLiteral(
        "name=$(printf 'o\\377.cnfg') && \"$0\" resave in.cnfg \"$name\" && \"$0\" budget \"$name\" >/dev/null"
        " && \"$0\" resave \"$name\" \"$(printf 'x\\377\\376.cnfg')\"");
    // With -c the shell takes the word after the script as $0, which is how the script knows the
    // program's path. Its steps are joined by &&, so exit code 0 means that all three calls
    // succeeded.
    const CliRun run
        = runCli({u"-c"_s, script, QStringLiteral(TOKO_CLI_PATH)}, {.program = u"/bin/sh"_s, .folder = dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray folder = QFile::encodeName(dir.path());
    struct stat info { };
    // Checked with stat on raw bytes, since a QString cannot hold the name.
    EXPECT_EQ(::stat((folder + "/o\xFF.cnfg").constData(), &info), 0) << "written under the bytes given";
    EXPECT_EQ(::stat((folder + "/x\xFF\xFE.cnfg").constData(), &info), 0);
    // EF BF BD is U+FFFD in UTF-8, the name the file would get if the argument went through a
    // lossy conversion.
    EXPECT_NE(::stat((folder + "/o\xEF\xBF\xBD.cnfg").constData(), &info), 0) << "not under a replacement character";
    // Qt cannot remove what it cannot name.
    ::unlink((folder + "/o\xFF.cnfg").constData());
    ::unlink((folder + "/x\xFF\xFE.cnfg").constData());
}

// The report's target is refused when it is the project file itself, under whatever name, because
// writing it would destroy the input.
TEST(Cli, AReportIsNotWrittenOverItsProject)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(u"project.cnfg"_s);
    ASSERT_TRUE(QFile::copy(sample("worked-24v.cnfg"), project));
    const QByteArray before = readAll(project);
    // On Unix this makes a symbolic link, whose path resolves to the project's. The hard link made
    // next has a path of its own that resolves to nothing else; only the device and inode numbers
    // show that it is the same file.
    ASSERT_TRUE(QFile::link(project, dir.filePath(u"link.xlsx"_s)));
    ASSERT_EQ(
        ::link(QFile::encodeName(project).constData(), QFile::encodeName(dir.filePath(u"hard.xlsx"_s)).constData()), 0);
    for (const char *out : {"project.cnfg", "link.xlsx", "hard.xlsx"}) {
        const CliRun run = runCli({u"report"_s, project, dir.filePath(QString::fromLatin1(out))});
        EXPECT_EQ(run.exitCode, 2) << out;
        EXPECT_TRUE(run.err.contains(u"поверх файла проекта"_s)) << run.err.toStdString();
        EXPECT_EQ(readAll(project), before) << out;
    }
    // A new name in the same folder is accepted, so the refusals above concern the file and not
    // its folder.
    const CliRun beside = runCli({u"report"_s, project, dir.filePath(u"report.xlsx"_s)});
    EXPECT_EQ(beside.exitCode, 0) << beside.err.toStdString();
}
