#pragma once

#include "update/UpdateAnswer.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;

namespace toko {

struct UpdateServiceSettings {
    QString serviceUrl = UpdateServiceUrl(); // http or https
    // The proxy the build fixed (UpdateProxyHost) or the command line gave. Without one, the
    // desktop's proxy settings decide when systemProxy is set (on Linux through libproxy: the
    // desktop's own settings, http_proxy, https_proxy and no_proxy); otherwise the connection is
    // direct.
    QString proxyHost = UpdateProxyHost();
    quint16 proxyPort = UpdateProxyPort;
    bool systemProxy = true;
    // The whole check, from the click to the outcome: connecting, sending, receiving and
    // reading the answer.
    std::chrono::milliseconds timeout{20000};
    // The longest the connection may stay silent; a stalled exchange ends before the whole time.
    std::chrono::milliseconds transferTimeout{10000};
    // Certificate authorities (PEM) trusted for https besides the system's: the tests' own.
    QByteArray extraAuthorities;
};

// One exchange with the update service at a time, without blocking: start() returns at once and
// finished() reports the outcome later from the event loop, so the window keeps painting. The
// exchange runs on Qt Network with a connection of its own that lives only while it runs.
// Failures up to the answer body are AccessFailed (also a time-out, a refused certificate and a
// redirect, which is never followed), anything wrong with the body is AnswerUnreadable. When a
// proxy keeps asking for credentials, answer().proxyRefusal names it.
//
// The answer is counted as its bytes arrive and the exchange ends at the first byte past
// MaxUpdateAnswerSize; Qt holds at most a read buffer's worth beyond what was counted. The
// request goes out once: a connection closed before the answer does not send it again; only a
// proxy's request for credentials is answered once more, with the empty ones.
class UpdateServiceQuery : public QObject {
    Q_OBJECT

public:
    explicit UpdateServiceQuery(UpdateServiceSettings settings = {}, QObject *parent = nullptr);
    ~UpdateServiceQuery() override;

    // Sends the request document for a program of version ownVersion. Returns false, and does
    // nothing, while an exchange is running; otherwise finished() follows in every case.
    bool start(const QByteArray &requestDocument, const VersionNumber &ownVersion);
    bool isRunning() const { return m_running; }

    const UpdateServiceSettings &settings() const { return m_settings; }
    // The texts of the answers so far.
    UpdateAnswer &answer() { return m_answer; }

signals:
    void finished(toko::UpdateCheckResult result);

private:
    void onHead();
    void onReadyRead();
    void onFinished();
    void onProxyAuthentication(const QNetworkProxy &proxy, QAuthenticator *authenticator);
    // The proxy wants credentials: sends once more, then fails naming the proxy.
    void proxyRefused();
    void send();
    void dropExchange();
    void finish(UpdateCheckResult result);

    UpdateServiceSettings m_settings;
    UpdateAnswer m_answer;
    VersionNumber m_ownVersion;
    bool m_running = false;
    QNetworkAccessManager *m_manager = nullptr; // one per exchange: no connection or cookie outlives it
    QNetworkReply *m_reply = nullptr;
    QByteArray m_requestBody;
    QString m_proxyName; // "host:port" of the proxy in use; empty for a direct connection
    bool m_tunnel = false; // https through the proxy
    bool m_proxyAnswered = false; // the empty credentials were offered once more
    QByteArray m_body; // of the answer
    bool m_errorStatus = false; // the answer's status is outside 2xx
    qint64 m_errorBodySize = 0;
    QTimer m_deadline;
    QDeadlineTimer m_deadlineTime;
};

// One exchange for a program without a window: waits in a local event loop until the outcome
// is known, and fills answer.
UpdateCheckResult QueryUpdateService(const QByteArray &requestDocument, UpdateAnswer &answer,
    const VersionNumber &ownVersion, const UpdateServiceSettings &settings = {});

} // namespace toko
