#pragma once

// Fonts the program brings along, for systems that lack them: DejaVu Sans, which the
// calculation note embeds and the window falls back to, is not part of Windows.

namespace toko {

// Adds them to Qt's font database, once; needs the application object. Nothing to add on Linux,
// where the package depends on the fonts.
void addProgramFonts();

} // namespace toko
