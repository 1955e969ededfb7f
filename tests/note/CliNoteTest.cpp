// tokobalans-cli note, run as a script would run it.

#include "PdfReadBack.h"

#include "calc/BatteryModel.h"
#include "note/NotePages.h"
#include "project/ProjectFile.h"

#include "common/RunCli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

// Runs the note command of the command-line program and judges it by exit code, error text and the
// PDF it leaves. The main test makes a second PDF through the library calls and compares the text
// of both, so a change in only one of the two paths shows up. In the refusal cases exit code 2
// stands for a wrong command line and 1 for work that failed after the arguments were accepted.
const QString Sample24V = QStringLiteral(TOKO_SAMPLE_DIR "/worked-24v.cnfg");

// The note's text without the line that carries the time it was made.
QStringList withoutTime(const QStringList &lines)
{
    QStringList out;
    // The two PDFs are made one after the other, so the minute may turn between them; the other
    // lines keep their order and must match.
    for (const QString &line : lines)
        if (!line.startsWith(QStringLiteral("Дата и время:")))
            out << line;
    return out;
}

} // namespace

TEST(CliNote, WritesTheNoteTheWindowWouldAfterOpenCalculateAndChoose)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("cli.pdf"));
    // Options are given both as two words and with an equals sign, so both spellings are covered.
    // Rows count from zero: 3 is the fourth listed supply.
    const CliRun run = runCli({QStringLiteral("note"), Sample24V, out, QStringLiteral("--service-life"),
        QStringLiteral("2"), QStringLiteral("--temperature=5"), QStringLiteral("--choose"), QStringLiteral("3")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The same steps in the window: file opened, conditions accepted (over the file's), "Рассчитать",
    // row 3 picked.
    Workspace ws;
    ws.decimalSeparator = QLatin1Char(',');
    ASSERT_EQ(
        openProjectFile(Sample24V, projectVersionTag(VersionNumber{TOKO_VERSION_MAJOR, TOKO_VERSION_MINOR, 0, 0}), ws),
        ProjectFileStatus::Ok);
    // Must follow the opening, which fills the project, and precede the calculation, which uses
    // the conditions. The 5 is not degrees: the note shows it as +15°C.
    applyBatteryConditions(ws.project.settings, {2, 5});
    CalculateBudget(ws, true);
    ChooseSupply(ws, 3);
    // An empty text is contained in every string, so without this check the last expectation could
    // pass with no reserve time at all.
    ASSERT_FALSE(ws.display.reserveLine.isEmpty());
    const QString expectedPath = dir.filePath(QStringLiteral("window.pdf"));
    const NoteInput input
        = noteInputOf(ws, QStringLiteral("worked-24v.cnfg"), QDateTime::currentDateTime(), VersionNumber{1, 6, 1, 55});
    ASSERT_TRUE(writeNotePdf(buildCalculationNote(input), expectedPath).saved);

    const QStringList cli = pdf::lines(out);
    EXPECT_EQ(withoutTime(cli), withoutTime(pdf::lines(expectedPath)));
    const QString text = cli.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Время наработки АКБ: 2 года, коэффициент срока службы K = 0,90")));
    EXPECT_TRUE(text.contains(QStringLiteral("Средняя температура эксплуатации: t = +15°C")));
    // The comparison above leaves this line out, so its presence is checked here.
    EXPECT_TRUE(text.contains(QStringLiteral("Дата и время: ")));
    EXPECT_TRUE(text.contains(ws.display.reserveLine)) << "the chosen supply's reserve time";
}

TEST(CliNote, RefusalsAndFailures)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("n.pdf"));
    expectRefusals(QStringLiteral("note"),
        {
            {{Sample24V}, 2, QStringLiteral("нужны два файла: проект и PDF-файл")},
            {{Sample24V, out, out}, 2, QStringLiteral("лишний аргумент")},
            {{Sample24V, out, QStringLiteral("--temperature=11")}, 2, QStringLiteral("от 0 до 10")},
            {{Sample24V, out, QStringLiteral("--json")}, 2, QStringLiteral("неизвестный параметр")},
            {{Sample24V, out, QStringLiteral("--choose"), QStringLiteral("8")}, 1, QStringLiteral("нет строки 8")},
            {{dir.filePath(QStringLiteral("missing.cnfg")), out}, 1, QString()},
            {{Sample24V, dir.filePath(QStringLiteral("no/such/folder.pdf"))}, 1,
                QStringLiteral("Не удалось сохранить файл!")},
        });
    // The folder is new and no case may write to it, so even a partial PDF would show.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Without its pages module the command says so; the other commands never need it.
TEST(CliNote, WithoutThePagesModuleFailsWithAMessage)
{
    QTemporaryDir dir;
    // The module folder follows from the program's path. A copy outside the build tree is sent to
    // the installed folder, so the test relies on no matching module being there.
    const QString program = dir.filePath(QStringLiteral("tokobalans-cli"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOKO_CLI_PATH), program));
    const CliRun run
        = runCli({QStringLiteral("note"), Sample24V, dir.filePath(QStringLiteral("n.pdf"))}, {.program = program});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Не удалось загрузить модуль печати tokobalans-note")))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("n.pdf"))));
}
