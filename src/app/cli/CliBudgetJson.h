#pragma once

#include "CliJson.h"

#include "calc/Calc.h"

namespace toko::cli {

// The budget of one project as "budget --json" gives it: one object, the figures before a
// supply is chosen (full) and those of the chosen one (the workspace's).
void writeBudgetJson(JsonWriter &json, const Workspace &ws, const BudgetResult &full);

} // namespace toko::cli
