/*
 * Runs real exchanges of the update client with servers on the loopback interface: through squid,
 * directly, over TLS, and with servers that send broken, endless or stalled answers. A test sets
 * up the server's answer, starts an exchange, and compares the result with the requests the server
 * recorded. Servers and client share this process and its event loop, so a server can answer only
 * while that loop runs. Tests of a suite share one proxy or one certificate authority, while the
 * fixtures' server is new for each test. Some tests start the command line program instead and
 * compare its exit code and output.
 */
#include "update/UpdateService.h"

#include "AnswerFixtures.h"
#include "SquidProxy.h"
#include "TestAuthority.h"
#include "TestHttpServer.h"
#include "UpdatePrinters.h"
#include "common/QtPrinters.h"
#include "common/RunCli.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateRequest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace toko;
using namespace toko::testing_support;
using namespace toko::testing_support;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The version the exchanges claim to run; the answers' versions are chosen around it.
const VersionNumber Own{1, 6, 1, 55};

// The fixed date makes each call return the same bytes, so a recorded body can be compared with a
// fresh request().
QByteArray request()
{
    return BuildVersionRequest(Own, QDateTime(QDate(2019, 9, 17), QTime(14, 5, 9)));
}

// One squid for all exchanges through the proxy.
class UpdateServiceThroughProxy : public ::testing::Test {
protected:
    // A failed start leaves proxy null and the reason in proxyProblem; SetUp turns that into a
    // failure of each test.
    static void SetUpTestSuite()
    {
        proxy = std::make_unique<SquidProxy>();
        if (!proxy->start(proxyProblem))
            proxy.reset();
    }
    // Stops squid while the application object in main still exists; a static left to program exit
    // would outlive it.
    static void TearDownTestSuite() { proxy.reset(); }

    void SetUp() override
    {
        // A machine without squid skips these tests, but an installed squid that does not start
        // fails them. In both cases the test body does not run, so settings() never follows a null
        // proxy.
        if (SquidProxy::program().isEmpty())
            GTEST_SKIP() << "squid is not installed: no HTTP proxy for these exchanges";
        ASSERT_TRUE(proxy) << "squid is installed but did not start: " << proxyProblem.toStdString();
        ASSERT_TRUE(service.start());
    }

    // Call it only after SetUp: it reads the port of the running service and follows the proxy
    // pointer.
    UpdateServiceSettings settings(std::chrono::milliseconds timeout = 20s) const
    {
        UpdateServiceSettings s;
        s.serviceUrl = QStringLiteral("http://127.0.0.1:%1/version/").arg(service.serverPort());
        s.proxyHost = QStringLiteral("127.0.0.1");
        s.proxyPort = proxy->port();
        s.timeout = timeout;
        return s;
    }

    // The answer goes back through the reference, so that a test can look at its fields after the
    // result.
    UpdateCheckResult exchange(UpdateAnswer &answer, std::chrono::milliseconds timeout = 20s)
    {
        return QueryUpdateService(request(), answer, Own, settings(timeout));
    }

    static inline std::unique_ptr<SquidProxy> proxy;
    static inline QString proxyProblem;
    TestHttpServer service;
};

} // namespace

TEST_F(UpdateServiceThroughProxy, AnswersOfTheService)
{
    // The query itself does not judge the link: this answer is still an offer. A link to a local
    // file is turned down later, when the offer is presented.
    AnswerFields fileLink;
    fileLink.currentVersion = "1.6.2";
    fileLink.fileLink = "file:///etc/passwd";
    const struct {
        const char *what;
        int status;
        QByteArray body;
        UpdateCheckResult expected;
    } cases[] = {
        {"1.6.1.99", 200, answerDocument(currentVersion("1.6.1.99")), UpdateCheckResult::UpToDate},
        {"1.6.2", 200, answerDocument(currentVersion("1.6.2")), UpdateCheckResult::UpdateAvailable},
        {"1.7", 200, answerDocument(currentVersion("1.7")), UpdateCheckResult::UpdateAvailable},
        {"2", 200, answerDocument(currentVersion("2")), UpdateCheckResult::UpdateAvailable},
        {"1.6.0.200", 200, answerDocument(currentVersion("1.6.0.200")), UpdateCheckResult::UpToDate},
        {"echoed 1.6.1", 200,
            [] {
                AnswerFields f;
                f.userVersion = "1.6.1";
                return answerDocument(f);
            }(),
            UpdateCheckResult::AnswerUnreadable},
        {"code 0 without curr_ver", 200,
            [] {
                // Without an error and without a current version there is nothing to offer, so
                // this is not a broken answer.
                AnswerFields f;
                f.withCurrentVersion = false;
                return answerDocument(f);
            }(),
            UpdateCheckResult::UpToDate},
        {"no error", 200,
            [] {
                // Unlike the current version, the error element is required.
                AnswerFields f;
                f.withError = false;
                return answerDocument(f);
            }(),
            UpdateCheckResult::AnswerUnreadable},
        {"name differing in case", 200,
            [] {
                // Only the first letter differs, a small one for a capital; the product name has
                // to match exactly.
                AnswerFields f;
                f.name = QStringLiteral("токобаланс ZEZ Калвер").toUtf8();
                return answerDocument(f);
            }(),
            UpdateCheckResult::AnswerUnreadable},
        {"malformed XML", 200, answerDocument({}).replace("</product>", "</prod>"),
            UpdateCheckResult::AnswerUnreadable},
        {"entity expansion bomb", 200, entityBomb(), UpdateCheckResult::AnswerUnreadable},
        {"2 MiB answer", 200, answerDocument({}) + "<!--" + QByteArray(2 << 20, ' ') + "-->",
            UpdateCheckResult::AnswerUnreadable},
        {"link_file of a local file", 200, answerDocument(fileLink), UpdateCheckResult::UpdateAvailable},
        // A status outside 2xx is a failed access, whatever the body says.
        {"HTTP 500 with a good body", 500, answerDocument(currentVersion("1.7")), UpdateCheckResult::AccessFailed},
        {"HTTP 404", 404, "", UpdateCheckResult::AccessFailed},
        {"2 MiB error page", 500, QByteArray(2 << 20, 'x'), UpdateCheckResult::AccessFailed},
    };
    for (const auto &c : cases) {
        service.answer.status = c.status;
        service.answer.body = c.body;
        // A new answer for each case, so that no field of an earlier exchange can influence the
        // result.
        UpdateAnswer answer;
        EXPECT_EQ(exchange(answer), c.expected) << c.what;
    }
    // One more would mean a request sent again, one fewer a case that never reached the service.
    EXPECT_EQ(service.requests.size(), std::size(cases)) << "one request per exchange";
}

TEST_F(UpdateServiceThroughProxy, ServiceErrorTextArrivesDecoded)
{
    AnswerFields f;
    // A code other than 0 makes the answer a service error, and its text is then shown to the
    // user.
    f.errorAttributes = R"( code="1")";
    f.errorText = QStringLiteral("Версия снята с поддержки").toUtf8();
    service.answer.body = answerDocument(f);
    UpdateAnswer answer;
    ASSERT_EQ(exchange(answer), UpdateCheckResult::ServiceError);
    const Message message = updateCheckMessage(UpdateCheckResult::ServiceError, answer, settings().serviceUrl);
    // The fixed introduction keeps its trailing space before the line break, and the service's own
    // text follows on the second line.
    EXPECT_EQ(message.text.split(u'\n'),
        (QStringList{
            QStringLiteral("Сервер обновлений сообщил о ошибке: "), QStringLiteral("Версия снята с поддержки")}));
}

TEST_F(UpdateServiceThroughProxy, TheServiceSeesTheRequestAsSent)
{
    service.answer.body = answerDocument({});
    UpdateAnswer answer;
    ASSERT_EQ(exchange(answer), UpdateCheckResult::UpToDate);
    // front() below needs a request in the list.
    ASSERT_EQ(service.requests.size(), 1);
    const RecordedRequest &r = service.requests.front();
    // The client gives a proxy the absolute address; squid passes on only the path.
    // HopHeadersAndAbsoluteAddress checks the form before the proxy.
    EXPECT_EQ(r.requestLine, QByteArray("POST /version/ HTTP/1.1"));
    EXPECT_TRUE(r.body.startsWith("xml=<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << r.body.left(60).constData();
    EXPECT_EQ(r.body.mid(4), request());
    // Each header must appear exactly once, so a value set by the client may not stand beside a
    // default of the network library. Headers outside the table, such as those a proxy adds, are
    // not compared.
    const struct {
        QByteArray name, value;
    } headers[] = {
        {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
        {"Host", "127.0.0.1:" + QByteArray::number(service.serverPort())},
        {"Accept", "*/*"},
        {"Accept-Charset", "utf-8"},
        {"Accept-Language", "ru"},
        {"Content-Language", "ru"},
        {"Content-Type", "application/x-www-form-urlencoded"},
    };
    for (const auto &h : headers) {
        EXPECT_EQ(r.header(h.name), h.value) << h.name.constData();
        EXPECT_EQ(r.count(h.name), 1) << h.name.constData();
    }
    EXPECT_EQ(r.header("Cookie"), QByteArray());
}

TEST_F(UpdateServiceThroughProxy, RedirectsAndCookiesAreNotFollowed)
{
    // The redirect points back to this same service, so following it would show up as an extra
    // request for /other/.
    service.answer.status = 302;
    service.answer.headers = {{"Location", "http://127.0.0.1:" + QByteArray::number(service.serverPort()) + "/other/"},
        {"Set-Cookie", "session=1; Path=/"}};
    UpdateAnswer answer;
    EXPECT_EQ(exchange(answer), UpdateCheckResult::AccessFailed);
    service.answer = {200, answerDocument({}), {{"Set-Cookie", "session=1; Path=/"}}, false, 0, {}};
    // The first of these two exchanges receives a cookie and the second would send it back if
    // cookies were kept. With the redirect that makes three requests.
    EXPECT_EQ(exchange(answer), UpdateCheckResult::UpToDate);
    EXPECT_EQ(exchange(answer), UpdateCheckResult::UpToDate);
    ASSERT_EQ(service.requests.size(), 3);
    for (const RecordedRequest &r : service.requests) {
        EXPECT_EQ(r.requestLine, QByteArray("POST /version/ HTTP/1.1"));
        EXPECT_EQ(r.header("Cookie"), QByteArray());
    }
}

TEST_F(UpdateServiceThroughProxy, AccessFailures)
{
    // The service does not answer in time.
    service.answer.silent = true;
    UpdateAnswer answer;
    EXPECT_EQ(exchange(answer, 700ms), UpdateCheckResult::AccessFailed);

    // Nothing listens where the service should be: the proxy answers with an error.
    UpdateServiceSettings noService = settings();
    // Only the service address changes. The proxy is still reached, and its error page has a
    // status outside 2xx.
    noService.serviceUrl = QStringLiteral("http://127.0.0.1:%1/version/").arg(freeLoopbackPort());
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, noService), UpdateCheckResult::AccessFailed);

    // The proxy is not there.
    UpdateServiceSettings noProxy = settings();
    noProxy.proxyPort = freeLoopbackPort();
    // Replacing the whole answer also ends the silence set above. A request that went around the
    // missing proxy would now succeed and be noticed.
    service.answer = {200, answerDocument({}), {}, false, 0, {}};
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, noProxy), UpdateCheckResult::AccessFailed);
    EXPECT_EQ(service.requests.size(), 1) << "only the silent exchange reached the service";

    // A proxy that refuses us.
    UpdateServiceSettings wrongProxy = settings();
    wrongProxy.proxyPort = service.serverPort(); // the service itself, answering 407
    service.answer = {407, "", {{"Proxy-Authenticate", "Basic realm=\"veltan\""}}, false, 0, {}};
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, wrongProxy), UpdateCheckResult::AccessFailed);
}

TEST_F(UpdateServiceThroughProxy, OneExchangeAtATimeAndTheEventLoopRuns)
{
    // A slow answer, so that other events come meanwhile.
    service.answer.body = answerDocument(currentVersion("1.7"));
    // With a tick every 10 ms there is room for about 30 ticks in 300 ms. The check below asks for
    // just one, so a busy machine does not fail it.
    service.answer.delayMs = 300;
    UpdateServiceQuery query(settings());
    QList<UpdateCheckResult> results;
    QEventLoop loop;
    // Results are collected in a list, so a signal sent twice for one exchange would show. loop is
    // the context object, and the connection ends with it.
    QObject::connect(&query, &UpdateServiceQuery::finished, &loop, [&](UpdateCheckResult r) {
        results << r;
        loop.quit();
    });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });

    ASSERT_TRUE(query.start(request(), Own));
    EXPECT_TRUE(query.isRunning());
    // The refused start must leave the running exchange alone: one result and one request are
    // checked afterwards.
    EXPECT_FALSE(query.start(request(), Own)) << "a second click while the first runs";
    ticker.start(10);
    // Keeps a missing finished signal from hanging the test. In that case results stays empty and
    // the assertion after the loop ends it.
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(results, QList<UpdateCheckResult>{UpdateCheckResult::UpdateAvailable});
    EXPECT_EQ(query.answer().currentVersion, QStringLiteral("1.7"));
    // The query must be free again once finished has been handled, or the second start below would
    // be refused.
    EXPECT_FALSE(query.isRunning());
    EXPECT_GT(ticks, 0) << "timers ran while the exchange was under way";
    EXPECT_EQ(service.requests.size(), 1);

    // The next click makes the next exchange.
    service.answer.body = answerDocument(currentVersion("1.6.1.99"));
    ASSERT_TRUE(query.start(request(), Own));
    loop.exec();
    EXPECT_EQ(results.last(), UpdateCheckResult::UpToDate);
    EXPECT_EQ(service.requests.size(), 2);
}

TEST_F(UpdateServiceThroughProxy, HttpsGoesThroughATunnel)
{
    // The certificate is signed by an authority made for this test, so the client accepts it only
    // because extraAuthorities names that authority.
    TestAuthority authority;
    QString problem;
    ASSERT_TRUE(authority.make(problem)) << problem.toStdString();
    TestHttpServer tlsService;
    ASSERT_TRUE(tlsService.useTls(authority.signedByAuthority.certificatePem, authority.signedByAuthority.keyPem));
    ASSERT_TRUE(tlsService.start());
    tlsService.answer.body = answerDocument(currentVersion("1.7"));
    // The proxy settings stay as they are; only the address changes, from the fixture's plain
    // service to the TLS one.
    UpdateServiceSettings s = settings();
    s.serviceUrl = QStringLiteral("https://127.0.0.1:%1/version/").arg(tlsService.serverPort());
    s.extraAuthorities = authority.authorityPem;
    UpdateAnswer answer;
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, s), UpdateCheckResult::UpdateAvailable);
    ASSERT_EQ(tlsService.requests.size(), 1);
    // Inside the tunnel the request line holds just the path, as it does without a proxy; the
    // proxy sees only the CONNECT.
    EXPECT_EQ(tlsService.requests.front().requestLine, QByteArray("POST /version/ HTTP/1.1"));
    EXPECT_EQ(tlsService.requests.front().count("Proxy-Authorization"), 0) << "the proxy's headers stay with the proxy";
    // A direct connection would give the same result, so only the proxy's log proves that the
    // tunnel was used.
    EXPECT_TRUE(proxy->accessLog().contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(tlsService.serverPort())))
        << proxy->accessLog().toStdString();
}

// Without a proxy from the build the desktop's settings decide; on a desktop without its own
// settings those are http_proxy and no_proxy.
TEST_F(UpdateServiceThroughProxy, TheDesktopsProxyWithoutOneFromTheBuild)
{
    // The environment belongs to the whole process, so both variables are saved here and put back
    // at the end for the tests that follow.
    const QByteArray savedProxy = qgetenv("http_proxy");
    const QByteArray savedNoProxy = qgetenv("no_proxy");
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy->port()));
    qunsetenv("no_proxy");
    service.answer.body = answerDocument({});
    UpdateServiceSettings s = settings();
    // An empty host hands the choice to the system's proxy settings, as long as systemProxy is on.
    s.proxyHost.clear();
    const QString versionPath = QStringLiteral("127.0.0.1:%1/version/").arg(service.serverPort());
    UpdateAnswer answer;
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, s), UpdateCheckResult::UpToDate);
    // The result would be UpToDate on either route; the log is what tells them apart.
    EXPECT_EQ(proxy->loggedCount(versionPath, 1), 1) << "through the proxy http_proxy names";

    qputenv("no_proxy", "127.0.0.1");
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, s), UpdateCheckResult::UpToDate);
    // no_proxy is removed again in the next step, so http_proxy would apply once more. Only
    // systemProxy = false can make this third exchange direct.
    s.systemProxy = false;
    qunsetenv("no_proxy");
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, s), UpdateCheckResult::UpToDate);
    // The service has seen three requests but the proxy still just one, so the last two went
    // directly.
    EXPECT_EQ(proxy->loggedCount(versionPath, 2), 1) << "no_proxy, and a direct connection asked for";
    EXPECT_EQ(service.requests.size(), 3);

    // isNull rather than isEmpty: a variable that was set to an empty value is restored as such,
    // and one that was not set is removed.
    savedProxy.isNull() ? qunsetenv("http_proxy") : qputenv("http_proxy", savedProxy);
    savedNoProxy.isNull() ? qunsetenv("no_proxy") : qputenv("no_proxy", savedNoProxy);
}

// What a proxy receives: the service stands in for the proxy itself.
TEST(UpdateServiceProxyRequest, HopHeadersAndAbsoluteAddress)
{
    // Nothing is forwarded: this server records the request and answers it itself, so the host
    // name in the address is not looked up.
    TestHttpServer fakeProxy;
    ASSERT_TRUE(fakeProxy.start());
    fakeProxy.answer.body = answerDocument({});
    UpdateServiceSettings s;
    s.serviceUrl = QStringLiteral("http://update.veltan.example/version/");
    s.proxyHost = QStringLiteral("127.0.0.1");
    s.proxyPort = fakeProxy.serverPort();
    UpdateAnswer answer;
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, s), UpdateCheckResult::UpToDate);
    ASSERT_EQ(fakeProxy.requests.size(), 1);
    const RecordedRequest &r = fakeProxy.requests.front();
    // A proxy has to be told the whole address, while the Host header carries just the name,
    // without a port, as the address gives none.
    EXPECT_EQ(r.requestLine, QByteArray("POST http://update.veltan.example/version/ HTTP/1.1"));
    EXPECT_EQ(r.header("Host"), QByteArray("update.veltan.example"));
    EXPECT_EQ(r.header("Connection").toLower(), QByteArray("keep-alive"));
    EXPECT_EQ(r.header("Proxy-Connection").toLower(), QByteArray("keep-alive"));
    EXPECT_EQ(r.header("Proxy-Authorization"), QByteArray("Basic Og==")) << "empty user name and password";
}

// A proxy that asks for credentials is offered the empty ones once more, then named as the
// reason of the failure. A forwarded request carries them from the start; a tunnel for https
// gets them when asked.
TEST(UpdateServiceProxyRequest, CredentialsAreOfferedOnceMore)
{
    TestHttpServer fakeProxy;
    ASSERT_TRUE(fakeProxy.start());
    UpdateServiceSettings s;
    s.proxyHost = QStringLiteral("127.0.0.1");
    s.proxyPort = fakeProxy.serverPort();
    const QString proxyName = QStringLiteral("127.0.0.1:%1").arg(fakeProxy.serverPort());
    // Written to the socket as it stands, so the stated length has to fit the body: "deny" is 4
    // bytes.
    const QByteArray challenge = "HTTP/1.1 407 Proxy Authentication Required\r\n"
                                 "Proxy-Authenticate: Basic realm=\"veltan\"\r\nContent-Length: 4\r\n\r\ndeny";
    const QByteArray accepted = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(answerDocument({}).size())
        + "\r\n\r\n" + answerDocument({});
    const QString plain = QStringLiteral("http://update.veltan.example/version/");
    const QString tls = QStringLiteral("https://update.veltan.example/version/");
    // The client makes two attempts at most. One challenge leaves the second attempt to succeed; 2
    // and 100 challenges both end in failure after the same two requests, with the proxy's name as
    // the reason.
    const struct {
        const char *what;
        QString url;
        int challenges; // before the proxy lets the request through
        UpdateCheckResult expected;
        QString refusal;
    } cases[] = {
        {"407 once", plain, 1, UpdateCheckResult::UpToDate, {}},
        {"407 twice", plain, 2, UpdateCheckResult::AccessFailed, proxyName},
        {"407 always", plain, 100, UpdateCheckResult::AccessFailed, proxyName},
        {"407 twice to a tunnel", tls, 2, UpdateCheckResult::AccessFailed, proxyName},
    };
    for (const auto &c : cases) {
        // The reply depends on how many requests are in this list, so the count has to start at
        // zero for each case.
        fakeProxy.requests.clear();
        fakeProxy.answer.respond = [&](QTcpSocket *socket) {
            // The current request is already in the list. With challenges = 1 the first request
            // gives 1 <= 1 and is challenged; the second gives 2 <= 1, which is false, and is
            // accepted.
            socket->write(fakeProxy.requests.size() <= c.challenges ? challenge : accepted);
        };
        s.serviceUrl = c.url;
        UpdateAnswer answer;
        // A refusal left from before must not survive: the "407 once" case succeeds and expects
        // this field to be empty.
        answer.proxyRefusal = QStringLiteral("from an earlier check");
        EXPECT_EQ(QueryUpdateService(request(), answer, Own, s), c.expected) << c.what;
        EXPECT_EQ(answer.proxyRefusal, c.refusal) << c.what;
        ASSERT_EQ(fakeProxy.requests.size(), 2) << c.what;
        // For https the first CONNECT goes out without credentials and the second offers the empty
        // ones. Port 443 is the default of https, as the address names none. The update request
        // itself is not sent, because the tunnel never opens.
        if (c.url == tls) {
            EXPECT_EQ(fakeProxy.requests[0].requestLine, QByteArray("CONNECT update.veltan.example:443 HTTP/1.1"));
            EXPECT_EQ(fakeProxy.requests[0].count("Proxy-Authorization"), 0);
            EXPECT_EQ(fakeProxy.requests[1].header("Proxy-Authorization"), QByteArray("Basic Og=="));
            continue;
        }
        for (const RecordedRequest &r : fakeProxy.requests) {
            EXPECT_EQ(r.header("Proxy-Authorization"), QByteArray("Basic Og==")) << c.what;
            EXPECT_EQ(r.body.mid(4), request()) << c.what << ": the same request again";
        }
    }

    // The command line names the proxy in the same words, with the status of a failed access.
    fakeProxy.answer.respond = [&](QTcpSocket *socket) { socket->write(challenge); };
    // Expects exit code 1, then the name of the result on the first line and the message for the
    // user on the second.
    const CliRun run
        = runCli({u"check-update"_s, u"--url"_s, plain, u"--proxy"_s, proxyName}, {.serveMeanwhile = true});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.outLines(),
        (QStringList{u"AccessFailed"_s,
            u"Прокси-сервер "_s + proxyName + u" не пропустил запрос на "_s + plain
                + u": он требует имя пользователя и пароль"_s}));
}

TEST(UpdateServiceDirect, EmptyProxyHostConnectsDirectly)
{
    TestHttpServer service;
    ASSERT_TRUE(service.start());
    service.answer.body = answerDocument(currentVersion("1.6.2"));
    UpdateServiceSettings s;
    s.serviceUrl = QStringLiteral("http://127.0.0.1:%1/version/").arg(service.serverPort());
    s.proxyHost.clear();
    // With an empty host alone, a proxy set up on the machine that runs the tests could still be
    // used.
    s.systemProxy = false;
    UpdateAnswer answer;
    EXPECT_EQ(QueryUpdateService(request(), answer, Own, s), UpdateCheckResult::UpdateAvailable);
    ASSERT_EQ(service.requests.size(), 1);
    EXPECT_EQ(service.requests.front().requestLine, QByteArray("POST /version/ HTTP/1.1"));
    EXPECT_EQ(service.requests.front().count("Proxy-Connection"), 0);
    EXPECT_EQ(service.requests.front().count("Proxy-Authorization"), 0);
}

// The service over https, reached directly, with certificates made for the test.
class UpdateServiceOverTls : public ::testing::Test {
protected:
    // The certificates are made once for the suite. If that fails, authority stays null and
    // problem holds the reason.
    static void SetUpTestSuite()
    {
        authority = std::make_unique<TestAuthority>();
        if (!authority->make(problem))
            authority.reset();
    }
    static void TearDownTestSuite() { authority.reset(); }
    // Stops a test before its body, where authority is followed without a check.
    void SetUp() override { ASSERT_TRUE(authority) << problem.toStdString(); }

    static inline std::unique_ptr<TestAuthority> authority;
    static inline QString problem;
};

TEST_F(UpdateServiceOverTls, TheTlsBackendLoads)
{
    // Debian's Qt 6.4 takes TLS from a plugin of its own, which loads OpenSSL.
    EXPECT_TRUE(QSslSocket::availableBackends().contains(QStringLiteral("openssl")));
    // Being available is not enough; the active backend is the one the connections use.
    EXPECT_EQ(QSslSocket::activeBackend(), QStringLiteral("openssl"));
    EXPECT_TRUE(QSslSocket::supportsSsl());
}

TEST_F(UpdateServiceOverTls, OnlyATrustedCertificateForTheHostIsAccepted)
{
    const struct {
        const char *what;
        // A reference into the suite's authority, which lives until TearDownTestSuite.
        const TestCertificate &shown;
        bool authorityTrusted;
        QString host;
        UpdateCheckResult expected;
    } cases[] = {
        {"signed by the trusted authority", authority->signedByAuthority, true, u"127.0.0.1"_s,
            UpdateCheckResult::UpdateAvailable},
        {"signed by an authority the system does not know", authority->signedByAuthority, false, u"127.0.0.1"_s,
            UpdateCheckResult::AccessFailed},
        {"for another name", authority->signedByAuthority, true, u"localhost"_s, UpdateCheckResult::AccessFailed},
        {"self-signed", authority->selfSigned, false, u"127.0.0.1"_s, UpdateCheckResult::AccessFailed},
        {"self-signed, another authority trusted", authority->selfSigned, true, u"127.0.0.1"_s,
            UpdateCheckResult::AccessFailed},
    };
    for (const auto &c : cases) {
        TestHttpServer service;
        ASSERT_TRUE(service.useTls(c.shown.certificatePem, c.shown.keyPem)) << c.what;
        ASSERT_TRUE(service.start());
        service.answer.body = answerDocument(currentVersion("1.7"));
        UpdateServiceSettings s;
        s.serviceUrl = QStringLiteral("https://%1:%2/version/").arg(c.host).arg(service.serverPort());
        s.proxyHost.clear();
        s.systemProxy = false;
        // Otherwise extraAuthorities stays as constructed, and the same certificate has no issuer
        // the client knows.
        if (c.authorityTrusted)
            s.extraAuthorities = authority->authorityPem;
        UpdateAnswer answer;
        EXPECT_EQ(QueryUpdateService(request(), answer, Own, s), c.expected) << c.what;
        // The request goes out only over a connection the check trusts.
        EXPECT_EQ(service.requests.size(), c.expected == UpdateCheckResult::AccessFailed ? 0 : 1) << c.what;
    }
}

// Services that attack the client, reached directly: the hostile bytes come from the service itself.
class HostileService : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service.start()); }

    // timeout limits the whole check and transferTimeout the time without progress. A test
    // shortens one of them to see it act alone.
    UpdateCheckResult exchange(std::chrono::milliseconds timeout = 20s, std::chrono::milliseconds transferTimeout = 10s)
    {
        UpdateServiceSettings s;
        s.serviceUrl = QStringLiteral("http://127.0.0.1:%1/version/").arg(service.serverPort());
        s.proxyHost.clear();
        s.systemProxy = false;
        s.timeout = timeout;
        s.transferTimeout = transferTimeout;
        UpdateAnswer answer;
        return QueryUpdateService(request(), answer, Own, s);
    }

    // Sends head, then keeps the socket fed from more() for as long as the client reads.
    void flood(const QByteArray &head, std::function<QByteArray()> more)
    {
        service.answer.respond = [this, head, more](QTcpSocket *socket) {
            socket->write(head);
            const auto refill = [this, socket, more] {
                // The socket holds about 256 KiB (262144 bytes) of unsent data at most, plus one
                // piece. Without this bound the loop would never return, and floodSent would no
                // longer follow what the client reads.
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024) {
                    const QByteArray piece = more();
                    // Counts the bytes handed to the socket, without the head; the client may have
                    // read fewer.
                    floodSent += piece.size();
                    socket->write(piece);
                }
            };
            // Each time some data has left, the buffer is filled up again. The socket is the
            // context object, so the connection goes away with it.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, refill);
            refill();
        };
    }

    TestHttpServer service;
    qint64 floodSent = 0;
};

TEST_F(HostileService, EndlessAnswersStopAtTheLimit)
{
    const QByteArray piece = QByteArray(64 * 1024, 'x');
    // A complete chunk: the size in hexadecimal, the data, and a line break after each. 64 * 1024
    // = 65536 bytes gives "10000".
    const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    const struct {
        const char *what;
        QByteArray head;
        QByteArray repeated;
    } cases[] = {
        {"chunks without end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", chunk},
        {"one chunk of a terabyte", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFF\r\n", piece},
        {"no length, no end", "HTTP/1.1 200 OK\r\n\r\n", piece},
        {"a length it never reaches", "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", piece},
    };
    for (const auto &c : cases) {
        // flood only adds to the counter, so each case starts it again. The bound below, 32 << 20
        // = 33554432 bytes, leaves ample room for what the buffers between both ends can hold.
        floodSent = 0;
        flood(c.head, [&] { return c.repeated; });
        EXPECT_EQ(exchange(), UpdateCheckResult::AnswerUnreadable) << c.what;
        // What left the service is what the client took plus what the connection holds.
        EXPECT_LT(floodSent, 32 << 20) << c.what;
    }
}

TEST_F(HostileService, ACloseWithoutAnAnswerIsNotSentAgain)
{
    const struct {
        const char *what;
        QByteArray sent; // before the close
    } cases[] = {
        {"nothing", ""},
        {"half a status line", "HTTP/1.1 2"},
        {"a head without body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n"},
    };
    for (const auto &c : cases) {
        service.requests.clear();
        // The bytes are copied into the handler, so it does not depend on the loop variable.
        service.answer.respond = [sent = c.sent](QTcpSocket *socket) {
            socket->write(sent);
            // Qt writes out pending data before it closes, so the fragment reaches the client
            // ahead of the end of the connection.
            socket->disconnectFromHost();
        };
        EXPECT_EQ(exchange(), UpdateCheckResult::AccessFailed) << c.what;
        // An HTTP library may repeat a request by itself when the connection closes before an
        // answer. A second entry here would reveal that.
        EXPECT_EQ(service.requests.size(), 1) << c.what << ": one click, one exchange";
    }
}

TEST_F(HostileService, TheDeadlineEndsASlowAnswer)
{
    // A byte now and then, never enough to finish or to reach the limit: only the whole time
    // of the check ends it. A service that stops sending is given up sooner.
    const auto drip = [](QTcpSocket *socket) {
        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        // The timer is a child of the socket and is deleted with it, so it cannot write to a
        // socket that is gone.
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("1\r\nx\r\n"); });
        timer->start(20);
    };
    // Promises 100 bytes of body and sends 5, then keeps the connection open without a word.
    const auto stallAfterTheHead
        = [](QTcpSocket *socket) { socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<?xml"); };
    // In each case one limit is short and the other is 20 s. The drip makes progress every 20 ms,
    // so the transfer limit never applies and about 25 bytes arrive before the 500 ms are over.
    const struct {
        const char *what;
        std::function<void(QTcpSocket *)> respond;
        std::chrono::milliseconds timeout, transferTimeout;
    } cases[] = {
        {"a byte every 20 ms, past the deadline", drip, 500ms, 20s},
        {"stalled after the head", stallAfterTheHead, 20s, 300ms},
        {"no answer at all", [](QTcpSocket *) {}, 20s, 300ms},
    };
    for (const auto &c : cases) {
        service.answer.respond = c.respond;
        // The elapsed time shows which limit acted. The shorter one, less a twentieth, is the
        // lower bound: 500 * 19 / 20 = 475 ms for the drip and 285 ms for the two stalled cases.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(exchange(c.timeout, c.transferTimeout), UpdateCheckResult::AccessFailed) << c.what;
        // The limit that applies ends it (Qt's timers may fire a twentieth early), not the other,
        // which is at least 20 s away.
        EXPECT_GE(clock.elapsed(), std::min(c.timeout, c.transferTimeout).count() * 19 / 20) << c.what;
        // Far above the short limits, to allow for a slow machine, and still half of the 20 s at
        // which the other limit would act.
        EXPECT_LT(clock.elapsed(), 10000) << c.what;
    }
}

TEST_F(HostileService, RedirectsAreNotFollowed)
{
    // Two of the targets lead back to this server. The 303 one would even repeat the original
    // path, so the count of requests is what gives a followed redirect away.
    const QByteArray here = "127.0.0.1:" + QByteArray::number(service.serverPort());
    const struct {
        int status;
        QByteArray location;
    } cases[] = {
        {302, "file:///etc/passwd"},
        {301, "https://" + here + "/version/"},
        {307, "http://other.veltan.example/version/"},
        {308, "/other/"},
        {303, "http://" + here + "/version/"},
    };
    for (const auto &c : cases) {
        service.requests.clear();
        service.answer.status = c.status;
        // A client that read the body without regard to the status would report an update here.
        service.answer.body = answerDocument(currentVersion("1.7"));
        service.answer.headers = {{"Location", c.location}};
        EXPECT_EQ(exchange(), UpdateCheckResult::AccessFailed) << c.location.constData();
        EXPECT_EQ(service.requests.size(), 1) << c.location.constData();
    }
}

TEST_F(HostileService, AnswerWithAHundredThousandAttributes)
{
    // Builds a0="", a1="" and so on, all with different names, since XML does not allow the same
    // attribute twice. An entry takes 5 bytes plus its digits, so a million bytes hold about
    // 101000 of them.
    QByteArray attributes;
    for (int i = 0; attributes.size() < 1000000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    service.answer.body = answerDocument(currentVersion("1.7")).replace("<product>", "<product" + attributes + ">");
    // The body must stay within the size limit; otherwise the answer would be rejected for its
    // length and the attributes would not be tested at all.
    ASSERT_LE(service.answer.body.size(), MaxUpdateAnswerSize);
    EXPECT_EQ(exchange(), UpdateCheckResult::AnswerUnreadable);
}

TEST_F(UpdateServiceThroughProxy, CommandLineCheck)
{
    const QString url = settings().serviceUrl;
    const QString viaSquid = QStringLiteral("127.0.0.1:%1").arg(proxy->port());
    AnswerFields serviceError;
    serviceError.errorAttributes = R"( code="7")";
    serviceError.errorText = QStringLiteral("Сбой базы").toUtf8();
    // The exit code is 0 whenever the check itself worked, with or without an offer, and 1 for a
    // service error or a failed access. The expected lines start with the result's name and leave
    // out the empty lines of the offer's text.
    const struct {
        const char *what;
        QStringList args;
        QByteArray answer;
        int status;
        QStringList lines;
    } cases[] = {
        {"up to date", {u"--url"_s, url, u"--proxy"_s, viaSquid}, answerDocument(currentVersion("1.6.1.99")), 0,
            {u"UpToDate"_s, u"Это актуальная версия программы"_s}},
        {"offer", {u"--proxy"_s, viaSquid, u"--url"_s, url}, answerDocument(currentVersion("1.7")), 0,
            {u"UpdateAvailable"_s, u"Доступно обновление программы!"_s, u"Текущая версия: 1.6.1.55"_s,
                u"Новая версия: 1.7"_s, u"Исправления"_s, u"Загрузить файл новой версии программы?"_s,
                u"\"Нет\"- открыть страницу скачивания"_s}},
        {"service error", {u"--url"_s, url, u"--proxy"_s, viaSquid}, answerDocument(serviceError), 1,
            {u"ServiceError"_s, u"Сервер обновлений сообщил о ошибке: "_s, u"Сбой базы"_s}},
        {"direct", {u"--no-proxy"_s, u"--url"_s, url}, answerDocument(currentVersion("1.6.1.99")), 0,
            {u"UpToDate"_s, u"Это актуальная версия программы"_s}},
        {"proxy down", {u"--url"_s, url, u"--proxy"_s, QStringLiteral("127.0.0.1:%1").arg(freeLoopbackPort())},
            answerDocument({}), 1, {u"AccessFailed"_s, u"Ошибка доступа на "_s + url}},
    };
    for (const auto &c : cases) {
        service.answer.body = c.answer;
        // The service lives in this process's event loop, so it keeps running while the program does.
        const CliRun run = runCli(QStringList{u"check-update"_s} + c.args, {.serveMeanwhile = true});
        EXPECT_EQ(run.exitCode, c.status) << c.what;
        EXPECT_EQ(run.outLines(), c.lines) << c.what;
    }
    // The program sent the version it carries.
    ASSERT_EQ(service.requests.size(), 4);
    EXPECT_TRUE(service.requests.front().body.contains(R"(ver="1.6.1.55")"));
}
TEST_F(HostileService, CommandLineShowsTheServiceTextsWithoutObeyingThem)
{
    // The description below is written as two literals because a hexadecimal escape in C++ takes
    // in all hex digits that follow; in one piece, \x9B and 31 would be read as a single escape.
    AnswerFields f = currentVersion("1.7");
    // XML holds no ESC, but a carriage return as a reference, C1 controls (U+009B starts a
    // control sequence on many terminals) and bidirectional overrides it does.
    f.description = "Fix&#13;done\xC2\x9B"
                    "31m\xE2\x80\xAE\nsecond line";
    service.answer.body = answerDocument(f);
    const CliRun run = runCli({u"check-update"_s, u"--no-proxy"_s, u"--url"_s,
                                  QStringLiteral("http://127.0.0.1:%1/version/").arg(service.serverPort())},
        {.serveMeanwhile = true});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.outLines();
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[4], u"Fix\\x0Ddone\\u009B31m\\u202E"_s);
    EXPECT_EQ(lines[5], u"second line"_s) << "a line break of the text stays one";
}

int main(int argc, char **argv)
{
    // Qt's sockets, timers and event loops need an application object. It is created before the
    // first test and outlives the suites' teardown.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
