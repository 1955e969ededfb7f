// Starts like the program, shows its window and quits right after the window's first paint,
// printing the steady-clock time of that moment in nanoseconds. Built twice: with the main
// window, and with one empty window as the yardstick of what Qt itself costs.

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <chrono>
#include <cstdio>

#ifdef TOKO_PROBE_MAIN_WINDOW
#include "dialogs/QtMessages.h"
#include "ui/Mainunit.h"
#include "ui/Startup.h"
#endif

namespace {

// Waits for the window's first paint; once that paint is through (the next turn of the event
// loop), notes the time and ends the program.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    const auto now = std::chrono::steady_clock::now().time_since_epoch();
                    std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
                    std::fflush(stdout);
                    QApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
#ifdef TOKO_PROBE_MAIN_WINDOW
    toko::prepareApplication(app);
    toko::QtMessages messages;
    toko::TForm1 window(messages);
    messages.setParent(&window);
#else
    QWidget window;
    window.resize(640, 480);
#endif
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}
