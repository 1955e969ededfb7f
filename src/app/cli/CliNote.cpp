// note: opens a project as the window does, runs "Рассчитать", picks a listed supply if asked
// and writes the calculation note as a PDF. The pages come from the module tokobalans-note,
// loaded here only, so the other commands start without QtGui.

#include "CliCommands.h"
#include "CliProjectRun.h"

#include "note/CalculationNote.h"
#include "note/NoteModule.h"

#include "common/PrivateModule.h"
#include "platform/CommandLine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace toko::cli {
namespace {

const QString Command = QStringLiteral("note");

const NoteModule *loadedModule = nullptr;
QString moduleError;

const NoteModule *loadModule()
{
    QString why;
    const auto *module = reinterpret_cast<const NoteModule *>(
        loadPrivateModule(QStringLiteral("tokobalans-note"), NoteModuleEntry, sizeof(NoteModule), why));
    if (module
        && (module->abi != NoteModuleAbi || module->noteSize != sizeof(CalculationNote) || !module->createApplication
            || !module->writePdf)) {
        module = nullptr;
        why = QStringLiteral("модуль другой сборки");
    }
    if (!module)
        moduleError = QStringLiteral("Не удалось загрузить модуль печати tokobalans-note: %1").arg(why);
    return module;
}

} // namespace

QCoreApplication *makeNoteApplication(int &argc, char **argv)
{
    loadedModule = loadModule();
    if (!loadedModule)
        return nullptr;
    // Pages need fonts, not a screen: without a platform asked for, draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", headlessPlatform());
    return loadedModule->createApplication(argc, argv);
}

const NoteModule *loadedNoteModule(QString &error)
{
    error = moduleError;
    return loadedModule;
}

int runNote(const QStringList &args, CliContext &context)
{
    ProjectRunRequest request;
    const QStringList roles{QStringLiteral("проект"), QStringLiteral("PDF-файл")};
    if (const std::optional<QString> error = parseProjectRun(args, roles, false, request))
        return usageError(context, Command, *error);
    if (!loadedModule)
        return failure(context, moduleError);
    CliSession cli(context);
    if (const int status = openAndCalculate(request, context, cli.session); status != ExitOk)
        return status;
    const NoteWriteResult result
        = loadedModule->writePdf(cli.session.note(QDateTime::currentDateTime()), request.files[1]);
    if (!result.saved)
        return failure(context, result.failureText);
    return ExitOk;
}

} // namespace toko::cli
