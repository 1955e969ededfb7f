/*
 * Runs a real squid as a child process for the tests. start() writes a configuration into the
 * object's temporary folder, launches squid on a free port and returns once a connection succeeds;
 * stop(), also called by the destructor, ends squid and the helpers it had. What squid logged is
 * read back from the same folder, so the log lives only as long as the object.
 */
#include "SquidProxy.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace toko::testing_support {

// Port 0 lets the system choose. The server closes on return, which frees the port for the caller;
// 0 means that listening failed.
quint16 freeLoopbackPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

QString SquidProxy::program()
{
    for (const char *path : {"/usr/sbin/squid", "/usr/bin/squid"})
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    return {};
}

// Squid has to end before m_dir removes the folder it logs to.
SquidProxy::~SquidProxy()
{
    stop();
}

bool SquidProxy::start(QString &reason)
{
    if (program().isEmpty()) {
        reason = QStringLiteral("squid is not installed");
        return false;
    }
    if (!m_dir.isValid()) {
        reason = QStringLiteral("no temporary folder");
        return false;
    }
    m_port = freeLoopbackPort();
    const QString dir = m_dir.path();
    const QString config = dir + QStringLiteral("/squid.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = QStringLiteral("cannot write ") + config;
        return false;
    }
    // The port replaces %1 and the folder each %2. "cache deny all" makes repeated requests go
    // through to the server, and the short shutdown_lifetime keeps stop() quick.
    file.write(QStringLiteral("http_port 127.0.0.1:%1\n"
                              "http_access allow localhost\n"
                              "http_access deny all\n"
                              "cache deny all\n"
                              "pinger_enable off\n"
                              "access_log stdio:%2/access.log\n"
                              "cache_log %2/cache.log\n"
                              "pid_filename %2/squid.pid\n"
                              "shutdown_lifetime 1 seconds\n")
                   .arg(m_port)
                   .arg(dir)
                   .toUtf8());
    file.close();
    // Started by root, squid runs as its own user, which must be able to write its logs.
    if (::geteuid() == 0) {
        // Where there is no such user the folder keeps its owner.
        if (const passwd *user = ::getpwnam("proxy"))
            if (::chown(QFile::encodeName(dir).constData(), user->pw_uid, user->pw_gid) != 0) {
                reason = QStringLiteral("cannot hand the folder to squid's user");
                return false;
            }
    }

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -N keeps squid in the foreground, so the process held here is squid itself and its id can be
    // used in stop().
    m_process.start(program(), {QStringLiteral("-N"), QStringLiteral("-f"), config});
    if (!m_process.waitForStarted(5000)) {
        reason = QStringLiteral("squid did not start: ") + m_process.errorString();
        return false;
    }
    // A launched squid may not listen yet, so connections are tried until one succeeds, each for
    // up to 200 ms with a pause of 100 ms between them.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running) {
            reason = QStringLiteral("squid ended: ") + QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    reason = QStringLiteral("squid did not listen on port %1 within 15 s").arg(m_port);
    stop();
    return false;
}

void SquidProxy::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The id and the list of children must be read before squid ends, since both are gone
    // afterwards.
    const qint64 pid = m_process.processId();
    // Any helper squid started (the pinger is switched off, but be sure) goes with it.
    QList<qint64> children;
    QFile list(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    // The ids are separated by blanks; an empty piece converts to 0 and is dropped.
    if (list.open(QIODevice::ReadOnly))
        for (const QByteArray &child : list.readAll().split(' '))
            if (child.trimmed().toLongLong() > 0)
                children << child.trimmed().toLongLong();
    m_process.terminate();
    // Squid gets 10 seconds to end by itself before it is killed.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    for (const qint64 child : children)
        ::kill(static_cast<pid_t>(child), SIGTERM);
}

QString SquidProxy::accessLog() const
{
    QFile log(m_dir.path() + QStringLiteral("/access.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Counts occurrences, not lines. With expected 2 and one occurrence logged, it reads the log again
// every 20 ms until there are two or 3 seconds have passed; with expected 0 it returns the present
// count at once.
int SquidProxy::loggedCount(const QString &text, int expected) const
{
    QElapsedTimer waited;
    waited.start();
    int count = static_cast<int>(accessLog().count(text));
    while (count < expected && waited.elapsed() < 3000) {
        QThread::msleep(20);
        count = static_cast<int>(accessLog().count(text));
    }
    return count;
}

} // namespace toko::testing_support
