#include "TestHttpServer.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace toko::testing_support {

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

// Shows a header sent twice, which header() hides by returning the first value.
int RecordedRequest::count(const QByteArray &name) const
{
    int n = 0;
    for (const auto &h : headers)
        n += h.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return n;
}

TestHttpServer::TestHttpServer(QObject *parent)
    : QTcpServer(parent)
{
    connect(this, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

bool TestHttpServer::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

// Takes elliptic-curve keys only. Call it before clients connect, because the choice between plain
// and encrypted is made as each connection comes in.
bool TestHttpServer::useTls(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    m_certificate = QSslCertificate(certificatePem, QSsl::Pem);
    m_key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    return !m_certificate.isNull() && !m_key.isNull();
}

void TestHttpServer::incomingConnection(qintptr descriptor)
{
    if (m_certificate.isNull()) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    // The server owns the socket until it is deleted here or after it disconnects.
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // The client is not asked for a certificate.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(socket, &QSslSocket::sslErrors, socket, [this] { ++handshakeFailures; });
    connect(socket, &QSslSocket::errorOccurred, socket, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::SslHandshakeFailedError)
            ++handshakeFailures;
    });
    // Queues the socket for nextPendingConnection(), so onConnection() treats it like a plain one.
    addPendingConnection(socket);
    socket->startServerEncryption();
}

void TestHttpServer::onConnection()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        m_pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The entry goes together with its socket, so no stale pointer stays in the map.
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestHttpServer::onData(QTcpSocket *socket)
{
    QByteArray &data = m_pending[socket];
    data += socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    RecordedRequest request;
    // Splitting at \n leaves a \r at the line ends, which trimmed() removes.
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    request.requestLine = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // Without the header the empty value converts to 0, so the request counts as having no body.
    const qsizetype length = request.header("Content-Length").toLongLong();
    // With the blank line found at 100 and a length of 20, it waits until 124 bytes are there.
    if (data.size() - headerEnd - 4 < length)
        return;
    request.body = data.mid(headerEnd + 4, length);
    data.remove(0, headerEnd + 4 + length);
    // Recorded before any answer, so silent and custom answers leave a trace too.
    requests.append(request);
    if (answer.silent)
        return;
    if (answer.respond) {
        answer.respond(socket);
        return;
    }

    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Canned\r\n";
    reply += "Content-Type: text/xml\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto &h : answer.headers)
        reply += h.first + ": " + h.second + "\r\n";
    reply += "Connection: close\r\n\r\n" + answer.body;
    // With the socket as context, the timer does nothing if the client has gone and the socket was
    // deleted in the meantime.
    QTimer::singleShot(answer.delayMs, socket, [socket, reply] {
        socket->write(reply);
        // Closes after the pending reply has been written.
        socket->disconnectFromHost();
    });
}

} // namespace toko::testing_support
