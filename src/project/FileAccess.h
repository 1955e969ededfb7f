#pragma once

// Reading and replacing the files the user names (projects and reports): one careful way for all.

#include <QByteArray>
#include <QString>

namespace toko {

// A file name given as the system's bytes, and back, without loss: valid UTF-8 reads as it
// always does, and each byte that is not part of valid UTF-8 stands as the code unit
// 0xDC00 + byte, which no valid name produces. So a name that is not UTF-8 is opened, locked
// and written under exactly the bytes it was given.
QString decodeFileName(const QByteArray &native);
QByteArray encodeFileName(const QString &name);

struct FileContents {
    enum class Status {
        Ok,
        Unavailable, // missing, unreadable, not a plain file, or locked by another program
        TooLarge, // longer than the limit; bytes then holds the first limit + 1 bytes
    };
    Status status = Status::Unavailable;
    QByteArray bytes;
};

// Reads a whole file under an exclusive lock. The name is opened without blocking and only
// then is the opened file checked to be a plain file, so nothing swapped in under the name (a
// pipe, a device) can hold the reading up. A file that another program holds locked, with
// flock() or with a POSIX record lock, is not read.
FileContents readLockedFile(const QString &path, qint64 maxSize);

// Replaces the file at path by one holding bytes. A symbolic link, or a chain of them, keeps
// pointing at the file, which is replaced where it lies. The new file is written beside it under
// a short temporary name, synced and then renamed over it, so the file is at every moment either
// the old one or the complete new one; the old file is held locked meanwhile. A new file gets
// the permissions the user's umask allows, a replaced file keeps its own. Nothing is replaced
// that is not a plain file or that another program holds locked; on failure nothing changes.
bool replaceFile(const QString &path, const QByteArray &bytes);

// Whether both names lead (through links, or as hard links) to one existing file.
bool isSameFile(const QString &a, const QString &b);

} // namespace toko
