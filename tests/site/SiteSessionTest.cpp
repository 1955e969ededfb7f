// The site session: groups come on screen in the project session and go back into the site with
// their edits and chosen supply; group operations, the document's state and its files.

#include "SiteFixture.h"

#include "common/ScriptedMessages.h"
#include "common/TestFiles.h"
#include "project/ProjectFile.h"
#include "site/SiteSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toko {
namespace {

using testing_support::ScriptedMessages;

// The site file is written under this version's tag and the session is given the same version, so
// the session accepts what the tests write.
const VersionNumber Version{1, 6, 1, 55};

// Each test gets a new fixture, so no directory, message or session carries over. The messages are
// declared before the session, whose construction uses them.
struct SiteSessionTest : ::testing::Test {
    QTemporaryDir dir;
    ScriptedMessages messages;
    SiteSession session{messages, Version, QLatin1Char(',')};

    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Goes through a real file, so a test starts with a named document that has no unsaved
    // changes.
    void openWorkedSite()
    {
        ASSERT_EQ(writeSiteFile(path("школа.tbsite"), testing_support::workedSite(), projectVersionTag(Version)),
            SiteFileStatus::Ok);
        ASSERT_EQ(session.openSite(path("школа.tbsite")).read.status, SiteFileStatus::Ok);
    }
};

// The file stores a supply and a box for each group, not a listing row. Opening therefore has to
// calculate and find the row again, as the chosen row 4 of the first group shows.
TEST_F(SiteSessionTest, OpenedSiteShowsItsGroupsCalculatedWithTheirSupplies)
{
    openWorkedSite();
    EXPECT_TRUE(session.isSite());
    EXPECT_EQ(session.groupCount(), 3);
    EXPECT_FALSE(session.hasUnsavedChanges());
    EXPECT_EQ(session.caption(), QStringLiteral("школа.tbsite (Школа № 5)[*] — Токобаланс ZEZ Калвер"));
    EXPECT_EQ(session.group().project().rowCount(), 2);
    EXPECT_EQ(session.group().workspace().display.chosenRow, 4);
    EXPECT_FALSE(session.group().calculationDue());

    session.selectGroup(1);
    EXPECT_EQ(session.group().project().settings.supplyVoltage, 24);
    EXPECT_EQ(chosenSupplyOf(session.group().workspace()), (SupplyChoice{7, 2}));
    EXPECT_EQ(session.groupState(1), GroupState::Ready);
    EXPECT_EQ(session.groupState(2), GroupState::NoSupplyChosen);
    // Looking at another group calculates it but is not an edit, so the document stays unchanged.
    EXPECT_FALSE(session.hasUnsavedChanges());
}

TEST_F(SiteSessionTest, EditsStayWithTheirGroupAndTheChosenSupplyIsPickedAgain)
{
    openWorkedSite();
    session.group().setQuantity(0, u"3"); // 3 × ВТ-ПКИ in group 1: still carried by its supply
    EXPECT_TRUE(session.groupNeedsCalculation(0));
    EXPECT_TRUE(session.hasUnsavedChanges());
    // Leaving a group puts its edits back into the site. The group still waits for its
    // calculation, since switching does not run one for edited data.
    session.selectGroup(2);
    EXPECT_TRUE(session.groupNeedsCalculation(0));
    EXPECT_EQ(session.groupAt(0).supply, (SupplyChoice{12, 0})); // kept while it waits for "Рассчитать"
    session.selectGroup(0);
    EXPECT_EQ(session.group().project().selection.rows[0].quantity, 3);
    EXPECT_TRUE(session.group().calculationDue());

    // The new listing still holds the old supply and box, so they are picked again without the
    // user doing anything.
    session.calculate();
    EXPECT_FALSE(session.groupNeedsCalculation(0));
    EXPECT_EQ(chosenSupplyOf(session.group().workspace()), (SupplyChoice{12, 0}));
    const SiteSummary summary = session.summary();
    // 3 × 45 mA and 10 × 90 mA make 1.035 A, so the summary already uses the edited quantity.
    EXPECT_NEAR(summary.groups[0].standbyCurrent, 3 * 0.045 + 0.9, 1e-12);

    // Another supply picked in the listing is the group's from now on.
    session.group().chooseListedSupply(0);
    session.selectGroup(1);
    // Calculating the stored group anew must arrive at the same choice, so what was stored is one
    // its own listing offers.
    EXPECT_EQ(
        session.groupAt(0).supply, chosenSupplyOf(calculateGroup(session.groupAt(0), QLatin1Char(',')).workspace));
    EXPECT_NE(session.groupAt(0).supply, (SupplyChoice{12, 0}));
}

// Tracks indexes through a chain of operations, so each step relies on the order the previous one
// left.
TEST_F(SiteSessionTest, GroupOperations)
{
    openWorkedSite();
    // The new group goes in right after the one on screen and is shown at once: index 0 was
    // current, so it gets index 1.
    SessionChanges changes = session.addGroup();
    EXPECT_TRUE(changes.rows);
    EXPECT_EQ(session.groupCount(), 4);
    EXPECT_EQ(session.currentGroup(), 1);
    EXPECT_EQ(session.groupName(1), QStringLiteral("Группа 1"));
    EXPECT_EQ(session.group().project().rowCount(), 0);
    EXPECT_EQ(session.groupState(1), GroupState::NoRows);

    // The copy goes in after its original and is shown, which moves the empty group from index 1
    // to 2.
    session.duplicateGroup(0);
    EXPECT_EQ(session.currentGroup(), 1);
    EXPECT_EQ(session.groupName(1), QStringLiteral("Этаж 1 (копия)"));
    EXPECT_EQ(session.groupAt(1).project, session.groupAt(0).project);
    EXPECT_EQ(session.groupAt(1).supply, session.groupAt(0).supply);

    // Outer spaces go and the tab becomes a single space. A name with nothing left after that is
    // refused, as is an index with no group.
    EXPECT_TRUE(session.renameGroup(1, u"  Этаж 1,\tкрыло Б "));
    EXPECT_EQ(session.groupName(1), QStringLiteral("Этаж 1, крыло Б"));
    EXPECT_FALSE(session.renameGroup(1, u"   "));
    EXPECT_FALSE(session.renameGroup(9, u"x"));

    // Moving keeps the group on screen on screen.
    EXPECT_TRUE(session.moveGroup(1, 4));
    // The group shown is the one moved, so the current index follows it from 1 to 4.
    EXPECT_EQ(session.currentGroup(), 4);
    EXPECT_EQ(session.groupName(4), QStringLiteral("Этаж 1, крыло Б"));
    EXPECT_TRUE(session.moveGroup(0, 2));
    EXPECT_EQ(session.currentGroup(), 4);
    EXPECT_EQ(session.groupName(2), QStringLiteral("Этаж 1"));
    // Five groups have the indexes 0 to 4, so 5 is no place to move to.
    EXPECT_FALSE(session.moveGroup(0, 5));

    // Removing asks; "Нет" keeps the group.
    const QStringList before = {
        session.groupName(0), session.groupName(1), session.groupName(2), session.groupName(3), session.groupName(4)};
    // The answer has to be scripted before the call, because the question comes up inside
    // removeGroup.
    messages.expect(QStringLiteral("Удалить группу «Этаж 1, крыло Б»?"), MessageAnswer::No);
    // Starts as true, so the false checked below must have been written by the call.
    bool removed = true;
    EXPECT_TRUE(session.removeGroup(4, &removed).refused);
    EXPECT_FALSE(removed);
    EXPECT_EQ(session.groupCount(), 5);
    messages.expect(QStringLiteral("Удалить группу «Этаж 1, крыло Б»?"), MessageAnswer::Yes);
    changes = session.removeGroup(4, &removed);
    EXPECT_TRUE(removed);
    EXPECT_EQ(session.groupCount(), 4);
    // The removed group was the last one, so the one before it comes on screen.
    EXPECT_EQ(session.currentGroup(), 3);
    EXPECT_EQ(session.groupName(3), before[3]);
    EXPECT_TRUE(changes.rows);
    EXPECT_TRUE(messages.allAnswered());
}

// A site keeps at least one group, and decodeSite refuses a file with none. Removing the only
// group therefore leaves an empty one in its place.
TEST_F(SiteSessionTest, TheLastGroupIsEmptiedNotRemoved)
{
    session.group().addDevice(testing_support::KeyboardIndex);
    // Until now the session holds a single project, which becomes the site's first group under the
    // name "Группа 1".
    session.makeSite();
    messages.expect(QStringLiteral("Удалить группу «Группа 1»?"), MessageAnswer::Yes);
    session.removeGroup(0);
    EXPECT_EQ(session.groupCount(), 1);
    EXPECT_EQ(session.group().project().rowCount(), 0);
}

TEST_F(SiteSessionTest, ProjectFilesBecomeGroupsAndGoBackOut)
{
    const QString sample = QStringLiteral(TOKO_SAMPLE_DIR "/titled-cold.cnfg");
    const QString worked = QStringLiteral(TOKO_SAMPLE_DIR "/worked-12v.cnfg");
    test_files::writeAll(path("broken.cnfg"), "not a project");
    EXPECT_FALSE(session.isSite());
    SessionChanges changes;
    // The bad file stands between two good ones, so a refusal must not stop the files after it.
    // Adding groups also turns the project into a site, with the project that was open as group 0.
    const AddedGroups added = session.addGroupsFromFiles({sample, path("broken.cnfg"), worked}, &changes);
    EXPECT_TRUE(session.isSite());
    EXPECT_EQ(added.first, 1);
    EXPECT_EQ(added.count, 2);
    ASSERT_EQ(added.refused.size(), 1);
    EXPECT_TRUE(added.refused[0].startsWith(QStringLiteral("broken.cnfg: ")));
    EXPECT_EQ(session.groupCount(), 3); // the empty project first, then the two files
    EXPECT_EQ(session.currentGroup(), 1);
    EXPECT_TRUE(changes.rows);
    // The refused file takes up no index, so the third file given is group 2. Its name is the
    // file's name without the extension.
    EXPECT_EQ(session.groupName(2), QStringLiteral("worked-12v"));

    // The session counts groups from zero, unlike the site-export command, so 2 is the third
    // group.
    ASSERT_EQ(session.exportGroup(2, path("back.cnfg")), ProjectFileStatus::Ok);
    EXPECT_EQ(test_files::readAll(path("back.cnfg")), test_files::readAll(worked));

    ASSERT_EQ(session.saveSite(path("объект.tbsite")), SiteFileStatus::Ok);
    EXPECT_FALSE(session.hasUnsavedChanges());
    SiteSession reopened(messages, Version, QLatin1Char(','));
    ASSERT_EQ(reopened.openSite(path("объект.tbsite")).read.status, SiteFileStatus::Ok);
    const double tag = projectVersionTag(Version);
    // Comparing the encoded bytes covers everything a site file holds in one check.
    EXPECT_EQ(encodeSite(reopened.site(), tag), encodeSite(session.site(), tag));
    EXPECT_FALSE(reopened.hasUnsavedChanges());
}

// The session has an unsaved edit and its second group on screen, so a failed open that resets the
// content, the current group or the unsaved mark would show.
TEST_F(SiteSessionTest, ARefusedFileLeavesTheDocumentAsItWas)
{
    openWorkedSite();
    session.selectGroup(1);
    session.group().setQuantity(0, u"2");
    // A copy, so it keeps the state from before the refused files whatever the session does next.
    const Site before = session.site();
    test_files::writeAll(path("foreign.tbsite"), QByteArray(200, 'x'));
    const SiteOpenOutcome outcome = session.openSite(path("foreign.tbsite"));
    EXPECT_EQ(outcome.read.status, SiteFileStatus::NotASite);
    EXPECT_EQ(session.site(), before);
    EXPECT_EQ(session.currentGroup(), 1);
    EXPECT_TRUE(session.hasUnsavedChanges());
    // The same bytes read as a project fail on the check value, and this refusal must leave the
    // site alone too.
    EXPECT_EQ(session.openProject(path("foreign.tbsite")).status, ProjectFileStatus::BadCheckValue);
    EXPECT_TRUE(session.isSite());
    EXPECT_EQ(session.site(), before);

    // A project file opens as a document of its own again.
    EXPECT_EQ(session.openProject(QStringLiteral(TOKO_SAMPLE_DIR "/mixed.cnfg")).status, ProjectFileStatus::Ok);
    EXPECT_FALSE(session.isSite());
    EXPECT_EQ(session.groupCount(), 1);
    EXPECT_TRUE(session.caption().startsWith(QStringLiteral("mixed.cnfg")));
}

} // namespace
} // namespace toko
