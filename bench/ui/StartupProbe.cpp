// Starts like the program, shows its window and waits until the window has been completely
// painted, then prints the steady-clock time of that moment in nanoseconds. Built twice: with the
// main window, and with one empty window as the yardstick of what Qt itself costs.
//
// "Completely painted": every paint of the window and its controls done and flushed, and then
// nothing more to paint for a while (a repaint after activation, a control that paints late, a
// second frame all count). The time of the last paint's end is printed once the window has been
// quiet for SettleTime, so moving work after the first frame cannot make the figure smaller.
// Output: "<end of the last paint> <end of the first paint> <paint events>".
// With --phases, the moments of the start-up's steps go to standard error, in milliseconds after
// main() was entered (what comes before it, loading the libraries, is not among them), each
// with the processor time the main thread has used so far (loading the libraries included).

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#ifdef TOKO_PROBE_MAIN_WINDOW
#include "dialogs/QtMessages.h"
#include "ui/Mainunit.h"
#include "ui/Startup.h"
#endif

namespace {

constexpr int SettleTime = 400; // ms without a paint

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Processor time of the calling thread since the process began, loading the libraries included.
double mainThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Watches the paint events of every widget of the window. A paint is over, flushed to the
// screen included, when the event that caused it has been handled: a call queued from the paint
// event runs in the next turn of the event loop and notes the time.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget &window)
        : m_window(window)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(SettleTime);
        connect(&m_quiet, &QTimer::timeout, this, [this] {
            std::printf("%lld %lld %d\n", m_lastDone, m_firstDone, m_paints);
            std::fflush(stdout);
            QApplication::quit();
        });
    }

    std::function<void()> onFirstPaint;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == &m_window) {
            ++m_paints;
            if (!m_pending) {
                m_pending = true;
                QMetaObject::invokeMethod(
                    this, [this] { painted(); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void painted()
    {
        m_pending = false;
        m_lastDone = nowNs();
        if (m_firstDone == 0) {
            m_firstDone = m_lastDone;
            if (onFirstPaint)
                onFirstPaint();
        }
        m_quiet.start();
    }

    QWidget &m_window;
    QTimer m_quiet;
    bool m_pending = false;
    int m_paints = 0;
    long long m_firstDone = 0;
    long long m_lastDone = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const long long entered = nowNs();
    const bool phases = argc > 1 && std::strcmp(argv[1], "--phases") == 0;
    const auto phase = [&](const char *name) {
        if (phases)
            std::fprintf(stderr, "%-22s %7.2f ms  main thread's processor time %7.2f ms\n", name,
                static_cast<double>(nowNs() - entered) * 1e-6, mainThreadCpuMs());
    };
    phase("entered");
#ifdef TOKO_PROBE_MAIN_WINDOW
    toko::BackgroundStart background;
#endif
    QApplication app(argc, argv);
    phase("application made");
#ifdef TOKO_PROBE_MAIN_WINDOW
    toko::prepareApplication(app, &background);
    phase("application prepared");
    toko::QtMessages messages;
    toko::TForm1 window(messages);
    messages.setParent(&window);
#else
    QWidget window;
    window.resize(640, 480);
#endif
    phase("window built");
    PaintWatch watch(window);
    watch.onFirstPaint = [&] { phase("first paint done"); };
    app.installEventFilter(&watch);
#ifdef TOKO_PROBE_MAIN_WINDOW
    toko::showMainWindow(window);
#else
    window.show();
#endif
    phase("window shown");
    return QApplication::exec();
}
