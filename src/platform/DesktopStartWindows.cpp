/*
 * Does nothing, so callers need no platform check around either function.
 */
#include "platform/DesktopStart.h"

namespace toko {

void prepareSystemFonts()
{
}

void connectAccessibilityBus()
{
}

} // namespace toko
