#include "update/UpdateService.h"

#include "update/UpdateRequest.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <algorithm>

namespace toko {

// The request body as Qt reads it. Qt 6.4 sends a request again when the connection closes
// before the answer begins, and does so by rewinding its body: refusing the rewind ends the
// exchange there, so one click stays one request.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject *parent)
        : QIODevice(parent)
        , m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_position + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_position == m_data.size(); }
    bool reset() override { return m_position == 0; } // nothing sent yet

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_position == m_data.size())
            return -1;
        const qint64 n = std::min<qint64>(maxSize, m_data.size() - m_position);
        std::copy_n(m_data.constData() + m_position, n, data);
        m_position += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_position = 0;
};

namespace {

// What Qt may hold of the answer beyond what the query has read and counted.
constexpr qint64 ReadBufferSize = 64 * 1024;

// An absolute http or https address with a host; anything else is not tried.
bool serviceAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty()
        && url.port(443) > 0;
}

QNetworkProxy chooseProxy(const UpdateServiceSettings &settings, const QUrl &url)
{
    if (!settings.proxyHost.isEmpty())
        return QNetworkProxy(QNetworkProxy::HttpProxy, settings.proxyHost, settings.proxyPort);
    if (settings.systemProxy) {
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
        if (!proxies.isEmpty())
            return proxies.front();
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

// The one proxy of an exchange, as the manager asks for it.
class ExchangeProxy : public QNetworkProxyFactory {
public:
    explicit ExchangeProxy(const QNetworkProxy &proxy)
        // A direct connection is passed on as the application's proxy (none: neither program
        // sets one) instead of as NoProxy: Qt 6.4 reads a NoProxy connection without a socket
        // buffer, and its reader of a chunked body then takes in everything a peer sends for as
        // long as more keeps coming, past any read buffer size. Through "the application's
        // proxy" the socket keeps its 64 KiB buffer and the answer comes as the query reads it.
        : m_proxy(proxy.type() == QNetworkProxy::NoProxy ? QNetworkProxy(QNetworkProxy::DefaultProxy) : proxy)
    {
    }
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &) override { return {m_proxy}; }

private:
    QNetworkProxy m_proxy;
};

QNetworkRequest serviceRequest(
    const UpdateServiceSettings &settings, const QUrl &url, const QNetworkProxy &proxy, qsizetype bodySize)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Charset", "utf-8");
    request.setRawHeader("Accept-Language", "ru");
    request.setRawHeader("Content-Language", "ru");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
    // No compressed answer: the size limit counts the bytes as they come.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Connection", "keep-alive");
    // A proxy that forwards plain http sees these; an https exchange goes through a tunnel,
    // where they would reach the service instead.
    if (proxy.type() == QNetworkProxy::HttpProxy && url.scheme() == u"http") {
        request.setRawHeader("Proxy-Connection", "keep-alive");
        // Basic authentication towards the proxy with an empty user name and password.
        request.setRawHeader("Proxy-Authorization", "Basic " + QByteArrayLiteral(":").toBase64());
    }
    // A redirect could lead anywhere, to another host or to file:, and the answer names the
    // download link: it is an error like any other status outside 2xx.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // HTTP/1.1 only: there the read buffer holds the connection back.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The body goes out as Qt reads it, so that OneShotBody alone decides whether it goes again.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setTransferTimeout(static_cast<int>(std::min(settings.transferTimeout, settings.timeout).count()));
    if (url.scheme() == u"https") {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (!settings.extraAuthorities.isEmpty())
            tls.addCaCertificates(QSslCertificate::fromData(settings.extraAuthorities, QSsl::Pem));
        request.setSslConfiguration(tls);
    }
    return request;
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
    dropExchange();
}

bool UpdateServiceQuery::start(const QByteArray &requestDocument, const VersionNumber &ownVersion)
{
    if (m_running)
        return false;
    m_running = true;
    m_ownVersion = ownVersion;
    m_answer.proxyRefusal.clear();
    m_proxyAnswered = false;
    m_deadlineTime = QDeadlineTimer(m_settings.timeout);
    m_deadline.start(m_settings.timeout);

    const QUrl url(m_settings.serviceUrl, QUrl::StrictMode);
    if (!serviceAddress(url)) {
        // The outcome still comes from the event loop, as after any other start.
        QMetaObject::invokeMethod(
            this, [this] { finish(UpdateCheckResult::AccessFailed); }, Qt::QueuedConnection);
        return true;
    }
    m_requestBody = versionRequestBody(requestDocument);
    send();
    return true;
}

void UpdateServiceQuery::send()
{
    const QUrl url(m_settings.serviceUrl, QUrl::StrictMode);
    const QNetworkProxy proxy = chooseProxy(m_settings, url);
    const bool throughProxy = proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy;
    m_proxyName = throughProxy ? QStringLiteral("%1:%2").arg(proxy.hostName()).arg(proxy.port()) : QString();
    m_tunnel = throughProxy && url.scheme() == u"https";
    m_body.clear();
    m_errorStatus = false;
    m_errorBodySize = 0;

    m_manager = new QNetworkAccessManager(this);
    m_manager->setProxyFactory(new ExchangeProxy(proxy));
    connect(m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
        &UpdateServiceQuery::onProxyAuthentication);
    auto *upload = new OneShotBody(m_requestBody, m_manager);
    m_reply = m_manager->post(serviceRequest(m_settings, url, proxy, m_requestBody.size()), upload);
    // Qt hands the size to the transfer only once the transfer exists, which it does by the
    // time it connects: set before, the limit would be lost and the answer pile up unread.
    m_reply->setReadBufferSize(ReadBufferSize);
    connect(
        m_reply, &QNetworkReply::socketStartedConnecting, this, [this] { m_reply->setReadBufferSize(ReadBufferSize); });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateServiceQuery::onHead);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateServiceQuery::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateServiceQuery::onFinished);
}

void UpdateServiceQuery::dropExchange()
{
    if (m_reply) {
        m_reply->disconnect(this);
        // A reply with an error is being ended by Qt already; aborting it as well makes Qt
        // warn on the console.
        if (m_reply->error() == QNetworkReply::NoError)
            m_reply->abort();
        m_reply = nullptr;
    }
    if (m_manager) {
        // Takes the reply, the body and the connection with it.
        m_manager->disconnect(this);
        m_manager->deleteLater();
        m_manager = nullptr;
    }
    m_body = QByteArray();
}

void UpdateServiceQuery::onProxyAuthentication(const QNetworkProxy &, QAuthenticator *authenticator)
{
    // A tunnel for https is opened without credentials; Qt opens it once more with the empty
    // ones given here. Qt 6.4 does not send a forwarded request again after new credentials, so
    // that one is sent anew (proxyRefused), and it carries them from the start.
    if (m_tunnel && !m_proxyAnswered) {
        m_proxyAnswered = true;
        // Qt offers credentials only when they changed since it asked.
        authenticator->setUser(QStringLiteral("-"));
        authenticator->setUser(QString());
        authenticator->setPassword(QString());
        return;
    }
    // Unanswered, Qt gives the request up. Ending it here, before Qt reports that (twice in
    // Qt 6.4, with a warning on the console), keeps the command line's output clean.
    proxyRefused();
}

void UpdateServiceQuery::proxyRefused()
{
    if (m_proxyName.isEmpty()) {
        finish(UpdateCheckResult::AccessFailed);
        return;
    }
    // The empty credentials are offered once more, in a request of their own, and then the
    // proxy is named as the reason: the program has no others. The deadline runs on.
    if (!m_proxyAnswered) {
        m_proxyAnswered = true;
        dropExchange();
        send();
        return;
    }
    m_answer.proxyRefusal = m_proxyName;
    finish(UpdateCheckResult::AccessFailed);
}

void UpdateServiceQuery::onHead()
{
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    // An answer with an error status is a failed access whatever its size.
    if (status.toInt() == 407) {
        proxyRefused();
        return;
    }
    if (status.toInt() < 200 || status.toInt() > 299) {
        // Qt ends such a reply with an error of its own: aborting it first makes Qt warn on the
        // console, so it is let run, its body counted but not kept (onReadyRead).
        m_errorStatus = true;
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxUpdateAnswerSize)
        finish(UpdateCheckResult::AnswerUnreadable);
}

void UpdateServiceQuery::onReadyRead()
{
    onHead();
    if (m_reply && m_errorStatus) {
        m_errorBodySize += m_reply->skip(m_reply->bytesAvailable());
        if (m_errorBodySize > MaxUpdateAnswerSize)
            finish(UpdateCheckResult::AccessFailed);
        return;
    }
    while (m_reply && m_reply->bytesAvailable() > 0) {
        // One byte past the limit is enough to know.
        const qint64 room = MaxUpdateAnswerSize - m_body.size() + 1;
        m_body += m_reply->read(std::min(m_reply->bytesAvailable(), room));
        if (m_body.size() > MaxUpdateAnswerSize) {
            finish(UpdateCheckResult::AnswerUnreadable);
            return;
        }
    }
}

void UpdateServiceQuery::onFinished()
{
    onReadyRead(); // what arrived before the end
    if (!m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::ProxyAuthenticationRequiredError) {
        proxyRefused();
        return;
    }
    if (error != QNetworkReply::NoError || m_errorStatus) {
        finish(UpdateCheckResult::AccessFailed);
        return;
    }
    // Only a 2xx answer gets here; an answer without a status line is none.
    if (!m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        finish(UpdateCheckResult::AccessFailed);
        return;
    }
    finish(readUpdateAnswer(m_body, m_ownVersion, m_answer, m_deadlineTime));
}

void UpdateServiceQuery::finish(UpdateCheckResult result)
{
    if (!m_running)
        return;
    m_running = false;
    m_deadline.stop();
    dropExchange();
    m_requestBody = QByteArray();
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
