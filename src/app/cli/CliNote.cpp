// note: opens a project as the window does, runs "Рассчитать", picks a listed supply if asked
// and writes the calculation note as a PDF. The pages come from the module tokobalans-note,
// loaded here only, so the other commands start without QtGui.

#include "CliCommands.h"
#include "CliProjectRun.h"

#include "note/CalculationNote.h"
#include "note/NoteModule.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace toko::cli {
namespace {

const QString Command = QStringLiteral("note");

const NoteModule *loadedModule = nullptr;
QString moduleError;

// The folder of the running program, known before any application object exists.
QString programFolder(const char *argv0)
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return self.canonicalPath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

const NoteModule *loadModule(const QString &folder)
{
    QStringList places{folder};
#ifdef TOKO_NOTE_MODULE_DIR
    places << QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral(TOKO_NOTE_MODULE_DIR));
#endif
    QStringList errors;
    for (const QString &place : places) {
        QLibrary library(place + QStringLiteral("/tokobalans-note"));
        if (!library.load()) {
            errors << library.errorString();
            continue;
        }
        using Entry = const NoteModule *(*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve(NoteModuleEntry));
        const NoteModule *module = entry ? entry() : nullptr;
        if (module && module->abi == NoteModuleAbi && module->noteSize == sizeof(CalculationNote))
            return module; // stays loaded for the rest of the run
        errors << QStringLiteral("%1: модуль другой сборки").arg(library.fileName());
        library.unload();
    }
    moduleError = QStringLiteral("Не удалось загрузить модуль печати tokobalans-note: %1")
                      .arg(errors.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace

QCoreApplication *makeNoteApplication(int &argc, char **argv)
{
    loadedModule = loadModule(programFolder(argv[0]));
    if (!loadedModule)
        return nullptr;
    // Pages need fonts, not a screen: without a platform asked for, draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return loadedModule->createApplication(argc, argv);
}

int runNote(const QStringList &args, CliContext &context)
{
    ProjectRunRequest request;
    const QStringList roles{QStringLiteral("проект"), QStringLiteral("PDF-файл")};
    if (const std::optional<QString> error = parseProjectRun(args, roles, false, request))
        return usageError(context, Command, *error);
    if (!loadedModule)
        return failure(context, moduleError);
    Workspace ws;
    if (const int status = openAndCalculate(request, context, ws); status != ExitOk)
        return status;
    const NoteInput input
        = noteInputOf(ws, QFileInfo(request.files.front()).fileName(), QDateTime::currentDateTime(), context.version);
    const CalculationNote note = buildCalculationNote(input);
    const NoteWriteResult result = loadedModule->writePdf(note, request.files[1]);
    if (!result.saved)
        return failure(context, result.failureText);
    return ExitOk;
}

} // namespace toko::cli
