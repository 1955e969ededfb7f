#pragma once

// What budget and report share: their arguments, and opening a project as the window does
// before running "Рассчитать" and picking a listed supply.

#include "CliCommands.h"

#include "calc/Calc.h"
#include "session/ProjectSession.h"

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

// What the project session tells the user goes to standard error; a question is answered "no".
class CliMessages : public Messages {
public:
    explicit CliMessages(CliContext &context)
        : m_context(context)
    {
    }
    MessageAnswer show(const Message &message) override;

private:
    CliContext &m_context;
};

// The project session of one command, the same the window drives.
struct CliSession {
    explicit CliSession(CliContext &context)
        : messages(context)
        , session(messages, context.version, context.decimalSeparator)
    {
    }
    CliMessages messages;
    ProjectSession session;
};

// Opens the project, sets the conditions given as options over those the file carries (as the
// conditions dialog's "Принять" would), runs the full calculation and picks the chosen row.
// Returns ExitOk, or prints the refusal and returns ExitRefused. fullResult receives the figures
// before a supply is chosen.
int openAndCalculate(
    const ProjectRunRequest &request, CliContext &context, ProjectSession &session, BudgetResult *fullResult = nullptr);

// Opens a project as the window does; ExitOk, or prints the refusal and returns ExitRefused.
int openProject(const QString &path, CliContext &context, ProjectSession &session);

} // namespace toko::cli
