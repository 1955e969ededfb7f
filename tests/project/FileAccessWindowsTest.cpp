// Windows: how other programs hold a file (byte-range locks, opens that share nothing), names
// outside the code page and past MAX_PATH, read-only files, devices and folders.

#include "SampleProjects.h"

#include "project/FileAccess.h"
#include "project/ProjectFile.h"

#include "common/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

using namespace toko;
using namespace toko::samples;

namespace {

// Checks the same reading and replacing on Windows, where sharing modes, byte-range locks and
// attributes decide what an open or a rename may do. Tests save a project into a temporary folder,
// change its state through the wide Win32 calls, then expect a refusal or a success and compare
// the bytes on disk with a fresh encoding of the project. Sharing and locks are checked per
// handle, so a second handle in this process can play another program. Such a hold has to end
// before the content is compared, as it could block that read too.
std::wstring wide(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// A file that can't be opened reads as empty, which shows up as a mismatch with the content
// expected.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program's hold on a file, for the object's lifetime.
class ForeignHold {
public:
    enum class Kind { ExclusiveLock, SharedLock, OpenWithoutSharing, OpenForWriting };

    ForeignHold(const QString &path, Kind kind)
    {
        // Write access is itself the obstacle in one case: an open that does not share writing
        // fails while this handle exists. Read access is enough for both kinds of lock.
        const DWORD access = kind == Kind::OpenForWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
        // Sharing nothing makes later opens for reading or writing fail. The other kinds share
        // everything, so that only the lock or the write access stands in the way.
        const DWORD share
            = kind == Kind::OpenWithoutSharing ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        m_handle
            = CreateFileW(wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // EXPECT, because ASSERT returns from the function and can't be used in a constructor.
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE);
        if (kind == Kind::ExclusiveLock || kind == Kind::SharedLock) {
            // Zero offset with both length halves at MAXDWORD: the range starts at byte 0 and
            // covers the file whatever its size.
            OVERLAPPED from{};
            const DWORD flags = kind == Kind::ExclusiveLock ? LOCKFILE_EXCLUSIVE_LOCK : 0;
            // Fails at once instead of waiting if the range is already locked, so a setup mistake
            // can't hang the test.
            EXPECT_TRUE(LockFileEx(m_handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from));
        }
    }
    // Closing the handle also gives up its lock, so there is no separate unlock.
    ~ForeignHold() { CloseHandle(m_handle); }
    // A copy would close the same handle a second time.
    ForeignHold(const ForeignHold &) = delete;
    ForeignHold &operator=(const ForeignHold &) = delete;

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

class WindowsFileAccess : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WindowsFileAccess, FilesOtherProgramsHoldAreBusyAndKept)
{
    const struct {
        const char *what;
        ForeignHold::Kind kind;
    } cases[] = {
        {"exclusive byte-range lock", ForeignHold::Kind::ExclusiveLock},
        {"shared byte-range lock", ForeignHold::Kind::SharedLock},
        {"open without sharing, as office programs hold documents", ForeignHold::Kind::OpenWithoutSharing},
        {"open for writing", ForeignHold::Kind::OpenForWriting},
    };
    const QString file = path(QStringLiteral("занят.cnfg"));
    ASSERT_EQ(saveProjectFile(file, worked12V(), VersionTag), ProjectFileStatus::Ok);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Only the two calls in this block meet the hold; the read and the opening after it
            // need the file free.
            const ForeignHold hold(file, c.kind);
            Workspace ws;
            EXPECT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Busy);
            EXPECT_EQ(saveProjectFile(file, mixed(), VersionTag), ProjectFileStatus::SaveFailed);
        }
        EXPECT_EQ(readAll(file), encodeProject(worked12V(), VersionTag));
        Workspace ws;
        EXPECT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Ok);
    }
    // Nothing of the refused saves is left beside the file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

TEST_F(WindowsFileAccess, NamesOutsideTheCodePageAndPastMaxPathAreSavedAndOpened)
{
    QString longFolder = m_dir.path();
    // MAX_PATH is 260. Each round adds 23 characters: from 60, eleven rounds give 313. The single
    // folder names stay short, so only the whole path is too long.
    while (longFolder.size() < 300)
        longFolder += QStringLiteral("/папка-с-длинным-именем");
    ASSERT_TRUE(QDir().mkpath(longFolder));
    for (const QString &file :
        {path(QStringLiteral("проект ελληνικά 中文 \U0001F50B.cnfg")), longFolder + QStringLiteral("/проект.cnfg")}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_EQ(saveProjectFile(file, worked12V(), VersionTag), ProjectFileStatus::Ok);
        ASSERT_EQ(saveProjectFile(file, mixed(), VersionTag), ProjectFileStatus::Ok); // replaced in place
        Workspace ws;
        EXPECT_EQ(openProjectFile(file, VersionTag, ws), ProjectFileStatus::Ok);
        EXPECT_EQ(readAll(file), encodeProject(mixed(), VersionTag));
        EXPECT_EQ(ws.project.selection, mixed().selection);
        // Both spellings, with slashes and with backslashes, must lead to one file, for the long
        // path as well.
        EXPECT_TRUE(isSameFile(file, QDir::toNativeSeparators(file)));
    }
}

TEST_F(WindowsFileAccess, ReadOnlyFilesAreKept)
{
    const QString file = path(QStringLiteral("kept.cnfg"));
    ASSERT_EQ(saveProjectFile(file, worked12V(), VersionTag), ProjectFileStatus::Ok);
    ASSERT_TRUE(SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(replaceFile(file, "other"));
    EXPECT_EQ(readAll(file), encodeProject(worked12V(), VersionTag));
    // Windows refuses to delete a read-only file, so the attribute goes before the temporary
    // folder is cleared.
    SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// As on Linux a replaced file keeps its mode: here its attributes. A save that cannot be placed
// leaves nothing behind.
TEST_F(WindowsFileAccess, AReplacedFileKeepsItsAttributesAndAFailedSaveLeavesNothing)
{
    const QString file = path(QStringLiteral("скрытый.cnfg"));
    ASSERT_TRUE(replaceFile(file, "first"));
    // A newly created file is not hidden by itself, so the bit found after the second replacement
    // must have been carried over.
    ASSERT_TRUE(SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(replaceFile(file, "second"));
    EXPECT_EQ(readAll(file), "second");
    EXPECT_TRUE(GetFileAttributesW(wide(file).c_str()) & FILE_ATTRIBUTE_HIDDEN);

    EXPECT_FALSE(replaceFile(path(QStringLiteral("нет/такой/папки.cnfg")), "x"));
    // The filter has to include hidden entries, or the file itself would be missing from the list.
    // The exact match also shows that the failed save created neither the missing folders nor a
    // temporary file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
        QStringList{QStringLiteral("скрытый.cnfg")});
}

TEST_F(WindowsFileAccess, DevicesAndFoldersAreNoFiles)
{
    // NUL and CON are reserved device names and count even without a folder. Reading CON would
    // wait for console input.
    for (const QString &name : {QStringLiteral("NUL"), QStringLiteral("CON"), m_dir.path()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(readLockedFile(name, 1000).status, FileContents::Status::Unavailable);
    }
    EXPECT_FALSE(replaceFile(m_dir.path(), "x"));
    EXPECT_TRUE(QFileInfo(m_dir.path()).isDir());
}

TEST_F(WindowsFileAccess, SameFileWhateverTheSpelling)
{
    const QString file = path(QStringLiteral("Один.cnfg"));
    ASSERT_EQ(saveProjectFile(file, worked12V(), VersionTag), ProjectFileStatus::Ok);
    // Both files hold the same project, so the answer must rest on which file a name leads to, not
    // on equal content.
    ASSERT_EQ(saveProjectFile(path(QStringLiteral("другой.cnfg")), worked12V(), VersionTag), ProjectFileStatus::Ok);
    EXPECT_TRUE(isSameFile(file, QDir::toNativeSeparators(file)));
    // Differs by the extra "./" and by the case of Cyrillic letters, so comparing the strings, or
    // folding ASCII alone, would not do.
    EXPECT_TRUE(isSameFile(file, m_dir.path() + QStringLiteral("/./ОДИН.CNFG"))); // names ignore case
    EXPECT_FALSE(isSameFile(file, path(QStringLiteral("другой.cnfg"))));
    // A name with no file behind it must give a plain false.
    EXPECT_FALSE(isSameFile(file, path(QStringLiteral("нет.cnfg"))));
}
