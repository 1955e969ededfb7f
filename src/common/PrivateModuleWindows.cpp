// Windows: the modules are linked into the program itself, which exports their entry functions,
// so nothing is ever loaded from a file. With a static Qt a module loaded as a DLL would carry a
// second Qt of its own; and no folder, the program's own included, can plant code into the
// program this way. The build and size checks stay, so a table of another shape is refused.

#include "common/PrivateModule.h"

#include <QFileInfo>

#include <cstring>
#include <string>

#include <windows.h>

namespace toko {

const char *const PrivateModuleBuildId = TOKO_BUILD_ID;

QString privateModuleFolderFor(const QString &programPath)
{
    return programPath.isEmpty() ? QString() : QFileInfo(programPath).absolutePath();
}

QString runningProgramPath()
{
    std::wstring name(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 6; ++attempt) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size())
            return QFileInfo(QString::fromWCharArray(name.data(), static_cast<qsizetype>(length))).absoluteFilePath();
        name.resize(name.size() * 2);
    }
    return {};
}

const PrivateModuleHeader *loadPrivateModule(
    const QString &, const QString &name, const char *entry, std::size_t tableSize, QString &error)
{
    using Entry = const PrivateModuleHeader *(*)();
    const auto entryFunction
        = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(nullptr), entry)));
    const PrivateModuleHeader *table = entryFunction ? entryFunction() : nullptr;
    if (!entryFunction) {
        error = QStringLiteral("%1: модуль не входит в программу").arg(name);
        return nullptr;
    }
    if (!table || !table->buildId || std::strcmp(table->buildId, PrivateModuleBuildId) != 0
        || table->tableSize != tableSize) {
        error = QStringLiteral("%1: модуль другой сборки").arg(name);
        return nullptr;
    }
    error.clear();
    return table;
}

const PrivateModuleHeader *loadPrivateModule(
    const QString &name, const char *entry, std::size_t tableSize, QString &error)
{
    return loadPrivateModule(QString(), name, entry, tableSize, error);
}

} // namespace toko
