#pragma once

// The program's private modules (the io and note modules) are loaded from one folder fixed when
// the program is built: the build tree's for a program that lies in its build tree, the installed
// library folder for any other. Never from a folder found through argv[0], the working directory
// or the environment, so a module planted beside a copied program is never run. A module is taken
// only when it was built together with the program: its build identifier is compared as a string,
// then the size of its table. On Windows the modules are linked into the program and found in it
// alone (PrivateModuleWindows.cpp).

#include <QString>
#include <cstddef>

namespace toko {

// The first member of every module's table.
struct PrivateModuleHeader {
    const char *buildId; // the builder's identifier, PrivateModuleBuildId where it was built
    std::size_t tableSize; // sizeof the whole table where it was built
};

// The identifier of this build, written when the build tree is configured.
extern const char *const PrivateModuleBuildId;

// Where the program at programPath takes its modules from; an empty path (the running program
// cannot be told) gives the installed folder.
QString privateModuleFolderFor(const QString &programPath);

// The running program's own file, as the system knows it (not argv[0]); empty when unknown.
QString runningProgramPath();

// Loads the module name (lib<name>.so) from folder and returns its table, which starts with a PrivateModuleHeader;
// null when it cannot be loaded or is of another build, error then says why, for the user.
// The module stays loaded for the rest of the run.
const PrivateModuleHeader *loadPrivateModule(
    const QString &folder, const QString &name, const char *entry, std::size_t tableSize, QString &error);

// The same from this program's own module folder.
const PrivateModuleHeader *loadPrivateModule(
    const QString &name, const char *entry, std::size_t tableSize, QString &error);

} // namespace toko
