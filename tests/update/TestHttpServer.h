#pragma once

// A small HTTP/1.1 server on 127.0.0.1 standing in for the update service (or, reached directly,
// for a proxy, so that the tests see what a proxy would get). It answers every request the same
// configured way and records what it got.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace toko::testing_support {

struct RecordedRequest {
    QByteArray requestLine;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    QByteArray header(const QByteArray &name) const; // first value, name case-insensitive
    int count(const QByteArray &name) const;
};

struct CannedAnswer {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool silent = false; // read the request and never answer
    int delayMs = 0; // answer this much later
    std::function<void(QTcpSocket *)> respond; // when set, answers in its own way instead
};

class TestHttpServer : public QTcpServer {
public:
    explicit TestHttpServer(QObject *parent = nullptr);
    bool start(); // on a free port of 127.0.0.1
    // Speaks https from then on, showing this certificate (PEM) with its key.
    bool useTls(const QByteArray &certificatePem, const QByteArray &keyPem);

    CannedAnswer answer;
    QList<RecordedRequest> requests;
    int handshakeFailures = 0;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onConnection();
    QSslCertificate m_certificate;
    QSslKey m_key;
    void onData(QTcpSocket *socket);
    QMap<QTcpSocket *, QByteArray> m_pending;
};

} // namespace toko::testing_support
