#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class QApplication;
class QWidget;

namespace toko {

// Start-up work that does not need the user-interface thread, on a worker thread so that it
// overlaps what that thread does meanwhile: fontconfig reads its configuration and font caches
// while the application object is made, and the connection to the session bus, which Qt's
// accessibility bridge opens at the first accessible name, is made while the window is built.
// Neither changes what the program does, only when the waiting happens: fontconfig and Qt's bus
// connection are both safe to use from any thread, and Qt makes its bridge on its own thread
// as before, finding the connection made.
// Made first thing in main(), before the application object; prepareApplication() tells it
// the application object exists.
class BackgroundStart {
public:
    BackgroundStart();
    ~BackgroundStart();
    BackgroundStart(const BackgroundStart &) = delete;
    BackgroundStart &operator=(const BackgroundStart &) = delete;

    // The application object exists: the session bus may be connected. It waits for the worker
    // before it goes.
    void applicationCreated(QApplication &app);
    // Returns once fontconfig is initialised; called before the program first asks for a font:
    // fontconfig does not wait for a second caller, it would initialise itself twice over.
    void waitForFonts();
    void finish();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_fontsReady = false;
    bool m_applicationCreated = false;
    bool m_finishing = false;
    std::thread m_worker;
};

// What the program sets up before its window exists: the title, Qt's Russian texts of the
// standard buttons ("Да", "Нет", "Отмена"), the window font, the program's light palette and
// the name of its desktop entry. With background, the rest of its start-up work goes
// on in the background while the window is built.
void prepareApplication(QApplication &app, BackgroundStart *background = nullptr);

// Shows the program's main window, which has set its own icon while no application icon was
// set, and makes that icon the application's, for the windows that follow.
void showMainWindow(QWidget &window);

} // namespace toko
