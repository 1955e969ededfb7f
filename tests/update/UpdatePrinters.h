#pragma once

// Readable failure messages for the update types.

#include "common/Version.h"
#include "update/UpdateAnswer.h"

#include <ostream>

namespace toko {

inline void PrintTo(const VersionNumber &version, std::ostream *os)
{
    *os << version.major << '.' << version.minor << '.' << version.release << '.' << version.build;
}

inline void PrintTo(UpdateCheckResult result, std::ostream *os)
{
    *os << updateCheckResultName(result).toStdString();
}

} // namespace toko
