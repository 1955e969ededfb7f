#include "project/ProjectFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#endif

namespace toko {
namespace {

// An advisory exclusive lock on an open file, released before the file is closed. Other
// programs that lock the file see it as busy; a lock held elsewhere makes acquire() fail.
class ExclusiveLock {
public:
    ExclusiveLock() = default;
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;
    ~ExclusiveLock()
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_UN);
#endif
    }

    bool acquire(int fd)
    {
#ifdef Q_OS_UNIX
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return false;
        m_fd = fd;
#else
        Q_UNUSED(fd);
#endif
        return true;
    }

private:
    int m_fd = -1;
};

} // namespace

ProjectFileStatus openProjectFile(const QString &path, double versionTag, Workspace &ws)
{
    // Only plain files: opening a pipe or a device could block or never end.
    if (!QFileInfo(path).isFile())
        return ProjectFileStatus::Busy;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ProjectFileStatus::Busy;
    ExclusiveLock lock;
    if (!lock.acquire(file.handle()))
        return ProjectFileStatus::Busy;

    const QByteArray bytes = file.read(MaxProjectFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return ProjectFileStatus::Busy;
    if (bytes.size() > MaxProjectFileSize)
        return ProjectFileStatus::Damaged;

    DecodedProject decoded = decodeProject(bytes, versionTag, ws.project);
    if (decoded.status != ProjectFileStatus::Ok)
        return decoded.status;
    ws.project = std::move(decoded.project);
    ClearResults(ws);
    CalculateBudget(ws, false);
    return ProjectFileStatus::Ok;
}

ProjectFileStatus saveProjectFile(const QString &path, const Project &project, double versionTag)
{
    const QByteArray bytes = encodeProject(project, versionTag);

    // Replacing a device or a pipe by a plain file would be worse than refusing.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return ProjectFileStatus::SaveFailed;

    // A program that holds the old file locked keeps it; we hold it until the new one is in place.
    QFile existing(path);
    ExclusiveLock targetLock;
    if (target.exists() && existing.open(QIODevice::ReadOnly) && !targetLock.acquire(existing.handle()))
        return ProjectFileStatus::SaveFailed;

    // Unbuffered, so that a full disk fails the write itself: a failure first met while commit()
    // flushes a buffer is not reported, and the short file would replace the target.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ProjectFileStatus::SaveFailed;
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return ProjectFileStatus::SaveFailed;
    }
    return out.commit() ? ProjectFileStatus::Ok : ProjectFileStatus::SaveFailed;
}

Message projectFileNotice(ProjectFileStatus status)
{
    MessageIcon icon = MessageIcon::Error;
    if (status == ProjectFileStatus::Ok || status == ProjectFileStatus::SaveFailed)
        icon = MessageIcon::Information;
    return notice(projectFileMessage(status), icon);
}

} // namespace toko
