#pragma once

// The document the window edits: one project, as always, or a site of many groups. The group
// on screen lives in a project session (group()), which the panels drive exactly as they drive a
// single project; the site session keeps the other groups, the site's file and the state it was
// last saved in, and shows another group by handing its project to that session.
//
// "Рассчитать" goes through calculate() here, so a group keeps the supply chosen for it when its
// new listing still holds that supply.

#include "session/ProjectSession.h"
#include "site/SiteCalculation.h"
#include "site/SiteFile.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace toko {

struct SiteOpenOutcome {
    SiteReadResult read; // read.site is moved into the session on success
    SessionChanges changes;
};

// Groups made from project files: the first new group's position and how many there are,
// and a line for each file that was refused ("имя файла: причина").
struct AddedGroups {
    int first = -1;
    int count = 0;
    QStringList refused;
};

class SiteSession {
public:
    SiteSession(Messages &messages, const VersionNumber &version, QChar decimalSeparator);

    ProjectSession &group() { return m_group; }
    const ProjectSession &group() const { return m_group; }

    // A site document; otherwise the document is the group's own project (its file a .cnfg).
    bool isSite() const { return m_isSite; }
    // The project as it stands becomes the first group of a new, unsaved site.
    SessionChanges makeSite();

    const SiteInfo &info() const { return m_site.info; }
    void setInfo(const SiteInfo &info); // each text as siteText makes it

    int groupCount() const { return static_cast<int>(m_site.groups.size()); }
    int currentGroup() const { return m_current; }
    // A group as the site holds it; the current one as the panels show it now.
    SiteGroup groupAt(int index) const;
    QString groupName(int index) const;
    int groupVoltage(int index) const;
    // Edited since its last "Рассчитать" (the group list marks it "не рассчитана").
    bool groupNeedsCalculation(int index) const;
    GroupState groupState(int index) const;

    // Group operations; each leaves the new or moved group current. The project session's changes
    // say what the panels show again (everything when another group comes on screen).
    SessionChanges selectGroup(int index);
    SessionChanges addGroup(); // an empty group after the current one
    AddedGroups addGroupsFromFiles(const QStringList &paths, SessionChanges *changes = nullptr);
    SessionChanges duplicateGroup(int index);
    bool renameGroup(int index, QStringView name);
    // Asks "Удалить группу «…»?" first; the last group is never removed, it is emptied.
    SessionChanges removeGroup(int index, bool *removed = nullptr);
    // The group on screen stays on screen wherever it moves.
    bool moveGroup(int from, int to);

    // "Рассчитать" for the group on screen, with its chosen supply picked again when listed.
    SessionChanges calculate();

    // The whole site as it stands, calculated: what the summary, the equipment list and the site's
    // documents show.
    Site site() const;
    std::vector<CalculatedGroup> calculatedGroups() const;
    SiteSummary summary() const;
    EquipmentList equipment() const;

    // The document.
    const QString &filePath() const; // the site's, or the project's file; empty when never saved
    QString caption() const; // with Qt's modified mark "[*]"
    bool hasUnsavedChanges() const;

    // Opening replaces the document only when the file is read whole. A project file opens as a
    // document of its own, as always.
    SiteOpenOutcome openSite(const QString &path);
    OpenOutcome openProject(const QString &path);
    SiteFileStatus saveSite(const QString &path);
    // A group written back as a project file any reader of that format reads.
    ProjectFileStatus exportGroup(int index, const QString &path) const;

private:
    struct GroupCache {
        bool needsCalculation = false;
        bool valid = false; // calculated holds the group as the site holds it
        CalculatedGroup calculated;
    };

    bool hasGroup(int index) const { return index >= 0 && index < groupCount(); }
    void storeCurrent() const; // the group on screen back into the site
    SessionChanges show(int index);
    void insertGroup(int position, SiteGroup group);
    const CalculatedGroup &calculated(int index) const;
    void resetToProject(); // the document is the group's project again

    Messages &m_messages;
    double m_versionTag;
    ProjectSession m_group;
    bool m_isSite = false;
    // The site's groups; the one on screen is brought up to date by storeCurrent.
    mutable Site m_site;
    mutable std::vector<GroupCache> m_cache; // one per group
    int m_current = 0;
    QString m_filePath;
    Site m_saved;
};

} // namespace toko
