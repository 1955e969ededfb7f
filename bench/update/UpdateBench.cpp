// Reading the service's answer takes time in proportion to its size, and an answer that never
// ends costs the program no more memory than a normal one.

#include "common/Messages.h"
#include "update/UpdateAnswer.h"
#include "update/UpdateSettings.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace toko;

namespace {

const VersionNumber Own{1, 6, 1, 55};

QByteArray answerWith(const QByteArray &productAttributes, const QByteArray &padding = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<products><product" + productAttributes + "><name>"
        + ProgramTitle.toUtf8()
        + "</name><user_ver>1.6.1.55</user_ver><error code=\"0\"/><curr_ver>1.7</curr_ver>"
          "<descr>d</descr><link>https://veltan.example/</link><link_file>https://veltan.example/f</link_file>"
        + padding + "</product></products>\n";
}

// About 1 MB with some 100,000 attributes on one element: refused unparsed.
QByteArray manyAttributes()
{
    QByteArray attributes;
    for (int i = 0; attributes.size() < 1000000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    return answerWith(attributes);
}

// Close to 1 MiB of what is let through: elements with the most attributes allowed.
QByteArray mostAttributesAllowed()
{
    QByteArray element = "<x";
    for (int i = 0; i < MaxAnswerAttributes; ++i)
        element += " a" + QByteArray::number(i) + "=\"\"";
    element += "/>";
    QByteArray padding;
    while (padding.size() + element.size() + 400 < MaxUpdateAnswerSize)
        padding += element;
    return answerWith({}, padding);
}

void readAnswer(benchmark::State &state, const QByteArray &body, UpdateCheckResult expected)
{
    for (auto _ : state) {
        UpdateAnswer answer;
        const UpdateCheckResult result = readUpdateAnswer(body, Own, answer);
        if (result != expected)
            state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(answer);
    }
    state.counters["bytes"] = static_cast<double>(body.size());
}

void BM_ReadManyAttributes(benchmark::State &state)
{
    readAnswer(state, manyAttributes(), UpdateCheckResult::AnswerUnreadable);
}
BENCHMARK(BM_ReadManyAttributes)->Unit(benchmark::kMillisecond);

void BM_ReadMostAttributesAllowed(benchmark::State &state)
{
    readAnswer(state, mostAttributesAllowed(), UpdateCheckResult::UpdateAvailable);
}
BENCHMARK(BM_ReadMostAttributesAllowed)->Unit(benchmark::kMillisecond);

// Other shapes of close to 1 MiB that the reader must take in one linear pass.
QByteArray filled(const QByteArray &open, const QByteArray &piece, const QByteArray &close)
{
    QByteArray padding = open;
    while (padding.size() + piece.size() + close.size() + 400 < MaxUpdateAnswerSize)
        padding += piece;
    return answerWith({}, padding + close);
}

void BM_ReadShapes(benchmark::State &state)
{
    QByteArray nested;
    while (nested.size() < (MaxUpdateAnswerSize - 400) * 3 / 7)
        nested += "<n>";
    const QByteArray shapes[] = {
        answerWith({}, nested + QByteArray(nested).replace("<n>", "</n>")), // deep nesting, refused unparsed
        filled("<x>", "&#1060;&amp;", "</x>"), // character and entity references
        filled("<x a=\"", "&#1060;&lt;", "\"/>"), // one long attribute value
        filled({}, "<!-- c --><?p i?><![CDATA[d]]>", {}), // comments, instructions, sections
        filled("<", "n", "/>"), // one long element name, which the XML reader refuses
    };
    const auto shape = static_cast<std::size_t>(state.range(0));
    readAnswer(state, shapes[shape],
        shape == 0 || shape == 4 ? UpdateCheckResult::AnswerUnreadable : UpdateCheckResult::UpdateAvailable);
}
BENCHMARK(BM_ReadShapes)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

#ifdef TOKO_CLI_PATH

// A service on 127.0.0.1 in a thread of its own: answers every request with answer, then, if
// flood, with chunks for as long as the client reads.
class Service {
public:
    Service(QByteArray answer, bool flood)
        : m_answer(std::move(answer))
        , m_flood(flood)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~Service()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    int port() const { return m_port; }
    qint64 sent() const { return m_sent; }

private:
    void serve()
    {
        while (!m_stop) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            if (!m_flood) {
                const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_answer.size())
                    + "\r\nConnection: close\r\n\r\n" + m_answer;
                ::send(client, reply.constData(), static_cast<std::size_t>(reply.size()), MSG_NOSIGNAL);
            } else {
                const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
                ::send(client, head.constData(), static_cast<std::size_t>(head.size()), MSG_NOSIGNAL);
                const QByteArray piece(64 * 1024, 'x');
                const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
                while (!m_stop) {
                    const ssize_t put
                        = ::send(client, chunk.constData(), static_cast<std::size_t>(chunk.size()), MSG_NOSIGNAL);
                    if (put <= 0)
                        break;
                    m_sent += put;
                }
            }
            ::close(client);
        }
    }

    QByteArray m_answer;
    bool m_flood;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

// Runs tokobalans-cli check-update against the service; returns its peak resident memory in KiB.
// Linux counts the memory of the process that starts a program into that program's peak, so the
// program is started by a fresh, small copy of this executable (see main), not by this process.
long cliPeakKiB(int port)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/version/";
    const char *argv[]
        = {"/proc/self/exe", "--peak-of", TOKO_CLI_PATH, "check-update", "--no-proxy", "--url", url.c_str(), nullptr};
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t launcher = 0;
    const int spawned = posix_spawn(&launcher, "/proc/self/exe", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t got; spawned == 0 && (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(launcher, &status, 0) != launcher || text.empty())
        return -1;
    return std::stol(text);
}

// The launcher: runs the program given, waits for it, prints its peak resident memory in KiB.
int printPeakOf(char **argv)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

void cliPeak(benchmark::State &state, bool flood)
{
    Service service(answerWith({}), flood);
    long peak = 0;
    for (auto _ : state)
        peak = std::max(peak, cliPeakKiB(service.port()));
    if (peak <= 0)
        state.SkipWithError("tokobalans-cli did not run");
    state.counters["peak_rss_KiB"] = static_cast<double>(peak);
    state.counters["service_sent_MiB"] = static_cast<double>(service.sent()) / (1 << 20);
}

void BM_CheckUpdatePeakNormalAnswer(benchmark::State &state)
{
    cliPeak(state, false);
}
BENCHMARK(BM_CheckUpdatePeakNormalAnswer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckUpdatePeakEndlessAnswer(benchmark::State &state)
{
    cliPeak(state, true);
}
BENCHMARK(BM_CheckUpdatePeakEndlessAnswer)->Unit(benchmark::kMillisecond)->Iterations(3);

#endif

} // namespace

int main(int argc, char **argv)
{
#ifdef TOKO_CLI_PATH
    if (argc > 2 && std::strcmp(argv[1], "--peak-of") == 0)
        return printPeakOf(argv + 2);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
