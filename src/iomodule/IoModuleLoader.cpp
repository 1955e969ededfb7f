#include "iomodule/IoModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace toko {
namespace {

struct Loaded {
    const IoModule *module = nullptr;
    QString error;
};

bool sameBuild(const IoModule &module)
{
    return module.abi == IoModuleAbi && module.workspaceSize == sizeof(Workspace)
        && module.reportSettingsSize == sizeof(ReportSettingsTexts)
        && module.updateSettingsSize == sizeof(UpdateServiceSettings)
        && module.updateAnswerSize == sizeof(UpdateAnswer);
}

Loaded load()
{
    // Beside the program in the build tree and beside test programs; in a private folder of
    // the library directory when installed.
    const QString folder = QCoreApplication::applicationDirPath();
    QStringList places{folder};
#ifdef TOKO_IO_MODULE_DIR
    places << QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral(TOKO_IO_MODULE_DIR));
#endif
    QStringList errors;
    for (const QString &place : places) {
        QLibrary library(place + QStringLiteral("/tokobalans-io"));
        if (!library.load()) {
            errors << library.errorString();
            continue;
        }
        using Entry = const IoModule *(*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve(IoModuleEntry));
        const IoModule *module = entry ? entry() : nullptr;
        if (module && sameBuild(*module))
            return {module, {}}; // stays loaded for the rest of the run
        errors << QStringLiteral("%1: модуль другой сборки").arg(library.fileName());
        library.unload();
    }
    return {nullptr,
        QStringLiteral("Не удалось загрузить модуль tokobalans-io: %1").arg(errors.join(QStringLiteral("; ")))};
}

} // namespace

const IoModule *loadIoModule(QString &error)
{
    static const Loaded loaded = load();
    error = loaded.error;
    return loaded.module;
}

} // namespace toko
