#include "ui/Startup.h"

#include "common/Messages.h"
#include "platform/DesktopStart.h"
#include "ui/UiLook.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace toko {
namespace {

BackgroundStart *runningStart = nullptr;

// Called first thing as the application object goes, while Qt can still be used.
void finishRunningStart()
{
    if (runningStart)
        runningStart->finish();
}

} // namespace

BackgroundStart::BackgroundStart()
    : m_worker([this] { run(); })
{
}

BackgroundStart::~BackgroundStart()
{
    finish();
}

void BackgroundStart::run()
{
    // The first font the program asks for makes Qt initialise fontconfig, and the program asks
    // for one at once; done here, it is ready by then.
    prepareSystemFonts();
    std::unique_lock lock(m_mutex);
    m_fontsReady = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_applicationCreated || m_finishing; });
    if (m_finishing)
        return;
    lock.unlock();
    connectAccessibilityBus();
}

void BackgroundStart::applicationCreated(QApplication &)
{
    // Qt's accessibility bridge talks to the session bus only on the desktop platforms; the
    // bus is connected once the application object exists, as Qt wants it.
    const QString platform = QGuiApplication::platformName();
    const bool connectBus = platform.startsWith(QLatin1String("xcb")) || platform.startsWith(QLatin1String("wayland"));
    {
        std::unique_lock lock(m_mutex);
        m_applicationCreated = connectBus;
        m_finishing = !connectBus;
        m_changed.notify_all();
    }
    runningStart = this;
    qAddPostRoutine(finishRunningStart);
}

void BackgroundStart::waitForFonts()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_fontsReady; });
}

void BackgroundStart::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    if (runningStart == this)
        runningStart = nullptr;
}

void prepareApplication(QApplication &app, BackgroundStart *background)
{
    if (background)
        background->applicationCreated(app);
    QApplication::setApplicationName(QStringLiteral("tokobalans"));
    // No application display name: Qt would append it to the title of every window whose
    // title does not already end with it, and each caption must read exactly as given.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    useProgramPalette();
    // Task bars and docks group the window under the desktop entry. The program's icon is the
    // main window's own, and the application's once the window is up (showMainWindow).
    QGuiApplication::setDesktopFileName(QStringLiteral("tokobalans"));
    // What needs no font is done above, while fontconfig may still be getting ready.
    if (background)
        background->waitForFonts();
    QApplication::setFont(QFont(uiFontFamily()));
}

void showMainWindow(QWidget &window)
{
    // The window system gets the icon when the window is made, and again when a widget window
    // with an icon is made: a window made with no application icon yet, and an icon of its
    // own, hands the eight sizes over once. The dialogs that come later take the application's.
    window.show();
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(window.windowIcon());
}

} // namespace toko
