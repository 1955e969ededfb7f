#pragma once

#include "update/HttpResponse.h"
#include "update/UpdateAnswer.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

class QTcpSocket;

namespace toko {

struct UpdateServiceSettings {
    QString serviceUrl = UpdateServiceUrl();
    QString proxyHost = UpdateProxyHost(); // empty: a direct connection
    quint16 proxyPort = UpdateProxyPort;
    // The whole check, from the click to the outcome: connecting, sending, receiving and
    // reading the answer.
    std::chrono::milliseconds timeout{20000};
};

// One exchange with the update service at a time, without blocking: start() returns at once and
// finished() reports the outcome later from the event loop, so the window keeps painting. The
// connection exists only while an exchange runs. Failures up to the answer body are AccessFailed
// (also a time-out), anything wrong with the body is AnswerUnreadable.
//
// The request goes out once over a connection of our own: nothing re-sends it, whatever the
// connection does, and the answer is counted as its bytes arrive, so reading stops at the first
// byte past MaxUpdateAnswerSize. Only plain http addresses are used.
class UpdateServiceQuery : public QObject {
    Q_OBJECT

public:
    explicit UpdateServiceQuery(UpdateServiceSettings settings = {}, QObject *parent = nullptr);
    ~UpdateServiceQuery() override;

    // Sends the request document for a program of version ownVersion. Returns false, and does
    // nothing, while an exchange is running; otherwise finished() follows in every case.
    bool start(const QByteArray &requestDocument, const VersionNumber &ownVersion);
    bool isRunning() const { return m_socket != nullptr; }

    const UpdateServiceSettings &settings() const { return m_settings; }
    // The texts of the answers so far.
    UpdateAnswer &answer() { return m_answer; }

signals:
    void finished(toko::UpdateCheckResult result);

private:
    void onConnected();
    void onReadyRead();
    void onClosed();
    void finish(UpdateCheckResult result);
    // The outcome once the reader has stopped, or nothing while it wants more bytes.
    std::optional<UpdateCheckResult> outcome();

    UpdateServiceSettings m_settings;
    UpdateAnswer m_answer;
    VersionNumber m_ownVersion;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_request; // the whole HTTP request, sent once connected
    std::optional<HttpResponseReader> m_response;
    QTimer m_deadline;
    QDeadlineTimer m_deadlineTime;
};

// One exchange for a program without a window: waits in a local event loop until the outcome
// is known, and fills answer.
UpdateCheckResult QueryUpdateService(const QByteArray &requestDocument, UpdateAnswer &answer,
    const VersionNumber &ownVersion, const UpdateServiceSettings &settings = {});

} // namespace toko
