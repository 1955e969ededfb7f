// Windows: the same rules as on Linux, with Windows' own means. Names go to the system as
// UTF-16, as the user gave them; a file is "locked by another program" when that program holds a
// byte-range lock (LockFileEx) on it or keeps it open without sharing it (office programs do).

#include "project/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <optional>
#include <string>

#include <windows.h>

namespace toko {
namespace {

class Handle {
public:
    explicit Handle(HANDLE handle)
        : m_handle(handle)
    {
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return m_handle; }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool close()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

// An exclusive lock on the whole file (every byte a file can have), released on destruction.
class ExclusiveLock {
public:
    ExclusiveLock() = default;
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;
    ~ExclusiveLock() { release(); }

    bool acquire(HANDLE file)
    {
        OVERLAPPED from{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from))
            return false;
        m_file = file;
        return true;
    }
    void release()
    {
        if (m_file == INVALID_HANDLE_VALUE)
            return;
        OVERLAPPED from{};
        UnlockFileEx(m_file, 0, MAXDWORD, MAXDWORD, &from);
        m_file = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

// The name as the system takes it: backslashes, absolute, and past MAX_PATH in the \\?\ form,
// which the system passes on unparsed.
std::wstring systemName(const QString &path)
{
    QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (native.size() >= MAX_PATH - 12 && !native.startsWith(QLatin1String("\\\\?\\"))) {
        if (native.startsWith(QLatin1String("\\\\")))
            native = QLatin1String("\\\\?\\UNC\\") + native.mid(2);
        else
            native.prepend(QLatin1String("\\\\?\\"));
    }
    return native.toStdWString();
}

// A file on a disk, not a folder, a device (CON, NUL, COM1) or a pipe.
bool isPlainFile(HANDLE file, BY_HANDLE_FILE_INFORMATION &information)
{
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information)
        && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens an existing file for reading; others may read it meanwhile, but neither write it nor
// have it open for writing. FILE_SHARE_DELETE lets our own replacement take its name.
HANDLE openForReading(const std::wstring &name)
{
    return CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The name the system reached after every link, for a file that is open.
std::optional<std::wstring> finalName(HANDLE file)
{
    std::wstring name(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length
            = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(length + 1);
    }
    return std::nullopt;
}

std::wstring folderOf(const std::wstring &name)
{
    const std::size_t separator = name.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring(L".") : name.substr(0, separator);
}

bool writeAll(HANDLE file, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(qMin<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// The new file takes the attributes the user gave the one it replaces (hidden, say), as a file
// replaced on Linux keeps its mode. ReplaceFileW does so too, but not every implementation of it.
bool keepAttributes(const std::wstring &name, const BY_HANDLE_FILE_INFORMATION &replaced)
{
    constexpr DWORD Kept
        = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = replaced.dwFileAttributes & Kept;
    return SetFileAttributesW(name.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
}

} // namespace

FileContents readLockedFile(const QString &path, qint64 maxSize)
{
    FileContents contents;
    Handle file(openForReading(systemName(path)));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.isOpen() || !isPlainFile(file.get(), information))
        return contents;
    ExclusiveLock lock;
    if (!lock.acquire(file.get()))
        return contents;

    QByteArray bytes(static_cast<qsizetype>(maxSize + 1), Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(qMin<qsizetype>(bytes.size() - total, 1 << 30));
        if (!ReadFile(file.get(), bytes.data() + total, chunk, &got, nullptr))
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
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || absolute.endsWith(u'/') || QFileInfo(path).fileName().isEmpty())
        return false;
    std::wstring target = systemName(path);

    // The file being replaced: a plain file that the user may write, not locked by another
    // program, held locked by us while the new one is written. A link leads to the file it
    // names, which is replaced where it lies; a linked folder on the way needs nothing.
    Handle existing(openForReading(target));
    ExclusiveLock lock;
    BY_HANDLE_FILE_INFORMATION information{};
    if (existing.isOpen()) {
        if (!isPlainFile(existing.get(), information) || (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            || !lock.acquire(existing.get()))
            return false;
        const DWORD named = GetFileAttributesW(target.c_str());
        if (named == INVALID_FILE_ATTRIBUTES)
            return false;
        if (named & FILE_ATTRIBUTE_REPARSE_POINT) {
            const std::optional<std::wstring> reached = finalName(existing.get());
            if (!reached)
                return false;
            target = *reached;
        }
    } else {
        const DWORD why = GetLastError();
        if (why != ERROR_FILE_NOT_FOUND)
            return false; // a missing folder, no access, or open elsewhere without sharing
    }

    // A short name beside the target, written through to the disk before it takes the place.
    const std::wstring folder = folderOf(target) + L'\\';
    std::wstring partName;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        partName = folder + L".toko-" + std::to_wstring(QRandomGenerator::global()->generate()) + L".part";
        created = CreateFileW(partName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS
            && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (created == INVALID_HANDLE_VALUE)
        return false;
    Handle part(created);
    const bool written = writeAll(part.get(), bytes) && FlushFileBuffers(part.get()) && part.close()
        && (!existing.isOpen() || keepAttributes(partName, information));
    bool placed = false;
    if (written) {
        if (existing.isOpen()) {
            // ReplaceFileW keeps the replaced file's attributes, security and creation time; it
            // needs the file unlocked, and fails (changing nothing) if another program opened it
            // in the meantime.
            lock.release();
            existing.close();
            placed = ReplaceFileW(
                         target.c_str(), partName.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                != 0;
        } else {
            // Without MOVEFILE_REPLACE_EXISTING: a file that appeared meanwhile is not overwritten.
            placed = MoveFileExW(partName.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        }
    }
    if (!placed)
        DeleteFileW(partName.c_str());
    return placed;
}

bool isSameFile(const QString &a, const QString &b)
{
    const auto identity = [](const QString &path) -> std::optional<std::pair<DWORD, quint64>> {
        // No access rights needed to ask who a file is; folders open with backup semantics.
        Handle file(CreateFileW(systemName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION information{};
        if (!file.isOpen() || !GetFileInformationByHandle(file.get(), &information))
            return std::nullopt;
        return std::pair{
            information.dwVolumeSerialNumber, (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    };
    const auto first = identity(a);
    return first && first == identity(b);
}

} // namespace toko
