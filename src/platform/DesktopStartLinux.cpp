/*
 * Initialises fontconfig and the shared session bus, whose state the libraries keep.
 */
#include "platform/DesktopStart.h"

#include <QDBusConnection>

#include <fontconfig/fontconfig.h>

namespace toko {

void prepareSystemFonts()
{
    FcInit();
}

void connectAccessibilityBus()
{
    QDBusConnection::sessionBus();
}

} // namespace toko
