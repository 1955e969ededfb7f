#pragma once

// A real HTTP proxy for the tests: Debian's squid on a free port of 127.0.0.1 with a minimal
// configuration, stopped by its process id.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace toko::testing_support {

class SquidProxy {
public:
    static QString program(); // empty when squid is not installed

    SquidProxy() = default;
    ~SquidProxy();
    SquidProxy(const SquidProxy &) = delete;
    SquidProxy &operator=(const SquidProxy &) = delete;

    // Starts squid and waits until it accepts connections; false with a reason otherwise.
    bool start(QString &reason);
    void stop();
    quint16 port() const { return m_port; }
    QString accessLog() const;
    // How often text stands in the access log once it holds it `expected` times, or after three
    // seconds: squid writes a request's line a moment after it has answered.
    int loggedCount(const QString &text, int expected) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A loopback port nobody listens on at the moment.
quint16 freeLoopbackPort();

} // namespace toko::testing_support
