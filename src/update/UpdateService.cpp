#include "update/UpdateService.h"

#include "update/UpdateRequest.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace toko {
namespace {

bool successStatus(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

QNetworkRequest serviceRequest(const UpdateServiceSettings &settings, bool throughProxy)
{
    QNetworkRequest request(QUrl(settings.serviceUrl, QUrl::StrictMode));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Charset", "utf-8");
    request.setRawHeader("Accept-Language", "ru");
    request.setRawHeader("Content-Language", "ru");
    request.setRawHeader("Connection", "keep-alive");
    // The body is read as it comes: no compressed answer, so the size limit counts real bytes.
    request.setRawHeader("Accept-Encoding", "identity");
    if (throughProxy) {
        request.setRawHeader("Proxy-Connection", "keep-alive");
        // Basic authentication towards the proxy with an empty user name and password.
        request.setRawHeader("Proxy-Authorization", "Basic " + QByteArrayLiteral(":").toBase64());
    }
    return request;
}

} // namespace

UpdateServiceQuery::UpdateServiceQuery(UpdateServiceSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &UpdateServiceQuery::onTimeout);
}

UpdateServiceQuery::~UpdateServiceQuery()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    delete m_manager;
}

bool UpdateServiceQuery::start(const QByteArray &requestDocument, const VersionNumber &ownVersion)
{
    if (isRunning())
        return false;
    m_ownVersion = ownVersion;
    m_body.clear();
    m_timedOut = false;
    m_tooLarge = false;

    m_manager = new QNetworkAccessManager(this);
    const bool throughProxy = !m_settings.proxyHost.isEmpty();
    if (throughProxy)
        m_manager->setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, m_settings.proxyHost, m_settings.proxyPort, QString(), QString()));
    else
        m_manager->setProxy(QNetworkProxy::NoProxy);
    // Should the proxy still ask, it gets the same empty credentials once; a second request
    // for them ends the exchange.
    connect(m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
        [](const QNetworkProxy &, QAuthenticator *authenticator) {
            authenticator->setUser(QString());
            authenticator->setPassword(QString());
        });

    m_reply = m_manager->post(serviceRequest(m_settings, throughProxy), VersionRequestBody(requestDocument));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateServiceQuery::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateServiceQuery::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateServiceQuery::onReplyFinished);
    m_deadline.start(m_settings.timeout);
    return true;
}

void UpdateServiceQuery::onMetaDataChanged()
{
    bool known = false;
    const qlonglong length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > MaxUpdateAnswerSize) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void UpdateServiceQuery::onReadyRead()
{
    m_body += m_reply->read(MaxUpdateAnswerSize + 1 - m_body.size());
    if (m_body.size() > MaxUpdateAnswerSize) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void UpdateServiceQuery::onTimeout()
{
    m_timedOut = true;
    if (m_reply)
        m_reply->abort();
}

UpdateCheckResult UpdateServiceQuery::outcome()
{
    if (m_timedOut)
        return UpdateCheckResult::AccessFailed;
    // An answer with an error status is a failed access whatever its size.
    if (m_tooLarge)
        return successStatus(*m_reply) ? UpdateCheckResult::AnswerUnreadable : UpdateCheckResult::AccessFailed;
    if (m_reply->error() != QNetworkReply::NoError || !successStatus(*m_reply))
        return UpdateCheckResult::AccessFailed;
    m_body += m_reply->read(MaxUpdateAnswerSize + 1 - m_body.size());
    return ReadUpdateAnswer(m_body, m_ownVersion, m_answer);
}

void UpdateServiceQuery::onReplyFinished()
{
    m_deadline.stop();
    const UpdateCheckResult result = outcome();
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    m_manager->deleteLater();
    m_manager = nullptr;
    m_body.clear();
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
