#pragma once

// The commands of tokobalans-cli. A command is one file with one run function, declared here
// and listed once in the command table of main.cpp.

#include "common/Version.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QCoreApplication;

namespace toko::cli {

// Exit statuses shared by all commands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitRefused = 1; // a refused file, a failed save, an unusable request
inline constexpr int ExitUsage = 2;

struct CliContext {
    QTextStream &out;
    QTextStream &err;
    VersionNumber version; // the program's own product version
    double versionTag; // of project files
    QChar decimalSeparator;
};

// One command: its name, its usage line (after the program name) and what it does.
struct CliCommand {
    const char *name;
    const char *usage;
    const char *summary;
    int (*run)(const QStringList &args, CliContext &context);
    // A command that needs more than QtCore makes the application object itself; null on failure.
    QCoreApplication *(*makeApplication)(int &argc, char **argv) = nullptr;
};

// Prints "tokobalans-cli: <text>" and the usage line of the named command to standard error;
// returns ExitUsage.
int usageError(CliContext &context, const QString &commandName, const QString &text);

// Prints a refusal or failure text to standard error; returns ExitRefused.
int failure(CliContext &context, const QString &text);

// Prints what the user should know of a command that goes on (a file read in part) to standard
// error.
void warning(CliContext &context, const QString &text);

int runBudget(const QStringList &args, CliContext &context);
int runResave(const QStringList &args, CliContext &context);
int runReport(const QStringList &args, CliContext &context);
int runCheckUpdate(const QStringList &args, CliContext &context);
int runNote(const QStringList &args, CliContext &context);
int runSite(const QStringList &args, CliContext &context);
int runSiteAdd(const QStringList &args, CliContext &context);
int runSiteExport(const QStringList &args, CliContext &context);
QCoreApplication *makeNoteApplication(int &argc, char **argv);

} // namespace toko::cli
