// The message of a failed export; apart from the writer, so that the window shows it without
// linking the writer.

#include "report/ReportExport.h"

namespace toko {

Message reportFailureMessage(const ReportResult &result)
{
    return notice(result.failureText, MessageIcon::Error);
}

} // namespace toko
