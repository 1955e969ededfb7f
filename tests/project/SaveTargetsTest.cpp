// Every writer of the program (the project, the report, the note) saves through one careful
// function, so each treats an odd target the same way: the same table runs all three.

#include "common/RunCli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace toko::testing_support;
using namespace Qt::StringLiterals;

namespace {

// The setpriv arguments in the test spell the same number as text, so both have to change
// together.
constexpr uid_t Nobody = 65534;

// The failure text is compared with the whole error output, line end included, so any extra
// message fails a refused case.
struct Writer {
    const char *command;
    QString failure; // what it says when it may not write
    QByteArray start; // what a file it wrote starts with
};

const Writer Writers[] = {
    {"resave", u"Не удалось сохранить настройки!\n"_s, {}},
    {"report", u"Не удалось сохранить файл!\n"_s, "PK"},
    {"note", u"Не удалось сохранить файл!\n"_s, "%PDF"},
};

// Read under the name's own bytes: Qt would read another name for one that is not UTF-8.
QByteArray fileBytes(const QByteArray &native)
{
    // O_NONBLOCK lets the open return at once even if the name turns out to be a pipe without a
    // writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return "<unreadable>";
    QByteArray bytes;
    char buffer[65536];
    ssize_t got = 0;
    // End of file and a read error both end the loop, so after an error the bytes read so far are
    // returned.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

// A mode of 0 means that nothing could be found under the name: a real entry has its type bits
// set. With followLinks false the link itself is described, not what it points to.
struct stat statusOf(const QByteArray &native, bool followLinks = true)
{
    struct stat info { };
    info.st_mode = 0;
    if ((followLinks ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info)) != 0)
        info.st_mode = 0;
    return info;
}

// One folder per writer and case; target is the name handed to the writer, as bytes.
struct Scene {
    QByteArray folder;
    QByteArray target;
    const Writer *writer = nullptr;
    bool asNobody = false; // the superuser's rights dropped, where they would override the case
    // The lock has to outlast the writer's run, so the test closes the descriptor only afterwards;
    // -1 means there is none.
    int heldLock = -1; // a descriptor this test holds a POSIX lock on, as another program would
};

// Starts with neither "PK" nor "%PDF", so an untouched file cannot pass for a written report or
// note.
const QByteArray Earlier = "an earlier file of the user's\n";

// A failed ASSERT leaves only this function; the caller goes on. The umask can narrow 0644, so
// cases that depend on exact rights call chmod afterwards.
void writeBytes(const QByteArray &native, const QByteArray &bytes)
{
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << native.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    ::close(fd);
}

// The test calls arrange, runs the writer on the scene's target, compares exit code and error
// output according to saved, and calls check last, when a held lock is already released.
struct Case {
    const char *what;
    bool rootOnly; // needs a second user's files or a device node, which only the superuser can make
    std::function<void(Scene &)> arrange;
    bool saved; // the writer succeeds
    std::function<void(const Scene &)> check;
};

void expectEarlierKept(const Scene &s, const QByteArray &native)
{
    EXPECT_EQ(fileBytes(native), Earlier) << s.writer->command;
}

void expectWritten(const Scene &s, const QByteArray &native)
{
    const QByteArray bytes = fileBytes(native);
    // The start alone is not enough, since resave has none to look for: the content must also
    // differ from the earlier text, from the marker for an unreadable file and from nothing.
    EXPECT_TRUE(bytes.startsWith(s.writer->start) && bytes != Earlier && bytes != "<unreadable>" && !bytes.isEmpty())
        << s.writer->command << ": " << bytes.left(16).toStdString();
}

const Case Cases[] = {
    {"a name that is not UTF-8", false, [](Scene &s) { s.target = s.folder + "/o\xFF.out"; }, true,
        [](const Scene &s) {
            expectWritten(s, s.target);
            // EF BF BD is U+FFFD in UTF-8, which a decoder puts in place of the invalid FF. Mode 0
            // shows that no file appeared under that name.
            EXPECT_EQ(statusOf(s.folder + "/o\xEF\xBF\xBD.out").st_mode, 0u) << "not under a replacement character";
        }},
    {"a link to the target", false,
        [](Scene &s) {
            writeBytes(s.folder + "/real.out", Earlier);
            ASSERT_EQ(::symlink("real.out", (s.folder + "/link.out").constData()), 0);
            s.target = s.folder + "/link.out";
        },
        true,
        [](const Scene &s) {
            // Looked at without following: a writer that renamed its new file over the target
            // would have turned the link into a plain file.
            EXPECT_TRUE(S_ISLNK(statusOf(s.target, false).st_mode)) << "the link stays a link";
            expectWritten(s, s.folder + "/real.out");
        }},
    {"a chain of links", false,
        [](Scene &s) {
            ASSERT_EQ(::mkdir((s.folder + "/sub").constData(), 0755), 0);
            writeBytes(s.folder + "/sub/real.out", Earlier);
            // This link is relative and the next one absolute, so the writer must follow both
            // kinds, and the result belongs in sub, not beside the first link.
            ASSERT_EQ(::symlink("sub/real.out", (s.folder + "/one.out").constData()), 0);
            ASSERT_EQ(::symlink((s.folder + "/one.out").constData(), (s.folder + "/two.out").constData()), 0);
            s.target = s.folder + "/two.out";
        },
        true, [](const Scene &s) { expectWritten(s, s.folder + "/sub/real.out"); }},
    {"a link loop", false,
        [](Scene &s) {
            // a.out leads to b.out and back, so following the links never reaches a file, and the
            // writer has to give up with its usual message.
            ASSERT_EQ(::symlink("b.out", (s.folder + "/a.out").constData()), 0);
            ASSERT_EQ(::symlink("a.out", (s.folder + "/b.out").constData()), 0);
            s.target = s.folder + "/a.out";
        },
        false, [](const Scene &s) { EXPECT_TRUE(S_ISLNK(statusOf(s.target, false).st_mode)); }},
    {"a pipe", false,
        [](Scene &s) {
            // Nobody reads from this pipe, so a writer that opened it in the ordinary way would
            // wait for ever instead of failing.
            s.target = s.folder + "/pipe.out";
            ASSERT_EQ(::mkfifo(s.target.constData(), 0644), 0);
        },
        false, [](const Scene &s) { EXPECT_TRUE(S_ISFIFO(statusOf(s.target).st_mode)) << "left a pipe"; }},
    // A device node of the test's own, so that a faulty writer could replace only that one.
    {"a link to a device", true,
        [](Scene &s) {
            ASSERT_EQ(::mknod((s.folder + "/null").constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
            s.target = s.folder + "/null.out";
            ASSERT_EQ(::symlink("null", s.target.constData()), 0);
        },
        false, [](const Scene &s) { EXPECT_TRUE(S_ISCHR(statusOf(s.folder + "/null").st_mode)) << "left a device"; }},
    {"a target another program holds locked", false,
        [](Scene &s) {
            s.target = s.folder + "/locked.out";
            writeBytes(s.target, Earlier);
            // Locking comes after writeBytes because a process loses its POSIX locks on a file as
            // soon as it closes any descriptor of it. For the same reason nothing may read the
            // file here until the writer has finished.
            s.heldLock = ::open(s.target.constData(), O_RDWR);
            // Start and length stay zero, which covers the file from its first byte to its end,
            // however far it grows. The writer is another process, so the lock binds it.
            struct flock lock { };
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(s.heldLock, F_SETLK, &lock), 0);
        },
        false, [](const Scene &s) { expectEarlierKept(s, s.target); }},
    {"a read-only file", false,
        [](Scene &s) {
            s.target = s.folder + "/kept.out";
            writeBytes(s.target, Earlier);
            // asNobody stays false, so the refusal is expected from the superuser too, whom the
            // kernel would let write in spite of 0444.
            ASSERT_EQ(::chmod(s.target.constData(), 0444), 0);
        },
        false,
        [](const Scene &s) {
            expectEarlierKept(s, s.target);
            // The mask drops the file type and leaves only the permission bits for the comparison.
            EXPECT_EQ(statusOf(s.target).st_mode & 07777, 0444u);
        }},
    {"a folder without write permission", false,
        [](Scene &s) {
            ASSERT_EQ(::mkdir((s.folder + "/ro").constData(), 0755), 0);
            s.target = s.folder + "/ro/kept.out";
            writeBytes(s.target, Earlier);
            // Everyone may write the file itself, so only the folder can be the reason for the
            // refusal. The file has to exist before the folder turns 0555, as nothing can be
            // created in it after that.
            ASSERT_EQ(::chmod(s.target.constData(), 0666), 0);
            ASSERT_EQ(::chmod((s.folder + "/ro").constData(), 0555), 0);
            s.asNobody = ::geteuid() == 0;
        },
        false,
        [](const Scene &s) {
            expectEarlierKept(s, s.target);
            // Hidden names are listed too, so a working file starting with a dot would also be
            // noticed.
            EXPECT_EQ(QDir(QFile::decodeName(s.folder + "/ro")).entryList(QDir::Files | QDir::Hidden),
                QStringList{u"kept.out"_s});
        }},
    {"another user's link in a sticky shared folder", true,
        [](Scene &s) {
            const QByteArray shared = s.folder + "/shared";
            ASSERT_EQ(::mkdir(shared.constData(), 0777), 0);
            // mkdir's mode passes through the umask, so chmod sets the sticky bit and write
            // permission for everyone explicitly.
            ASSERT_EQ(::chmod(shared.constData(), 01777), 0);
            writeBytes(s.folder + "/victim.out", Earlier);
            ASSERT_EQ(::chmod((s.folder + "/victim.out").constData(), 0600), 0);
            s.target = shared + "/planted.out";
            ASSERT_EQ(::symlink((s.folder + "/victim.out").constData(), s.target.constData()), 0);
            // lchown changes the owner of the link itself; chown would follow it and give away
            // victim.out instead.
            ASSERT_EQ(::lchown(s.target.constData(), Nobody, Nobody), 0);
        },
        false, [](const Scene &s) { expectEarlierKept(s, s.folder + "/victim.out"); }},
    {"another user's file replaced by the superuser", true,
        [](Scene &s) {
            s.target = s.folder + "/theirs.out";
            writeBytes(s.target, Earlier);
            ASSERT_EQ(::chown(s.target.constData(), Nobody, Nobody), 0);
            ASSERT_EQ(::chmod(s.target.constData(), 0600), 0);
        },
        true,
        [](const Scene &s) {
            expectWritten(s, s.target);
            // A new file made by the superuser would belong to the superuser, so owner, group and
            // mode have to be carried over from the file it replaces.
            const struct stat after = statusOf(s.target);
            EXPECT_EQ(after.st_uid, Nobody);
            EXPECT_EQ(after.st_gid, Nobody);
            EXPECT_EQ(after.st_mode & 07777, 0600u);
        }},
};

} // namespace

// Each case runs once per writer in a folder of its own, so no writer meets what another one left.
// Without the superuser's rights the rootOnly cases drop out, and without setpriv so does the one
// that needs a lesser user.
TEST(SaveTargets, EveryWriterTreatsEveryTargetAlike)
{
    const bool asRoot = ::geteuid() == 0;
    const QString setpriv = u"/usr/bin/setpriv"_s;
    for (const Case &c : Cases) {
        if (c.rootOnly && !asRoot)
            continue; // a second user's files need the superuser
        for (const Writer &writer : Writers) {
            SCOPED_TRACE(std::string(c.what) + " / " + writer.command);
            QTemporaryDir dir;
            // QTemporaryDir makes its folder for the owner only; the writer running as Nobody has
            // to be able to pass through it.
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
            Scene scene{QFile::encodeName(dir.path()), {}, &writer};
            c.arrange(scene);
            if (scene.asNobody && !QFile::exists(setpriv))
                continue;
            // The shell hands the writer the target's bytes as they are; QProcess could not.
            QStringList args{u"-c"_s, u"exec \"$@\" \"$(printf '%b' \"$TARGET_BYTES\")\""_s, u"sh"_s};
            // The superuser's rights dropped, with a runtime folder of the user it becomes.
            QTemporaryDir runtime;
            // These words go before the program's path, so the shell starts env, env starts
            // setpriv, and setpriv starts the writer with the changed user and no extra groups.
            if (scene.asNobody) {
                const QByteArray folder = QFile::encodeName(runtime.path());
                ASSERT_EQ(::chown(folder.constData(), Nobody, Nobody), 0);
                args << u"/usr/bin/env"_s << (u"XDG_RUNTIME_DIR="_s + runtime.path()) << setpriv << u"--reuid=65534"_s
                     << u"--regid=65534"_s << u"--clear-groups"_s;
            }
            args << QStringLiteral(TOKO_CLI_PATH) << QString::fromLatin1(writer.command)
                 << QStringLiteral(TOKO_SAMPLE_DIR "/worked-24v.cnfg");
            // Each byte becomes \0 and its octal value, which printf's %b turns back: 'o' is 157
            // and gives \0157, FF gives \0377. The cast matters where char is signed, as FF would
            // otherwise be -1.
            QByteArray escaped;
            for (const char byte : scene.target)
                escaped += "\\0" + QByteArray::number(static_cast<unsigned char>(byte), 8);
            // Set only around the run: the child inherits it from this process, and the next run
            // must not find an old target.
            qputenv("TARGET_BYTES", escaped);
            const CliRun run = runCli(args, {.program = u"/bin/sh"_s});
            qunsetenv("TARGET_BYTES");
            // Closing releases the lock, which must happen after the run, or the writer would have
            // met an unlocked file.
            if (scene.heldLock >= 0)
                ::close(scene.heldLock);
            if (c.saved) {
                EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            } else {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.err, writer.failure);
            }
            // Comes before the clean-up, as the next step changes rights and the one after it
            // deletes a file that a check reads.
            c.check(scene);
            ::chmod((scene.folder + "/ro").constData(), 0755);
            // Qt cannot remove what it cannot name.
            ::unlink((scene.folder + "/o\xFF.out").constData());
        }
    }
}
