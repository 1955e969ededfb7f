#include "update/UpdateService.h"

#include "update/UpdateRequest.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUrl>

namespace toko {
namespace {

// What the socket may hold before we read it; the rest waits in the network.
constexpr qint64 SocketBufferSize = 64 * 1024;

struct Target {
    QString connectHost;
    quint16 connectPort = 0;
    QByteArray request;
};

// The request as the service (or the proxy before it) receives it; nothing when the address is
// not a plain http address with a host.
std::optional<Target> serviceTarget(const UpdateServiceSettings &settings, const QByteArray &body)
{
    const QUrl url(settings.serviceUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"http", Qt::CaseInsensitive) != 0 || url.host().isEmpty()
        || url.port(80) <= 0)
        return std::nullopt;
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != 80)
        host += ':' + QByteArray::number(url.port());
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toLatin1();

    const bool throughProxy = !settings.proxyHost.isEmpty();
    Target target;
    target.connectHost = throughProxy ? settings.proxyHost : url.host();
    target.connectPort = throughProxy ? settings.proxyPort : static_cast<quint16>(url.port(80));

    QByteArray &r = target.request;
    // A proxy is given the whole address, the service only the path.
    r = "POST " + (throughProxy ? "http://" + host + path : path) + " HTTP/1.1\r\n";
    r += "Host: " + host + "\r\n";
    r += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
    r += "Accept: */*\r\n";
    r += "Accept-Charset: utf-8\r\n";
    r += "Accept-Language: ru\r\n";
    r += "Content-Language: ru\r\n";
    r += "Content-Type: application/x-www-form-urlencoded\r\n";
    r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // No compressed answer: the size limit counts the bytes as they come.
    r += "Accept-Encoding: identity\r\n";
    r += "Connection: keep-alive\r\n";
    if (throughProxy) {
        r += "Proxy-Connection: keep-alive\r\n";
        // Basic authentication towards the proxy with an empty user name and password.
        r += "Proxy-Authorization: Basic " + QByteArrayLiteral(":").toBase64() + "\r\n";
    }
    r += "\r\n" + body;
    return target;
}

} // namespace

UpdateServiceQuery::UpdateServiceQuery(UpdateServiceSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(UpdateCheckResult::AccessFailed); });
}

UpdateServiceQuery::~UpdateServiceQuery()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

bool UpdateServiceQuery::start(const QByteArray &requestDocument, const VersionNumber &ownVersion)
{
    if (isRunning())
        return false;
    m_ownVersion = ownVersion;
    m_deadlineTime = QDeadlineTimer(m_settings.timeout);
    m_deadline.start(m_settings.timeout);
    m_response.emplace(MaxUpdateAnswerSize);

    m_socket = new QTcpSocket(this);
    m_socket->setProxy(QNetworkProxy::NoProxy); // the proxy, if any, is the host we connect to
    m_socket->setReadBufferSize(SocketBufferSize);
    const std::optional<Target> target = serviceTarget(m_settings, versionRequestBody(requestDocument));
    if (!target) {
        // The outcome still comes from the event loop, as after any other start.
        QMetaObject::invokeMethod(
            this, [this] { finish(UpdateCheckResult::AccessFailed); }, Qt::QueuedConnection);
        return true;
    }
    m_request = target->request;
    connect(m_socket, &QTcpSocket::connected, this, &UpdateServiceQuery::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &UpdateServiceQuery::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &UpdateServiceQuery::onClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &UpdateServiceQuery::onClosed);
    m_socket->connectToHost(target->connectHost, target->connectPort);
    return true;
}

void UpdateServiceQuery::onConnected()
{
    m_socket->write(m_request);
}

void UpdateServiceQuery::onReadyRead()
{
    char buffer[16 * 1024];
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const qint64 got = m_socket->read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        m_response->feed(QByteArrayView(buffer, static_cast<qsizetype>(got)));
        if (const std::optional<UpdateCheckResult> result = outcome()) {
            finish(*result);
            return;
        }
    }
}

void UpdateServiceQuery::onClosed()
{
    if (!m_socket)
        return;
    onReadyRead(); // what arrived before the close
    if (!m_socket)
        return;
    m_response->closed();
    finish(outcome().value_or(UpdateCheckResult::AccessFailed));
}

std::optional<UpdateCheckResult> UpdateServiceQuery::outcome()
{
    const HttpResponseReader &response = *m_response;
    // An answer with an error status is a failed access whatever its size.
    if (response.headComplete() && (response.status() < 200 || response.status() > 299))
        return UpdateCheckResult::AccessFailed;
    switch (response.state()) {
    case HttpResponseReader::State::Head:
    case HttpResponseReader::State::Body:
        return std::nullopt;
    case HttpResponseReader::State::Failed:
        return UpdateCheckResult::AccessFailed;
    case HttpResponseReader::State::TooLarge:
        return UpdateCheckResult::AnswerUnreadable;
    case HttpResponseReader::State::Done:
        return readUpdateAnswer(response.body(), m_ownVersion, m_answer, m_deadlineTime);
    }
    return UpdateCheckResult::AccessFailed;
}

void UpdateServiceQuery::finish(UpdateCheckResult result)
{
    if (!m_socket)
        return;
    m_deadline.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    m_response.reset();
    m_request.clear();
    emit finished(result);
}

UpdateCheckResult QueryUpdateService(const QByteArray &requestDocument, UpdateAnswer &answer,
    const VersionNumber &ownVersion, const UpdateServiceSettings &settings)
{
    UpdateServiceQuery query(settings);
    query.answer() = answer;
    QEventLoop loop;
    UpdateCheckResult result = UpdateCheckResult::AccessFailed;
    QObject::connect(&query, &UpdateServiceQuery::finished, &loop, [&](UpdateCheckResult r) {
        result = r;
        loop.quit();
    });
    query.start(requestDocument, ownVersion);
    if (query.isRunning())
        loop.exec();
    answer = query.answer();
    return result;
}

} // namespace toko
