#pragma once

// The site's calculation note: a title page, the summary of every group with the site's totals,
// the equipment list with its warnings, then each group's own calculation note from a
// new page. It is a CalculationNote like a single project's, so the same pages lay it out for
// the PDF, the print and the preview.

#include "note/CalculationNote.h"
#include "site/SiteCalculation.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace toko {

struct SiteNoteInput {
    const Site &site;
    const std::vector<CalculatedGroup> &groups; // calculateSite's, one per group of the site
    QString fileName; // of the site; empty when it was never saved
    QDateTime time; // when the note is made
    VersionNumber version; // the program's
};

CalculationNote buildSiteNote(const SiteNoteInput &input);

// The line above a group's own calculation: "Группа 2 «Этаж 2»".
QString groupNoteHeading(int index, const QString &groupName);

} // namespace toko
