/*
 * Turns the arguments of a project command into a request, then carries it out on a session.
 * parseProjectRun checks what can be checked without a file; openAndCalculate opens the project,
 * applies the operating conditions, calculates and then picks a supply, in that order because each
 * step builds on the one before. Parsing reports errors as text for the caller to print, while the
 * later steps print their own and return an exit status.
 */
#include "CliProjectRun.h"

#include "project/ProjectFile.h"

#include "common/Messages.h"

namespace toko::cli {
namespace {

// One option that takes a whole number: its inclusive range and the request field it fills. The
// field is an optional, so an option given as 0 still differs from one not given.
struct NumberOption {
    QLatin1String name;
    int low;
    int high;
    std::optional<int> ProjectRunRequest::*target;
};

// The upper limits are counts less one, as the values are indexes from 0. The limit of --choose is
// what the list can hold; whether the row is filled is known only after the calculation.
const NumberOption Options[] = {
    {QLatin1String("--service-life"), 0, ServiceLifeCount - 1, &ProjectRunRequest::serviceLifeIndex},
    {QLatin1String("--temperature"), 0, TemperatureCount - 1, &ProjectRunRequest::temperatureIndex},
    {QLatin1String("--choose"), 0, SupplyListRowCount - 1, &ProjectRunRequest::choice},
};

// An option given twice: which of the two was meant is anybody's guess.
QString twice(const QString &option)
{
    return QStringLiteral("параметр %1 указан дважды").arg(option);
}

// The wording covers one role or two. With two, both are named even if one file was given.
QString missingFiles(const QStringList &fileRoles)
{
    if (fileRoles.size() == 1)
        return QStringLiteral("не указан %1").arg(fileRoles.front());
    return QStringLiteral("нужны два файла: %1").arg(fileRoles.join(QStringLiteral(" и ")));
}

} // namespace

// Returns no value on success, otherwise the error text. The request may then be partly filled and
// should not be used. It is expected to arrive empty, since fields already set count as given.
std::optional<QString> parseProjectRun(
    const QStringList &args, const QStringList &fileRoles, bool acceptJson, ProjectRunRequest &request)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true; // what follows are file names, also when they start with "--"
            continue;
        }
        // Where JSON is not accepted, "--json" falls through to the option table and is refused as
        // unknown.
        if (!optionsEnded && acceptJson && arg == QLatin1String("--json")) {
            if (request.json)
                return twice(arg);
            request.json = true;
            continue;
        }
        // Two dashes make an option, so an argument such as "-a" is taken as a file name. Files
        // are kept in the order of their roles.
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            if (request.files.size() == fileRoles.size())
                return QStringLiteral("лишний аргумент \"%1\"").arg(arg);
            request.files << arg;
            continue;
        }
        // A name matches whole or followed by "=", so "--chooser" is not taken for "--choose".
        const NumberOption *option = nullptr;
        for (const NumberOption &known : Options)
            if (arg == known.name || arg.startsWith(known.name + QLatin1Char('=')))
                option = &known;
        if (!option)
            return QStringLiteral("неизвестный параметр \"%1\"").arg(arg);
        if (request.*(option->target))
            return twice(QString(option->name));
        // "--choose=3" has 10 characters against 8 in the name, so the text starts at position 9
        // and is "3". Without "=" the next argument is consumed, whatever it looks like: "--choose
        // --json" fails as a bad number. An empty text after "=" fails the same way.
        QString text;
        if (arg.size() > option->name.size())
            text = arg.mid(option->name.size() + 1);
        else if (i + 1 < args.size())
            text = args[++i];
        else
            return QStringLiteral("после %1 нужно число").arg(option->name);
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < option->low || value > option->high)
            return QStringLiteral("%1: нужно целое число от %2 до %3")
                .arg(option->name)
                .arg(option->low)
                .arg(option->high);
        request.*(option->target) = value;
    }
    if (request.files.size() != fileRoles.size())
        return missingFiles(fileRoles);
    return std::nullopt;
}

// Nobody can be asked here, so the text goes to standard error and the answer is the one that
// declines: Cancel where it is offered, otherwise No. A plain notice is answered with Ok.
MessageAnswer CliMessages::show(const Message &message)
{
    warning(m_context, message.text);
    switch (message.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        break;
    }
    return MessageAnswer::No;
}

// A failed opening is printed here, so the caller just passes the status on. A file of a later
// format is a warning and the run continues.
int openProject(const QString &path, CliContext &context, ProjectSession &session)
{
    const OpenOutcome opened = session.open(path);
    if (opened.status != ProjectFileStatus::Ok)
        return failure(context, projectFileMessage(opened.status));
    if (opened.laterFormat)
        warning(context, laterFormatMessage());
    return ExitOk;
}

int openAndCalculate(
    const ProjectRunRequest &request, CliContext &context, ProjectSession &session, BudgetResult *fullResult)
{
    if (const int status = openProject(request.files.front(), context, session); status != ExitOk)
        return status;

    // The options win over the conditions a file carries.
    const ProjectSettings &settings = session.project().settings;
    // Both conditions are set together, so one not given is filled from the file: "--temperature
    // 1" alone keeps the file's service life. This must come before the calculation for the result
    // to reflect it.
    if (request.serviceLifeIndex || request.temperatureIndex)
        session.setOperatingConditions({request.serviceLifeIndex.value_or(settings.serviceLifeIndex),
            request.temperatureIndex.value_or(settings.temperatureIndex)});

    session.calculate();
    // Copied before a supply is picked, so the caller can have the figures from before the choice
    // beside the workspace's own.
    if (fullResult)
        *fullResult = session.workspace().result;
    // The parser has bounded the number by the size of the list; this bounds it by the rows this
    // project filled. With 3 rows, 2 is accepted and 3 refused.
    if (request.choice) {
        if (*request.choice >= listedSupplyCount(session.workspace().display))
            return failure(context, QStringLiteral("В списке источников питания нет строки %1.").arg(*request.choice));
        session.chooseListedSupply(*request.choice);
    }
    return ExitOk;
}

} // namespace toko::cli
