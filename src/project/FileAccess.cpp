#include "project/FileAccess.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <QRandomGenerator>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace toko {
namespace {

constexpr char16_t StrayByteBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of bytes, or 0.
int utf8SequenceLength(const unsigned char *bytes, qsizetype available, char32_t &codePoint)
{
    const unsigned char lead = bytes[0];
    int length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if (codePoint < minimum || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

#ifdef Q_OS_UNIX

// An exclusive flock() on an open file, released on destruction, and a check for the POSIX
// record locks of other programs (office programs lock with fcntl(), which flock() does not see).
class ExclusiveLock {
public:
    ExclusiveLock() = default;
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;
    ~ExclusiveLock()
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_UN);
    }

    bool acquire(int fd)
    {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return false;
        m_fd = fd;
        struct flock probe { };
        probe.l_type = F_WRLCK; // conflicts with any lock another process holds on any byte
        probe.l_whence = SEEK_SET;
        probe.l_start = 0;
        probe.l_len = 0;
        return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
    }

private:
    int m_fd = -1;
};

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now and tells whether the close reported no error.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Opens for reading without blocking on a pipe or a device, and without becoming their
// controlling terminal; the caller checks what was opened.
int openForReading(const QByteArray &native)
{
    int fd = -1;
    do
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool isPlainFile(int fd, struct stat &status)
{
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

QByteArray directoryOf(const QByteArray &native)
{
    const qsizetype slash = native.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : native.left(slash);
}

// Whether the link at native, lying in folder, may be followed. The kernel refuses to follow a
// link in a sticky world-writable folder (/tmp) unless the link belongs to the one following it
// or to the folder's owner, so that another user cannot aim our writes at a file of ours; links
// resolved here get the same rule.
bool mayFollowLink(const QByteArray &folder, const struct stat &link)
{
    struct stat place { };
    if (::stat(folder.constData(), &place) != 0)
        return false;
    const bool shared = (place.st_mode & S_ISVTX) && (place.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == place.st_uid;
}

// Follows symbolic links from native to the file they finally name (which need not exist yet);
// nothing when the chain is too long, a link cannot be read or may not be followed.
std::optional<QByteArray> finalTarget(QByteArray native)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status { };
        if (::lstat(native.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return native;
        if (!mayFollowLink(directoryOf(native), status))
            return std::nullopt;
        QByteArray target(qMax<qsizetype>(status.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(native.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length <= 0 || length >= target.size())
            return std::nullopt;
        target.truncate(length);
        // A relative link is read from the folder the link lies in.
        native = target.startsWith('/') || !native.contains('/') ? target : directoryOf(native) + '/' + target;
    }
    return std::nullopt;
}

// A file the user may not write, or that nobody may (0444, which the superuser could write
// anyway), is the user's "keep this"; it is not replaced.
bool isWritableByUs(const QByteArray &native, const struct stat &status)
{
    return (status.st_mode & 0222) != 0 && ::access(native.constData(), W_OK) == 0;
}

// The new file takes the owner, group and mode of the one it replaces. Only the superuser may
// give a file away; anyone else keeps the group where allowed, and the file becomes theirs, as
// any program that saves by renaming leaves it. The mode is set last: a change of owner clears
// the set-user and set-group bits.
bool keepOwnerAndMode(int fd, const struct stat &replaced)
{
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0
        && ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0 && errno != EPERM)
        return false;
    return ::fchmod(fd, replaced.st_mode & 07777) == 0;
}

#endif

} // namespace

QString decodeFileName(const QByteArray &native)
{
    QString name;
    name.reserve(native.size());
    const auto *bytes = reinterpret_cast<const unsigned char *>(native.constData());
    for (qsizetype i = 0; i < native.size();) {
        char32_t codePoint = 0;
        const int length = utf8SequenceLength(bytes + i, native.size() - i, codePoint);
        if (length == 0) {
            name += QChar(static_cast<char16_t>(StrayByteBase + bytes[i]));
            ++i;
            continue;
        }
        name += QChar::fromUcs4(codePoint);
        i += length;
    }
    return name;
}

QByteArray encodeFileName(const QString &name)
{
    QByteArray native;
    native.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        if (unit >= StrayByteBase + 0x80 && unit <= StrayByteBase + 0xFF) {
            native += static_cast<char>(unit - StrayByteBase);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            native += QString(name.mid(i, 2)).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            native += "\xEF\xBF\xBD"; // a lone surrogate has no UTF-8 form
        } else {
            native += QString(QChar(unit)).toUtf8();
        }
    }
    return native;
}

#ifdef Q_OS_UNIX

FileContents readLockedFile(const QString &path, qint64 maxSize)
{
    FileContents contents;
    Descriptor file(openForReading(encodeFileName(path)));
    struct stat status { };
    if (file.get() < 0 || !isPlainFile(file.get(), status))
        return contents;
    ExclusiveLock lock;
    if (!lock.acquire(file.get()))
        return contents;

    // Room for the file as it stands and one byte more, which tells a file that grew meanwhile;
    // the buffer grows towards the limit only for such a file.
    const qsizetype limit = static_cast<qsizetype>(maxSize + 1);
    QByteArray bytes(
        std::min<qsizetype>(static_cast<qsizetype>(std::max<off_t>(status.st_size, 0)) + 1, limit), Qt::Uninitialized);
    qsizetype total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (bytes.size() == limit)
                break;
            bytes.resize(std::min(bytes.size() * 2, limit));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return contents;
        if (got == 0)
            break;
        total += got;
    }
    bytes.truncate(total);
    contents.status = total > maxSize ? FileContents::Status::TooLarge : FileContents::Status::Ok;
    contents.bytes = std::move(bytes);
    return contents;
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    const std::optional<QByteArray> target = finalTarget(encodeFileName(path));
    if (!target || target->isEmpty() || target->endsWith('/'))
        return false;

    // The file being replaced: a plain file, not locked by another program, held locked by us
    // until the new one is in its place.
    mode_t mode = 0666; // a new file: the umask takes away what the user does not give
    std::optional<struct stat> replaced;
    Descriptor existing(openForReading(*target));
    ExclusiveLock lock;
    if (existing.get() >= 0) {
        struct stat status { };
        if (!isPlainFile(existing.get(), status) || !isWritableByUs(*target, status) || !lock.acquire(existing.get()))
            return false;
        mode = status.st_mode & 07777;
        replaced = status;
    } else if (errno != ENOENT) {
        return false;
    }

    // A short name beside the target, whatever the length of the target's own name.
    const QByteArray folder = directoryOf(*target) + '/';
    QByteArray partName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        partName = folder + ".toko-" + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
        fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            return false;
    }
    if (fd < 0)
        return false;
    Descriptor part(fd);
    const bool written = (!replaced || keepOwnerAndMode(part.get(), *replaced)) && writeAll(part.get(), bytes)
        && ::fsync(part.get()) == 0 && part.close();
    if (!written || ::rename(partName.constData(), target->constData()) != 0) {
        ::unlink(partName.constData());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    Descriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
    return true;
}

bool isSameFile(const QString &a, const QString &b)
{
    struct stat first { };
    struct stat second { };
    return ::stat(encodeFileName(a).constData(), &first) == 0 && ::stat(encodeFileName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

#endif
// Windows: FileAccessWindows.cpp.

} // namespace toko
