#pragma once

#include "update/Version.h"

#include <QByteArray>
#include <QString>

namespace toko {

enum class UpdateCheckResult {
    AccessFailed = 1, // no answer, or an answer with an error status
    AnswerUnreadable = 2, // an answer that cannot be processed or is not for this program and version
    ServiceError = 3, // the service reported an error
    UpToDate = 4,
    UpdateAvailable = 5,
};

// "AccessFailed", "UpToDate", ...
QString UpdateCheckResultName(UpdateCheckResult result);

// The texts of the service's answers. A check overwrites only the fields it reads, so a field
// may still hold the text of an earlier check.
struct UpdateAnswer {
    QString productName; // "name"
    QString userVersion; // "user_ver": the version the request sent, echoed
    QString errorText; // "error"
    QString currentVersion; // "curr_ver": the newest version the service knows
    QString description; // "descr"
    QString pageLink; // "link": download page
    QString fileLink; // "link_file": file of the new version
};

// Reads the service's answer body for a program of version ownVersion. Only the first "product"
// child of the document element counts, and of it the first child of each name. The document's
// declared encoding plays no part: "name", "descr" and "error" are read as UTF-8, the other texts
// are expected to be ASCII. No external entity is resolved and entity expansion is bounded; a
// body longer than MaxUpdateAnswerSize is not read.
UpdateCheckResult ReadUpdateAnswer(const QByteArray &body, const VersionNumber &ownVersion, UpdateAnswer &answer);

} // namespace toko
