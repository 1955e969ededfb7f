/*
 * Keeps a list of groups around one live project session, m_group, which holds the group on
 * screen. storeCurrent copies the live project into m_site at m_current, and show loads a stored
 * group the other way, so methods that switch, reorder or save groups store first. m_cache runs
 * parallel to m_site.groups, and the two must be inserted into, erased from and moved together.
 * Before the session becomes a site it holds a single group, and its path, caption and unsaved
 * state come from m_group.
 */
#include "site/SiteSession.h"

#include "project/ProjectFile.h"
#include "session/DocumentCaption.h"

#include <QFileInfo>

namespace toko {

SiteSession::SiteSession(Messages &messages, const VersionNumber &version, QChar decimalSeparator)
    : m_messages(messages)
    , m_versionTag(projectVersionTag(version))
    , m_group(messages, version, decimalSeparator)
{
    resetToProject();
}

// Wraps the project already in m_group as the only group. The list is never left empty, because
// storeCurrent and calculate index m_current unchecked.
void SiteSession::resetToProject()
{
    m_isSite = false;
    m_filePath.clear();
    m_site = Site{};
    m_site.groups.push_back({newGroupName(m_site), m_group.project(), {}});
    m_cache.assign(1, {});
    m_current = 0;
    m_saved = Site{};
}

// Const because the getters call it to bring m_site up to date. m_current must be the index
// m_group belongs to; after a list has shifted and before m_current follows, this would overwrite
// another group.
void SiteSession::storeCurrent() const
{
    SiteGroup &group = m_site.groups[static_cast<std::size_t>(m_current)];
    GroupCache &cache = m_cache[static_cast<std::size_t>(m_current)];
    group.project = m_group.project();
    cache.needsCalculation = m_group.calculationDue();
    // The supply is the one on screen once the group is calculated; while it waits for
    // "Рассчитать" it keeps the supply chosen before.
    if (!cache.needsCalculation)
        group.supply = m_group.project().canSave() ? chosenSupplyOf(m_group.workspace()) : SupplyChoice{};
    // Dropped even when nothing was edited, so the next calculated() for the group on screen runs
    // a full calculation again.
    cache.valid = false;
}

// Works from the stored group, so for the one on screen storeCurrent has to come first. The
// reference points into m_cache and dies when a group is inserted or removed.
const CalculatedGroup &SiteSession::calculated(int index) const
{
    GroupCache &cache = m_cache[static_cast<std::size_t>(index)];
    if (!cache.valid) {
        cache.calculated = calculateGroup(m_site.groups[static_cast<std::size_t>(index)], m_group.decimalSeparator());
        cache.valid = true;
    }
    return cache.calculated;
}

// Replaces the project in m_group, so edits on screen are lost unless storeCurrent ran before. The
// index must be valid.
SessionChanges SiteSession::show(int index)
{
    m_current = index;
    const SiteGroup &group = m_site.groups[static_cast<std::size_t>(index)];
    SessionChanges changes = m_group.showProject(group.project);
    // A group still waiting for its calculation is shown uncalculated and keeps its stored supply
    // for later.
    if (!m_cache[static_cast<std::size_t>(index)].needsCalculation && group.project.canSave()) {
        m_group.calculate();
        // The choice is stored as supply and box, not as a row, because rows can differ from one
        // listing to the next. If it is no longer listed, nothing is picked here.
        if (const int k = listingRowOf(m_group.workspace().display, group.supply); k >= 0)
            m_group.chooseListedSupply(k);
    }
    changes.results = true;
    changes.newListing = true;
    return changes;
}

// Does nothing when the session is already a site, so the methods that add groups can call it
// unconditionally.
SessionChanges SiteSession::makeSite()
{
    if (m_isSite)
        return {};
    const Project &project = m_group.project();
    SiteGroup group;
    group.name = project.title.isEmpty() ? QStringLiteral("Группа 1") : siteText(project.title);
    group.project = project;
    m_site = Site{};
    m_site.groups.push_back(std::move(group));
    m_cache.assign(1, {});
    m_current = 0;
    // Fills in the chosen supply and the calculation flag from m_group. It needs the group, its
    // cache entry and m_current set up above.
    storeCurrent();
    m_isSite = true;
    m_filePath.clear();
    m_saved = Site{}; // never saved
    SessionChanges changes;
    changes.title = true;
    return changes;
}

// Stores the texts in the form siteText gives, the same form decodeSite demands when the file is
// read back.
void SiteSession::setInfo(const SiteInfo &info)
{
    m_site.info = {siteText(info.name), siteText(info.documentCode), siteText(info.designer)};
}

SiteGroup SiteSession::groupAt(int index) const
{
    if (!hasGroup(index))
        return {};
    if (index == m_current)
        storeCurrent();
    return m_site.groups[static_cast<std::size_t>(index)];
}

// Names live only in m_site, so unlike the project they need no storeCurrent.
QString SiteSession::groupName(int index) const
{
    return hasGroup(index) ? m_site.groups[static_cast<std::size_t>(index)].name : QString();
}

// The group on screen is asked directly, since its stored copy may lag behind an edit. An unknown
// index gives 0.
int SiteSession::groupVoltage(int index) const
{
    if (index == m_current)
        return m_group.project().settings.supplyVoltage;
    return hasGroup(index) ? m_site.groups[static_cast<std::size_t>(index)].project.settings.supplyVoltage : 0;
}

bool SiteSession::groupNeedsCalculation(int index) const
{
    if (index == m_current)
        return m_group.calculationDue();
    return hasGroup(index) && m_cache[static_cast<std::size_t>(index)].needsCalculation;
}

// The checks go from the most basic lack to the last: no rows, then no listed supply, then none
// chosen. A group waiting for its calculation is judged by calculating its stored project.
GroupState SiteSession::groupState(int index) const
{
    if (!hasGroup(index))
        return GroupState::NoRows;
    if (index == m_current)
        storeCurrent();
    const CalculatedGroup &group = calculated(index);
    if (!group.workspace.project.canSave())
        return GroupState::NoRows;
    if (listedSupplyCount(group.workspace.display) == 0)
        return GroupState::NoSupplyFits;
    return chosenSupplyOf(group.workspace).isChosen() ? GroupState::Ready : GroupState::NoSupplyChosen;
}

SessionChanges SiteSession::selectGroup(int index)
{
    if (!hasGroup(index) || index == m_current)
        return {};
    storeCurrent();
    return show(index);
}

// Leaves m_current alone, so callers either insert behind it or set it afterwards through show.
// The position may equal the size, which appends.
void SiteSession::insertGroup(int position, SiteGroup group)
{
    group.name = siteText(group.name);
    m_site.groups.insert(m_site.groups.begin() + position, std::move(group));
    m_cache.insert(m_cache.begin() + position, GroupCache{});
}

SessionChanges SiteSession::addGroup()
{
    makeSite();
    if (groupCount() >= MaxSiteGroups)
        return {};
    storeCurrent();
    SiteGroup group;
    group.name = newGroupName(m_site);
    // A new group starts at the voltage of the one on screen: groups of a site mostly share it.
    group.project.settings.supplyVoltage = m_group.project().settings.supplyVoltage;
    // Inserted behind the current group, which keeps its index until show moves on.
    insertGroup(m_current + 1, std::move(group));
    return show(m_current + 1);
}

AddedGroups SiteSession::addGroupsFromFiles(const QStringList &paths, SessionChanges *changes)
{
    AddedGroups added;
    makeSite();
    storeCurrent();
    // Advances only for files that were added, so they keep their order without gaps: with group 2
    // on screen and the second of three files unreadable, the others land at 3 and 4.
    int position = m_current + 1;
    for (const QString &path : paths) {
        const QString fileName = QFileInfo(path).fileName();
        // Checked for each file and passed over with continue, so every file beyond the limit gets
        // its own line in refused.
        if (groupCount() >= MaxSiteGroups) {
            added.refused << fileName + QStringLiteral(": в объекте уже %1 групп").arg(MaxSiteGroups);
            continue;
        }
        Workspace opened;
        const ProjectFileStatus status = openProjectFile(path, m_versionTag, opened);
        if (status != ProjectFileStatus::Ok) {
            added.refused << fileName + QStringLiteral(": ") + projectFileMessage(status);
            continue;
        }
        SiteGroup group;
        // completeBaseName drops only the last suffix: "floor.2.cnfg" gives "floor.2".
        group.name = opened.project.title.isEmpty() ? QFileInfo(path).completeBaseName() : opened.project.title;
        group.project = std::move(opened.project);
        insertGroup(position, std::move(group));
        if (added.first < 0)
            added.first = position;
        ++added.count;
        ++position;
    }
    // When no file could be added, the screen stays as it is and *changes is not written.
    if (added.first >= 0) {
        const SessionChanges shown = show(added.first);
        if (changes)
            *changes = shown;
    }
    return added;
}

SessionChanges SiteSession::duplicateGroup(int index)
{
    if (!hasGroup(index) || groupCount() >= MaxSiteGroups)
        return {};
    makeSite();
    storeCurrent();
    // A copy and not a reference, because the insertion may move the vector's elements. Taken
    // after storeCurrent, so edits on screen are duplicated too.
    SiteGroup copy = m_site.groups[static_cast<std::size_t>(index)];
    copy.name += QStringLiteral(" (копия)");
    const bool needsCalculation = m_cache[static_cast<std::size_t>(index)].needsCalculation;
    insertGroup(index + 1, std::move(copy));
    // Carried over before show reads it, so the copy of a group waiting for its calculation waits
    // as well.
    m_cache[static_cast<std::size_t>(index) + 1].needsCalculation = needsCalculation;
    return show(index + 1);
}

bool SiteSession::renameGroup(int index, QStringView name)
{
    const QString text = siteText(name).trimmed();
    if (!hasGroup(index) || text.isEmpty())
        return false;
    m_site.groups[static_cast<std::size_t>(index)].name = text;
    return true;
}

// A declined question sets refused in the changes, while an unknown index gives empty changes;
// removed is true only after a Yes.
SessionChanges SiteSession::removeGroup(int index, bool *removed)
{
    if (removed)
        *removed = false;
    if (!hasGroup(index))
        return {};
    const QString question = QStringLiteral("Удалить группу «%1»?").arg(groupName(index));
    if (m_messages.show({MessageCaption, question, MessageIcon::Question, MessageButtons::YesNo, false})
        != MessageAnswer::Yes) {
        SessionChanges changes;
        changes.refused = true;
        return changes;
    }
    if (removed)
        *removed = true;
    storeCurrent();
    m_site.groups.erase(m_site.groups.begin() + index);
    m_cache.erase(m_cache.begin() + index);
    // Removing the last group puts a fresh empty one in its place, so index 0 stays valid for the
    // show at the end.
    if (m_site.groups.empty())
        insertGroup(0, {newGroupName(m_site), Project{}, {}});
    // The group on screen stays when another one goes.
    if (index < m_current) {
        // Only the index shifts: with group 3 on screen, removing group 1 makes it group 2, and
        // m_group needs no reloading.
        --m_current;
        return {};
    }
    if (index > m_current)
        return {};
    // The group that moved into the gap is shown, or the new last one: removing index 3 of four
    // groups leaves three, and min(3, 2) shows 2.
    return show(std::min(index, groupCount() - 1));
}

bool SiteSession::moveGroup(int from, int to)
{
    if (!hasGroup(from) || !hasGroup(to) || from == to)
        return false;
    storeCurrent();
    // The target index counts in the list after the removal: moving 0 to 2 in A B C D gives B C A
    // D.
    auto rotate = [from, to](auto &items) {
        auto item = std::move(items[static_cast<std::size_t>(from)]);
        items.erase(items.begin() + from);
        items.insert(items.begin() + to, std::move(item));
    };
    rotate(m_site.groups);
    rotate(m_cache);
    // m_current follows the group on screen, so m_group stays valid and nothing is reloaded. In
    // the move from 0 to 2, a current index of 1 becomes 0.
    if (m_current == from)
        m_current = to;
    else if (from < m_current && to >= m_current)
        --m_current;
    else if (from > m_current && to <= m_current)
        ++m_current;
    return true;
}

SessionChanges SiteSession::calculate()
{
    SessionChanges changes = m_group.calculate();
    // The stored choice is picked again in the new listing. storeCurrent must not run between the
    // calculation and the pick: with nothing left to calculate, it would overwrite this choice.
    const SupplyChoice choice = m_site.groups[static_cast<std::size_t>(m_current)].supply;
    if (const int k = listingRowOf(m_group.workspace().display, choice); k >= 0)
        m_group.chooseListedSupply(k);
    return changes;
}

Site SiteSession::site() const
{
    storeCurrent();
    return m_site;
}

// Entry i belongs to m_site.groups[i], the pairing the summary and the equipment list are given.
std::vector<CalculatedGroup> SiteSession::calculatedGroups() const
{
    storeCurrent();
    std::vector<CalculatedGroup> groups;
    groups.reserve(m_site.groups.size());
    for (int i = 0; i < groupCount(); ++i)
        groups.push_back(calculated(i));
    return groups;
}

SiteSummary SiteSession::summary() const
{
    // Must come before m_site is used, because it brings the group on screen up to date there.
    const std::vector<CalculatedGroup> groups = calculatedGroups();
    return summarizeSite(m_site, groups);
}

EquipmentList SiteSession::equipment() const
{
    const std::vector<CalculatedGroup> groups = calculatedGroups();
    return listSiteEquipment(m_site, groups);
}

const QString &SiteSession::filePath() const
{
    return m_isSite ? m_filePath : m_group.filePath();
}

QString SiteSession::caption() const
{
    if (!m_isSite)
        return m_group.caption();
    return documentCaption(QFileInfo(m_filePath).fileName(), m_site.info.name);
}

bool SiteSession::hasUnsavedChanges() const
{
    if (!m_isSite)
        return m_group.hasUnsavedChanges();
    storeCurrent();
    // Compares contents and keeps no flag, so an edit that is taken back no longer counts as a
    // change.
    return m_site != m_saved;
}

// A failed read returns before anything is assigned, so the open document survives. After success
// the site has been moved out of outcome.read.
SiteOpenOutcome SiteSession::openSite(const QString &path)
{
    SiteOpenOutcome outcome;
    outcome.read = readSiteFile(path, m_versionTag);
    if (outcome.read.status != SiteFileStatus::Ok)
        return outcome;
    m_site = std::move(outcome.read.site);
    m_saved = m_site;
    m_cache.assign(m_site.groups.size(), {});
    m_isSite = true;
    m_filePath = QFileInfo(path).absoluteFilePath();
    // Every group is calculated now: the group list marks each one and the summary adds them up.
    for (int i = 0; i < groupCount(); ++i)
        calculated(i);
    // Until this call m_group still holds the previous document, so storeCurrent must not run
    // earlier: it would write that project into the new site.
    outcome.changes = show(0);
    return outcome;
}

// The site is given up only once the project has opened; otherwise its groups remain.
OpenOutcome SiteSession::openProject(const QString &path)
{
    OpenOutcome outcome = m_group.open(path);
    if (outcome.status == ProjectFileStatus::Ok)
        resetToProject();
    return outcome;
}

SiteFileStatus SiteSession::saveSite(const QString &path)
{
    storeCurrent();
    const SiteFileStatus status = writeSiteFile(path, m_site, m_versionTag);
    // Path and saved state change only on success, so after a failed save the changes still count
    // as unsaved. Saving also turns a single project into a site.
    if (status == SiteFileStatus::Ok) {
        m_isSite = true;
        m_filePath = QFileInfo(path).absoluteFilePath();
        m_saved = m_site;
    }
    return status;
}

ProjectFileStatus SiteSession::exportGroup(int index, const QString &path) const
{
    if (!hasGroup(index))
        return ProjectFileStatus::SaveFailed;
    // groupAt stores the group on screen first, so its latest edits are exported. The session's
    // own path and saved state are not touched.
    return saveProjectFile(path, groupAt(index).project, m_versionTag);
}

} // namespace toko
