#pragma once

// What budget and report share: their arguments, and opening a project as the window does
// before running "Рассчитать" and picking a listed supply.

#include "CliCommands.h"

#include "calc/Calc.h"

#include <optional>

namespace toko::cli {

struct ProjectRunRequest {
    QStringList files; // the project first
    std::optional<int> serviceLifeIndex;
    std::optional<int> temperatureIndex;
    std::optional<int> choice;
    bool json = false;
};

// Reads exactly the named files and the options --service-life, --temperature, --choose (as
// "--name N" or "--name=N"), and --json where accepted; on a usage error returns its text.
std::optional<QString> parseProjectRun(
    const QStringList &args, const QStringList &fileRoles, bool acceptJson, ProjectRunRequest &request);

// Opens the project, sets the conditions given as options over those the file carries (as the
// conditions dialog's "Принять" would), runs the full calculation and picks the chosen row.
// Returns ExitOk, or prints the refusal and returns ExitRefused. fullResult receives the figures
// before a supply is chosen.
int openAndCalculate(
    const ProjectRunRequest &request, CliContext &context, Workspace &ws, BudgetResult *fullResult = nullptr);

} // namespace toko::cli
