#pragma once

#include "common/Version.h"

#include <QByteArray>
#include <QDeadlineTimer>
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
QString updateCheckResultName(UpdateCheckResult result);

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
    // Not the service's: the proxy ("host:port") that refused the exchange because it wants
    // credentials; empty when no proxy refused. Every exchange sets it.
    QString proxyRefusal;
};

// Reads the service's answer body for a program of version ownVersion. Only the first "product"
// child of the document element counts, and of it the first child of each name. The document's
// declared encoding plays no part: the body is read as UTF-8 (the version texts and links are
// expected to be ASCII), and character references stand for the characters they name; a
// reference to a character XML does not allow makes the answer unreadable. No external entity is
// resolved and entity expansion is bounded; a body longer than MaxUpdateAnswerSize is not read.
//
// Reading takes time in proportion to the body: markup that would make the XML reader slow down
// with the square of its size (a document type with declarations of its own, an element with more
// than MaxAnswerAttributes attributes) or that nests deeper than MaxAnswerDepth is refused
// before it is parsed. Should the deadline pass
// all the same, the answer is unreadable.
UpdateCheckResult readUpdateAnswer(const QByteArray &body, const VersionNumber &ownVersion, UpdateAnswer &answer,
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// No answer of the service needs more attributes on one element, or deeper nesting.
inline constexpr int MaxAnswerAttributes = 64;
inline constexpr int MaxAnswerDepth = 64;

} // namespace toko
