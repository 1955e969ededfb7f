/*
 * Saves sample projects to a temporary folder, opens them again and compares file bytes, returned
 * status and workspace with what the codec and the samples give. Refused input is opened into a
 * copy of a busy workspace, which must then equal the original, so an open that fails may change
 * nothing. Failed saves are judged by the target: the earlier bytes, or the pipe, must still be
 * there afterwards. File-size limit and folder rights are changed for single steps and put back,
 * because later steps and the folder's removal depend on them.
 */
#include "SampleProjects.h"

#include "project/ProjectFile.h"

#include "common/QtPrinters.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace toko;
using namespace toko::samples;
using namespace toko::test_files;

namespace {

// A workspace with a project, a full calculation and a chosen supply on screen.
Workspace busyWorkspace()
{
    Workspace ws;
    ws.project = worked24V();
    // Index 2 and factor 0.9 differ from the 0 and 1.0 that mixed() carries, so a load that forgot
    // to replace the conditions would show.
    ws.project.settings.serviceLifeIndex = 2;
    ws.project.settings.batteryFactorK = 0.9f;
    CalculateBudget(ws, true);
    ChooseSupply(ws, 0);
    return ws;
}

// The result is compared as raw bytes, so its type has to stay plain data: a member owning memory
// would make equal results differ by their pointers.
void expectSame(const Workspace &a, const Workspace &b)
{
    EXPECT_EQ(a.project, b.project);
    EXPECT_EQ(a.display, b.display);
    EXPECT_EQ(std::memcmp(&a.result, &b.result, sizeof a.result), 0);
}

// gtest builds a new fixture for each test, so every test starts with an empty folder, and m_dir
// deletes it at the end.
class ProjectFileTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ProjectFileTest, SavedProjectOpensIntoTheWorkspaceWithRefreshedResults)
{
    const QString file = path("project.cnfg");
    // The content written first is no project, so the comparison below passes only if the save
    // replaced all of it.
    writeAll(file, "an older file, replaced without a question");
    ASSERT_EQ(saveProjectFile(file, mixed(), VersionTag), ProjectFileStatus::Ok);
    EXPECT_EQ(readAll(file), encodeProject(mixed(), VersionTag));
    // A working file left beside the target under a visible name would appear as a second entry.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("project.cnfg")});

    Workspace ws = busyWorkspace();
    const Project before = ws.project;
    ASSERT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Ok);
    EXPECT_EQ(ws.project.selection, mixed().selection);
    EXPECT_EQ(ws.project.settings.serviceLifeIndex, 0); // the conditions come with the file
    EXPECT_EQ(ws.project.settings.batteryFactorK, 1.0f);
    // mixed() never sets the voltage and so has the default 12, while the busy workspace was at
    // 24.
    EXPECT_EQ(ws.project.settings.supplyVoltage, 12);
    // Refresh mode: currents and capacity shown, no equipment row, no listing, nothing chosen.
    EXPECT_FALSE(ws.display.results[TotalCurrentRow].standby.isEmpty());
    EXPECT_FALSE(ws.display.results[MinCapacityRow].standby.isEmpty());
    EXPECT_TRUE(ws.display.results[EquipmentHeatRow].standby.isEmpty());
    EXPECT_TRUE(ws.display.results[MainsPowerRow].standby.isEmpty());
    EXPECT_EQ(listedSupplyCount(ws.display), 0);
    EXPECT_EQ(ws.display.chosenRow, -1);

    const Message shown = projectFileNotice(ProjectFileStatus::Ok);
    EXPECT_EQ(shown.text, QStringLiteral("Конфигурация приборов успешно загружена!"));
    EXPECT_EQ(shown.icon, MessageIcon::Information);
    EXPECT_EQ(shown.caption, MessageCaption);
}

TEST_F(ProjectFileTest, RefusedFilesLeaveTheWorkspaceUntouched)
{
    const QByteArray good = encodeProject(worked12V(), VersionTag);
    QByteArray badCheck = good;
    // Offset 8 * 2 + 7 = 23 is the last byte of the third eight-byte group. One flipped bit keeps
    // the length, so the check value alone gives the damage away.
    badCheck[8 * 2 + 7] = char(badCheck[8 * 2 + 7] ^ 1); // the voltage's exponent
    Project unfit = worked12V();
    // encodeProject runs after this change, so the check value fits the content and the refusal
    // has to come from checking the project itself: Damaged, not BadCheckValue.
    unfit.selection.rows[0].quantity = 0;
    const std::pair<const char *, QByteArray> files[] = {
        {"crc.cnfg", badCheck},
        {"version.cnfg", encodeProject(worked12V(), 8.0)},
        {"short.cnfg", QByteArray(5, '\0')},
        {"empty.cnfg", QByteArray()},
        {"unfit.cnfg", encodeProject(unfit, VersionTag)},
        {"big.cnfg", QByteArray(MaxProjectFileSize + 8, '\0')},
    };
    // Paired with files by index: a new entry there needs its status at the same place here, as
    // the loop runs over the size of files only.
    const ProjectFileStatus expected[]
        = {ProjectFileStatus::BadCheckValue, ProjectFileStatus::OtherVersion, ProjectFileStatus::BadCheckValue,
            ProjectFileStatus::BadCheckValue, ProjectFileStatus::Damaged, ProjectFileStatus::Damaged};
    const Workspace before = busyWorkspace();
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const QString file = path(files[i].first);
        writeAll(file, files[i].second);
        // A new copy for each file, so that a change made by one case cannot carry over into the
        // next.
        Workspace ws = before;
        EXPECT_EQ(openProjectFile(file, VersionTag, ws), expected[i]) << files[i].first;
        expectSame(ws, before);
    }

    // Neither a missing file, a folder nor a pipe can be opened; a pipe must not block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.cnfg")).constData(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    for (const QString &file : {path("missing.cnfg"), m_dir.path(), path("pipe.cnfg")}) {
        Workspace ws = before;
        EXPECT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Busy) << file.toStdString();
        expectSame(ws, before);
    }
    EXPECT_EQ(projectFileNotice(ProjectFileStatus::Busy).icon, MessageIcon::Error);
}

TEST_F(ProjectFileTest, FileLockedByAnotherProgramIsBusy)
{
    const QString file = path("locked.cnfg");
    ASSERT_EQ(saveProjectFile(file, worked12V(), VersionTag), ProjectFileStatus::Ok);
    const Workspace before = busyWorkspace();
    {
        // The lock lasts until the closing brace. The open after it succeeds on the same file,
        // which proves that Busy came from the lock and not from the content.
        const ForeignLock lock(file);
        Workspace ws = before;
        EXPECT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Busy);
        expectSame(ws, before);
        EXPECT_EQ(saveProjectFile(file, mixed(), VersionTag), ProjectFileStatus::SaveFailed);
        EXPECT_EQ(readAll(file), encodeProject(worked12V(), VersionTag));
    }
    Workspace ws = before;
    EXPECT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Ok);
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheEarlierFile)
{
    const QString file = path("kept.cnfg");
    ASSERT_EQ(saveProjectFile(file, worked12V(), VersionTag), ProjectFileStatus::Ok);
    const QByteArray earlier = readAll(file);

    // The disk fills up halfway: writes beyond 300 bytes fail (the project needs more).
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // Only the soft limit drops; the hard one stays, so the process may raise it again. With
    // SIGXFSZ ignored, a write past byte 300 returns an error instead of ending the process.
    tight.rlim_cur = 300;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The status is kept and checked only after the limit is lifted, since the limit binds the
    // whole process, including a test log written to a file.
    const ProjectFileStatus full = saveProjectFile(file, mixed(), VersionTag);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(full, ProjectFileStatus::SaveFailed);
    EXPECT_EQ(readAll(file), earlier);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.cnfg")});

    // Places nothing can be written to, and targets that are no plain file.
    writeAll(path("plain"), "x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.cnfg")));
    // In turn: a folder that does not exist, a plain file used as a folder, a pipe, and a folder
    // in the file's place.
    for (const char *target : {"missing/p.cnfg", "plain/p.cnfg", "pipe", "folder.cnfg"})
        EXPECT_EQ(saveProjectFile(path(target), worked12V(), VersionTag), ProjectFileStatus::SaveFailed) << target;
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path("pipe")).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(projectFileNotice(ProjectFileStatus::SaveFailed).text, QStringLiteral("Не удалось сохранить настройки!"));
}

TEST_F(ProjectFileTest, SaveIntoAReadOnlyFolderFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString folder = path("ro");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("ro")));
    const QString file = folder + QStringLiteral("/kept.cnfg");
    ASSERT_EQ(saveProjectFile(file, worked12V(), VersionTag), ProjectFileStatus::Ok);
    // The file keeps its own write permission, so only the folder can cause the failure. The
    // rights return at the end because nothing can be deleted from a 0555 folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    EXPECT_EQ(saveProjectFile(file, mixed(), VersionTag), ProjectFileStatus::SaveFailed);
    EXPECT_EQ(readAll(file), encodeProject(worked12V(), VersionTag));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}
