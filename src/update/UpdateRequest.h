#pragma once

#include "common/Version.h"

#include <QByteArray>
#include <QDateTime>

namespace toko {

// The request document of the version check, UTF-8 with its XML declaration:
//   <products date="yyyy-MM-dd hh:mm:ss" ver="1" doctype="check_updates">
//       <product name="<program title>" ver="<FormatVersion(ownVersion)>"/>
//   </products>
QByteArray BuildVersionRequest(const VersionNumber &ownVersion, const QDateTime &now);

// The same for the running program at the current local time.
QByteArray BuildVersionRequest();

// The POST body: "xml=" followed directly by the document, not percent-encoded, because the
// service reads it in this form.
QByteArray versionRequestBody(const QByteArray &document);

} // namespace toko
