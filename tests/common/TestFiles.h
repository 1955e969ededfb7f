#pragma once

// Reading, writing and locking files in tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace toko::test_files {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Another program holding a file open under an exclusive lock, for the object's lifetime.
class ForeignLock {
public:
    explicit ForeignLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    ~ForeignLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ForeignLock(const ForeignLock &) = delete;
    ForeignLock &operator=(const ForeignLock &) = delete;

private:
    int m_fd;
};

// Another process holding a POSIX record lock (fcntl, as office programs lock) on the whole file,
// for the object's lifetime. lockType is F_RDLCK or F_WRLCK.
class ForeignRecordLock {
public:
    ForeignRecordLock(const QString &path, short lockType)
    {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        const QByteArray native = QFile::encodeName(path);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(native.constData(), lockType == F_WRLCK ? O_RDWR : O_RDONLY);
            struct flock lock { };
            lock.l_type = lockType;
            lock.l_whence = SEEK_SET;
            const char locked = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &locked, 1);
            char ignored;
            (void)!::read(release[0], &ignored, 1); // until the test lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char locked = 'n';
        EXPECT_EQ(::read(ready[0], &locked, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(locked, 'y') << "the other process could not lock " << path.toStdString();
    }
    ~ForeignRecordLock()
    {
        ::close(m_release);
        int status = 0;
        ::waitpid(m_child, &status, 0);
    }
    ForeignRecordLock(const ForeignRecordLock &) = delete;
    ForeignRecordLock &operator=(const ForeignRecordLock &) = delete;

private:
    pid_t m_child = -1;
    int m_release = -1;
};

} // namespace toko::test_files
