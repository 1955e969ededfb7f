#pragma once

// A site: every power group of one building in one document. Each group is what a project file
// holds (rows, settings, operating conditions, title) with a name of its own and the supply the
// designer chose for it.

#include "model/Project.h"

#include <QString>
#include <vector>

namespace toko {

inline constexpr int MaxSiteGroups = 1000;
inline constexpr int MaxSiteTextLength = 200; // UTF-16 code units of a name, code or designer

// A supply of the group's voltage table, with the battery box listed with it (-1: none). It is
// kept by catalogue position, not by listing row: the listing changes with every edit, the
// supply stays what the designer chose while it can still carry the group.
struct SupplyChoice {
    int supplyIndex = -1; // in activeSupplyTable(group voltage); -1: no supply chosen
    int boxIndex = -1;

    bool isChosen() const { return supplyIndex >= 0; }
    bool operator==(const SupplyChoice &) const = default;
};

struct SiteGroup {
    QString name;
    Project project;
    SupplyChoice supply;

    bool operator==(const SiteGroup &) const = default;
};

// What heads the site's documents.
struct SiteInfo {
    QString name; // the building or object
    QString documentCode; // the design document's code, e.g. "12-2026-АПС"
    QString designer;

    bool operator==(const SiteInfo &) const = default;
};

struct Site {
    SiteInfo info;
    std::vector<SiteGroup> groups; // in the order the designer keeps them

    bool operator==(const Site &) const = default;
};

// A name, code or designer as typed: control characters out, cut to MaxSiteTextLength (never
// between the halves of a pair).
QString siteText(QStringView typed);

// The name a new group gets: "Группа N" with the least N no group of the site is named with.
QString newGroupName(const Site &site);

} // namespace toko
