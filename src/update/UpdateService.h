#pragma once

#include "update/UpdateAnswer.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace toko {

struct UpdateServiceSettings {
    QString serviceUrl = UpdateServiceUrl();
    QString proxyHost = UpdateProxyHost(); // empty: a direct connection
    quint16 proxyPort = UpdateProxyPort;
    // The whole exchange, from sending to the last byte of the answer.
    std::chrono::milliseconds timeout{20000};
};

// One exchange with the update service at a time, without blocking: start() returns at once and
// finished() reports the outcome later from the event loop, so the window keeps painting. The
// client exists only while an exchange runs. Failures up to the answer body are AccessFailed
// (also a time-out), anything wrong with the body is AnswerUnreadable.
class UpdateServiceQuery : public QObject {
    Q_OBJECT

public:
    explicit UpdateServiceQuery(UpdateServiceSettings settings = {}, QObject *parent = nullptr);
    ~UpdateServiceQuery() override;

    // Sends the request document for a program of version ownVersion. Returns false, and does
    // nothing, while an exchange is running; otherwise finished() follows in every case.
    bool start(const QByteArray &requestDocument, const VersionNumber &ownVersion);
    bool isRunning() const { return m_manager != nullptr; }

    const UpdateServiceSettings &settings() const { return m_settings; }
    // The texts of the answers so far.
    UpdateAnswer &answer() { return m_answer; }

signals:
    void finished(toko::UpdateCheckResult result);

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onReplyFinished();
    void onTimeout();
    UpdateCheckResult outcome();

    UpdateServiceSettings m_settings;
    UpdateAnswer m_answer;
    VersionNumber m_ownVersion;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    bool m_timedOut = false;
    bool m_tooLarge = false;
};

// One exchange for a program without a window: waits in a local event loop until the outcome
// is known, and fills answer.
UpdateCheckResult QueryUpdateService(const QByteArray &requestDocument, UpdateAnswer &answer,
    const VersionNumber &ownVersion, const UpdateServiceSettings &settings = {});

} // namespace toko
