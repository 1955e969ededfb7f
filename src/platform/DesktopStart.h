#pragma once

// The desktop's share of the window's start-up that a worker thread may do ahead of the window
// (ui/Startup.cpp); each call only moves waiting that would come anyway to an earlier moment.

namespace toko {

// Linux: fontconfig reads its configuration and font caches. Windows: nothing to prepare.
void prepareSystemFonts();

// Linux: connects the session bus that Qt's accessibility bridge opens at the first accessible
// name. Windows: nothing, the accessibility bridge needs no bus.
void connectAccessibilityBus();

} // namespace toko
