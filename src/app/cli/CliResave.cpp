// resave: opens a project as the window does and saves it under another name.

#include "CliCommands.h"
#include "CliProjectRun.h"

#include "project/ProjectFile.h"

namespace toko::cli {

int runResave(const QStringList &args, CliContext &context)
{
    const QString command = QStringLiteral("resave");
    QStringList files;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        if (!optionsEnded && arg == QLatin1String("--"))
            optionsEnded = true; // what follows are file names, also when they start with "--"
        else if (!optionsEnded && arg.startsWith(QLatin1String("--")))
            return usageError(context, command, QStringLiteral("неизвестный параметр \"%1\"").arg(arg));
        else
            files << arg;
    }
    if (files.size() != 2)
        return usageError(context, command, QStringLiteral("нужны два файла: исходный и новый"));

    CliSession cli(context);
    if (const int status = openProject(files[0], context, cli.session); status != ExitOk)
        return status;
    const ProjectFileStatus saved = cli.session.save(files[1]);
    if (saved != ProjectFileStatus::Ok)
        return failure(context, projectFileMessage(saved));
    return ExitOk;
}

} // namespace toko::cli
