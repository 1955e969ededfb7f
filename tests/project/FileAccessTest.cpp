// The careful reading and replacing of user files that projects and reports share: odd names,
// files swapped under a name, locks of other programs, links and permissions.

#include "SampleProjects.h"

#include "calc/BatteryModel.h"
#include "project/FileAccess.h"
#include "project/ProjectFile.h"

#include "common/QtPrinters.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace toko;
using namespace toko::samples;
using namespace toko::test_files;

namespace {

// Puts the name, reading and replacing functions through awkward POSIX cases on real files in a
// temporary folder, which each fixture test gets afresh. The tests prepare a state with raw system
// calls (pipes, links, modes, locks), call the function on a QString name, then look at the disk
// again by separate means. So path() and native() must name the same file, one for Qt and the
// project code, the other for the system. A refusal is tested together with its traces: the
// earlier content or the folder listing must be unchanged.
class FileAccess : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QByteArray native(const char *name) const { return QFile::encodeName(path(name)); }
    QTemporaryDir m_dir;
};

// Follows links, and drops the file type bits from st_mode. Zero also stands for a failed stat, so
// a file whose mode really is 0 looks missing here.
mode_t modeOf(const QByteArray &native)
{
    struct stat info { };
    return ::stat(native.constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST(FileNames, BytesSurviveTheRoundTrip)
{
    // A byte that is no part of valid UTF-8 becomes the lone surrogate 0xDC00 plus the byte: 0xE9
    // gives U+DCE9. Valid UTF-8 never yields such a surrogate, so the encoder can tell it from
    // real text and put the byte back.
    const struct {
        const char *what;
        QByteArray native;
        QString name; // empty: only the round trip is checked
    } cases[] = {
        {"ASCII", "project.cnfg", QStringLiteral("project.cnfg")},
        {"Cyrillic", "проект.cnfg", QStringLiteral("проект.cnfg")},
        {"outside the BMP", "\xF0\x9F\x94\x8B.cnfg", QString::fromUcs4(U"\U0001F50B.cnfg")},
        {"a stray byte", "o\xFF.cnfg", QStringLiteral("o") + QChar(0xDCFF) + QStringLiteral(".cnfg")},
        {"Latin-1 text", "caf\xE9", QStringLiteral("caf") + QChar(0xDCE9)},
        {"a cut sequence", "\xD0", QString(QChar(0xDCD0))},
        {"an encoded surrogate", "\xED\xA0\x80", {}},
        {"an overlong slash", "\xC0\xAF", {}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {}},
    };
    for (const auto &c : cases) {
        const QString name = decodeFileName(c.native);
        if (!c.name.isEmpty()) {
            EXPECT_EQ(name, c.name) << c.what;
            // Where the name is valid UTF-8, it reads as Qt reads it.
            if (!name.contains(QChar(0xDCFF)) && !name.contains(QChar(0xDCE9)) && !name.contains(QChar(0xDCD0))) {
                EXPECT_EQ(name, QFile::decodeName(c.native)) << c.what;
            }
        }
        // Checked for every case, also those without an expected name: two different byte names
        // must never end up as one.
        EXPECT_EQ(encodeFileName(name), c.native) << c.what;
    }
}

TEST_F(FileAccess, ANameThatIsNotUtf8IsWrittenAndReadUnderItsOwnBytes)
{
    // Joined as bytes, because path() reads its argument as Latin-1: there 0xFF would become
    // U+00FF and reach the disk as the two bytes C3 BF.
    const QByteArray raw = QFile::encodeName(m_dir.path()) + "/o\xFF.cnfg";
    const QString name = decodeFileName(raw);
    ASSERT_EQ(saveProjectFile(name, mixed(), VersionTag), ProjectFileStatus::Ok);
    EXPECT_NE(modeOf(raw), 0u) << "the file lies under the bytes given";
    Workspace ws;
    EXPECT_EQ(openProjectFile(name, VersionTag, ws), ProjectFileStatus::Ok);
    // The file brings its operating conditions, as the conditions dialog stores them.
    Project expected = mixed();
    applyBatteryConditions(expected.settings, {expected.settings.serviceLifeIndex, expected.settings.temperatureIndex});
    EXPECT_EQ(ws.project, expected);
    ::unlink(raw.constData()); // Qt could not remove it with the folder
}

TEST_F(FileAccess, WhatIsNoPlainFileIsRefusedWithoutBlocking)
{
    // The pipe has no writer, so an ordinary blocking open for reading would hang; /dev/zero opens
    // at once but never comes to an end.
    ASSERT_EQ(::mkfifo(native("pipe"), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("device")));
    for (const char *name : {"pipe", "device", "missing"})
        EXPECT_EQ(readLockedFile(path(name), 100).status, FileContents::Status::Unavailable) << name;
    // Here the folder is missing, not just the file: replacing plain "missing" would simply create
    // it.
    for (const char *name : {"pipe", "device", "missing/x"})
        EXPECT_FALSE(replaceFile(path(name), "x")) << name;
    // The pipe and the link must still be there, with no temporary file beside them. Pipes are
    // listed only with QDir::System.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("device"), QStringLiteral("pipe")}));
}

TEST_F(FileAccess, APipeSwappedInUnderTheNameNeverHoldsTheOpeningUp)
{
    ASSERT_EQ(saveProjectFile(path("plain"), worked12V(), VersionTag), ProjectFileStatus::Ok);
    ASSERT_EQ(::mkfifo(native("pipe"), 0600), 0);
    const QByteArray name = native("name.cnfg");
    const QByteArray spare = native("spare");
    std::atomic<bool> done{false};
    std::atomic<int> progress{0};
    std::atomic<int> heldUp{0};
    // Swaps the pipe and the plain file under the name as fast as it can.
    std::thread swapper([&] {
        while (!done) {
            for (const char *source : {"pipe", "plain"}) {
                // A file cannot be renamed without losing its first name, so a second hard link is
                // made and moved over the target in one step. Pipe and plain file must alternate:
                // renaming one link onto another of the same file does nothing, and the spare left
                // behind would make the next link() fail.
                if (::link(native(source).constData(), spare.constData()) == 0)
                    ::rename(spare.constData(), name.constData());
            }
        }
    });
    // An opening that makes no progress for seconds waits on the pipe: a writer lets it go.
    std::thread watchdog([&] {
        // Differs from the initial progress of 0, so the first pass starts the clock.
        int seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (progress != seen) {
                seen = progress;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(3)) {
                // With O_NONBLOCK this open fails unless somebody has the pipe open for reading,
                // so success is proof of a held-up opening. It also releases it: stuck at progress
                // 7 for over 3 seconds, the opening returns, heldUp becomes 1 and the loop goes on
                // instead of hanging the test.
                const int writer = ::open(native("pipe").constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    ++heldUp;
                    ::close(writer);
                }
            }
        }
    });
    for (int i = 0; i < 300; ++i) {
        Workspace ws;
        const ProjectFileStatus status = openProjectFile(QFile::decodeName(name), VersionTag, ws);
        // No ASSERT while the threads run: it would return early and destroy joinable threads,
        // which ends the whole process.
        EXPECT_TRUE(status == ProjectFileStatus::Ok || status == ProjectFileStatus::Busy) << static_cast<int>(status);
        ++progress;
    }
    // Both threads loop until this is set, so it has to come before the joins; they use the locals
    // above by reference and must end first.
    done = true;
    swapper.join();
    watchdog.join();
    EXPECT_EQ(heldUp, 0) << "an opening waited on the pipe";
}

TEST_F(FileAccess, RecordLocksOfOtherProgramsAreHonoured)
{
    const QString file = path("locked.cnfg");
    ASSERT_EQ(saveProjectFile(file, worked12V(), VersionTag), ProjectFileStatus::Ok);
    const QByteArray earlier = readAll(file);
    // Record locks are normally advisory: the system itself would not stop the open or the save. A
    // read lock must refuse the opening too, not just the save.
    for (const short type : {F_RDLCK, F_WRLCK}) {
        SCOPED_TRACE(type == F_RDLCK ? "read lock" : "write lock");
        {
            const ForeignRecordLock lock(file, type);
            Workspace ws;
            EXPECT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Busy);
            EXPECT_EQ(saveProjectFile(file, mixed(), VersionTag), ProjectFileStatus::SaveFailed);
            EXPECT_EQ(readAll(file), earlier);
        }
        // The lock ended with the block above, so a refusal must leave nothing that blocks later
        // openings.
        Workspace ws;
        EXPECT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Ok) << "free again";
    }
}

TEST_F(FileAccess, AChainOfLinksKeepsPointingAtTheReplacedFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("links")));
    writeAll(path("real/target.cnfg"), "earlier");
    // first -> links/middle -> real/target.cnfg, each relative to the folder its link lies in
    ASSERT_EQ(::symlink("../real/target.cnfg", native("links/middle.cnfg")), 0);
    ASSERT_EQ(::symlink("links/middle.cnfg", native("first.cnfg")), 0);
    // Renaming a new file over the name as given would turn first.cnfg into a plain file and leave
    // the target old. Each step starts from its link's own folder: "../real" from links/ is real/,
    // but from the temporary folder it would lead outside.
    ASSERT_TRUE(replaceFile(path("first.cnfg"), "new"));
    EXPECT_TRUE(QFileInfo(path("first.cnfg")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("links/middle.cnfg")).isSymLink());
    EXPECT_EQ(readAll(path("real/target.cnfg")), QByteArray("new"));

    // A link that leads nowhere yet creates its target; a loop of links is refused.
    ASSERT_EQ(::symlink("real/created.cnfg", native("dangling.cnfg")), 0);
    EXPECT_TRUE(replaceFile(path("dangling.cnfg"), "made"));
    EXPECT_EQ(readAll(path("real/created.cnfg")), QByteArray("made"));
    ASSERT_EQ(::symlink("loop-b", native("loop-a")), 0);
    ASSERT_EQ(::symlink("loop-a", native("loop-b")), 0);
    EXPECT_FALSE(replaceFile(path("loop-a"), "x"));
}

TEST_F(FileAccess, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode)
{
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{027}}) {
        // The umask belongs to the whole process, so it is put back before the ASSERT can leave
        // the test.
        const mode_t saved = ::umask(mask);
        const bool written = replaceFile(path("fresh"), "x");
        ::umask(saved);
        ASSERT_TRUE(written);
        // 0666 without the mask: 022 gives 0644, 077 gives 0600 and 027 gives 0640.
        EXPECT_EQ(modeOf(native("fresh")), 0666 & ~mask) << std::oct << mask;
        // Otherwise the next round would replace a file and keep its mode instead of creating one.
        ASSERT_TRUE(QFile::remove(path("fresh")));
    }
    writeAll(path("kept"), "old");
    // None of the masks above gives a new file 0604, so the mode can't be mistaken for one of
    // those defaults.
    ASSERT_EQ(::chmod(native("kept"), 0604), 0);
    ASSERT_TRUE(replaceFile(path("kept"), "new"));
    EXPECT_EQ(modeOf(native("kept")), mode_t{0604});
}

TEST_F(FileAccess, TheLongestNameTheSystemAllows)
{
    // 250 letters and the 5 of ".cnfg" make 255 bytes, as all are ASCII. A temporary name made by
    // adding to this one would be too long for the system.
    const QString longest = m_dir.filePath(QString(250, u'a') + QStringLiteral(".cnfg"));
    ASSERT_EQ(QFile::encodeName(QFileInfo(longest).fileName()).size(), 255);
    ASSERT_TRUE(replaceFile(longest, "first"));
    // The first call creates the file, the second replaces it; both have to cope with the full
    // length.
    ASSERT_TRUE(replaceFile(longest, "second"));
    EXPECT_EQ(readAll(longest), QByteArray("second"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
