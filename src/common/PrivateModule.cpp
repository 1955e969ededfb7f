/*
 * Picks the module folder from the running program's path, loads a library from it and accepts its
 * table only after checks. The shorter loadPrivateModule supplies the folder and leaves loading,
 * entry lookup and checking to the longer one.
 */
#include "common/PrivateModule.h"

#include <QFileInfo>
#include <QLibrary>

#include <cstring>

namespace toko {

const char *const PrivateModuleBuildId = TOKO_BUILD_ID;

QString privateModuleFolderFor(const QString &programPath)
{
    // The closing slash keeps a sibling folder such as build2 from passing as build.
    const QString buildTree = QStringLiteral(TOKO_BUILD_TREE "/");
    if (!programPath.isEmpty() && programPath.startsWith(buildTree))
        return QStringLiteral(TOKO_BUILD_MODULE_DIR);
    return QStringLiteral(TOKO_INSTALLED_MODULE_DIR);
}

QString runningProgramPath()
{
    // The kernel's own link to the running file: whatever argv[0] or the working directory say.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

const PrivateModuleHeader *loadPrivateModule(
    const QString &folder, const QString &name, const char *entry, std::size_t tableSize, QString &error)
{
    QLibrary library(folder + QLatin1Char('/') + name);
    if (!library.load()) {
        error = library.errorString();
        return nullptr;
    }
    using Entry = const PrivateModuleHeader *(*)();
    const auto entryFunction = reinterpret_cast<Entry>(library.resolve(entry));
    const PrivateModuleHeader *table = entryFunction ? entryFunction() : nullptr;
    // The order matters: the null checks protect strcmp, and the size is compared only once the
    // build matches. A missing entry function also ends here, as a null table.
    if (!table || !table->buildId || std::strcmp(table->buildId, PrivateModuleBuildId) != 0
        || table->tableSize != tableSize) {
        error = QStringLiteral("%1: модуль другой сборки").arg(library.fileName());
        library.unload();
        return nullptr;
    }
    error.clear();
    return table; // the library stays loaded: QLibrary unloads only when asked
}

const PrivateModuleHeader *loadPrivateModule(
    const QString &name, const char *entry, std::size_t tableSize, QString &error)
{
    return loadPrivateModule(privateModuleFolderFor(runningProgramPath()), name, entry, tableSize, error);
}

} // namespace toko
