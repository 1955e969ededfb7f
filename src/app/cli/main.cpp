// tokobalans-cli: the calculation core without the window, for scripts and tests.

#include "CliCommands.h"
#include "CliText.h"

#include "model/NumberFormat.h"
#include "platform/CommandLine.h"
#include "project/ProjectCodec.h"
#include "update/ProductVersion.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace toko::cli {
namespace {

// Heads the usage lines and the error messages. main sets the same text as the application name
// through a literal of its own, so a rename touches both.
constexpr const char *ProgramName = "tokobalans-cli";

// Adding a command: one file with its run function, one declaration in CliCommands.h, one line here.
constexpr CliCommand Commands[] = {
    {"budget", "budget FILE.cnfg [--service-life N] [--temperature N] [--choose K] [--json]",
        "открыть проект и выполнить полный расчёт; N: срок службы 0..5, температура 0..10 (по умолчанию из файла; "
        "в файлах без них 0 и 7), "
        "K: строка списка источников питания, от 0",
        runBudget},
    {"resave", "resave IN.cnfg OUT.cnfg", "открыть проект и сохранить его в другой файл", runResave},
    {"report", "report FILE.cnfg OUT.xlsx [--service-life N] [--temperature N] [--choose K]",
        "открыть проект, выполнить полный расчёт, выбрать строку K списка источников питания и сохранить отчёт Excel",
        runReport},
    {"check-update", "check-update [--url URL] [--proxy HOST:PORT | --no-proxy]",
        "запросить у сервиса обновлений, есть ли новая версия программы", runCheckUpdate},
    {"note", "note FILE.cnfg OUT.pdf [--service-life N] [--temperature N] [--choose K]",
        "открыть проект, выполнить полный расчёт, выбрать строку K списка источников питания и сохранить "
        "расчёт с формулами в PDF (A4)",
        runNote, makeNoteApplication},
    {"site", "site SITE.tbsite [--json]",
        "открыть объект и рассчитать все его группы: бюджет каждой группы (как budget --json), сводка и спецификация "
        "оборудования",
        runSite},
    {"site-add", "site-add SITE.tbsite GROUP.cnfg... [--choose K]",
        "добавить проекты в объект группами (объект создаётся, если его нет); K: строка списка источников питания "
        "каждой группы, от 0",
        runSiteAdd},
    {"site-export", "site-export SITE.tbsite N OUT.cnfg", "сохранить группу N объекта (от 1) в файл проекта",
        runSiteExport},
    {"site-report", "site-report SITE.tbsite OUT.xlsx",
        "открыть объект, выполнить полный расчёт каждой группы и сохранить отчёт Excel: сводка, спецификация и "
        "лист каждой группы",
        runSiteReport},
    {"site-note", "site-note SITE.tbsite OUT.pdf",
        "открыть объект, выполнить полный расчёт каждой группы и сохранить расчёт объекта в PDF (A4): титульный "
        "лист, сводка, спецификация и расчёт каждой группы",
        runSiteNote, makeNoteApplication},
};

// Exact, case-sensitive search of the table. The pointer leads into static data and stays valid
// for the whole run; null means there is no such command.
const CliCommand *findCommand(QStringView name)
{
    for (const CliCommand &command : Commands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// The caller picks the stream: standard output when help was asked for, the error stream when the
// arguments were wrong, so a script reading the output never gets usage text in place of a result.
void printUsage(QTextStream &stream)
{
    stream << "Использование: " << ProgramName << " КОМАНДА [АРГУМЕНТЫ]\n"
           << "       " << ProgramName << " --help | --version\n\nКоманды:\n";
    for (const CliCommand &command : Commands)
        stream << "  " << ProgramName << ' ' << command.usage << "\n      " << QString::fromUtf8(command.summary)
               << '\n';
}

// The program's own, like the window's: the tag of the files it writes follows from it.
VersionNumber programVersion()
{
    return ownProductVersion();
}

// Settles the program's own options first, then finds the command, then answers a request for its
// help, and only then runs it. The returned value is the exit status of the process, unless main
// finds that the output was lost.
int run(CliContext &context, QStringList args)
{
    // "--" ends the options: what follows is the command and its arguments as they stand.
    const bool optionsEnded = !args.isEmpty() && args.first() == QLatin1String("--");
    // After a leading "--" the program's own options are off: "-- --help" looks for a command
    // named "--help" and reports it as unknown.
    if (optionsEnded)
        args.removeFirst();
    if (args.isEmpty()) {
        printUsage(context.err);
        return ExitUsage;
    }
    // Refers into args, so the list must not be changed from here on.
    const QString &first = args.first();
    if (!optionsEnded && (first == QLatin1String("--help") || first == QLatin1String("-h"))) {
        printUsage(context.out);
        return ExitOk;
    }
    if (!optionsEnded && first == QLatin1String("--version")) {
        context.out << FormatVersion(context.version) << '\n';
        return ExitOk;
    }
    const CliCommand *command = findCommand(first);
    if (!command) {
        context.err << ProgramName << ": неизвестная команда \"" << terminalText(first) << "\"\n";
        printUsage(context.err);
        return ExitUsage;
    }
    const QStringList rest = args.mid(1);
    // Help is looked for only ahead of "--": "site --help" prints the usage, while "site --
    // --help" opens a file of that name. It also comes before the command's own checks, so help is
    // given even when other arguments are wrong.
    const qsizetype optionsEnd = rest.indexOf(QLatin1String("--"));
    const QStringList options = optionsEnd < 0 ? rest : rest.first(optionsEnd);
    if (options.contains(QLatin1String("--help")) || options.contains(QLatin1String("-h"))) {
        context.out << "Использование: " << ProgramName << ' ' << command->usage << "\n    "
                    << QString::fromUtf8(command->summary) << '\n';
        return ExitOk;
    }
    // Passes rest, not options: the command's parser needs the "--" and the file names after it.
    return command->run(rest, context);
}

} // namespace

// For wrong arguments: the message, then the usage line of the command. commandName has to match a
// name in the table, or the usage line is left out. The text is escaped as a single field, so a
// line feed inside a quoted argument shows as "\x0A". Returns the status for the caller to return
// in turn.
int usageError(CliContext &context, const QString &commandName, const QString &text)
{
    context.err << ProgramName << ": " << terminalText(text) << '\n';
    if (const CliCommand *command = findCommand(commandName))
        context.err << "Использование: " << ProgramName << ' ' << command->usage << '\n';
    return ExitUsage;
}

// For arguments that were understood but could not be carried out, hence no usage line. Its status
// differs from that of usageError, so a script can tell the two apart.
int failure(CliContext &context, const QString &text)
{
    context.err << terminalText(text) << '\n';
    return ExitRefused;
}

// Returns no status: the command goes on after it.
void warning(CliContext &context, const QString &text)
{
    context.err << terminalText(text) << '\n';
}

} // namespace toko::cli

int main(int argc, char *argv[])
{
    using namespace toko;
    // A command that draws pages brings its own application object; the others run on QtCore.
    const cli::CliCommand *command = argc > 1 ? cli::findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    // Commands with no makeApplication in the table leave the pointer null and get the plain
    // QCoreApplication below.
    std::unique_ptr<QCoreApplication> app(
        command && command->makeApplication ? command->makeApplication(argc, argv) : nullptr);
    if (!app)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tokobalans-cli"));

    useExactOutput();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const VersionNumber version = cli::programVersion();
    cli::CliContext context{out, err, version, projectVersionTag(version), systemDecimalSeparator()};
    // The arguments as given: a file name names that very file, whatever its characters.
    const QStringList args = commandLineArguments(argc, argv);
    int status = cli::run(context, args);
    // Output that did not arrive is no success: a full disk, a closed pipe, a bad descriptor.
    out.flush();
    // QTextStream and the C library both buffer, so a write error may show only at the flush. The
    // checks cover the stream, then the C buffer, then any error stdout has already recorded.
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        err << cli::ProgramName << ": не удалось записать результат в стандартный вывод\n";
        // A failure reported by the command itself keeps its status; only a success is turned into
        // a refusal.
        if (status == cli::ExitOk)
            status = cli::ExitRefused;
    }
    // Flushed last, since the message about lost output goes through this stream too.
    err.flush();
    return status;
}
